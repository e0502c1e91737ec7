#include "pkcs11/envelope/KeyTransport.h"

#include <mutex>

#include "asn1/GostKeyFormat.h"
#include "base/Oids.h"
#include "base/ScopeExit.h"
#include "crypto/primitives/GostDiversification.h"
#include "pkcs11/GostDeriveParams.h"
#include "pkcs11/keys/KeyPairs.h"
#include "pkcs11/primitives/TokenCipher.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

constexpr size_t kPointSize = 64;

constexpr KeyParam kEphemeralRequest = {
    .keyGenSection = L"CKM_GOSTR3410_KEY_PAIR_GEN",
    .containerName = L"ephimerEncryptKey_00000000",
    .keySpec = ZORV_KEY_EXCHANGE,
    .genKeyFlags = 512 << 16,
    .createNew = true,
};

/// Held while an ephemeral pair exists, since all have one label.
std::mutex ephemeralMutex;

struct EphemeralKey {
  KeyPair pair;
  Bytes point;
};

/// A run that was cut off may have left the pair behind, or half of it.
void DestroyLeftovers(HardwareEDS& token) {
  const std::string label = ToUtf8(kEphemeralRequest.containerName);
  for (const CK_OBJECT_HANDLE object : TrySearch(token, {{CKA_LABEL, AsBytes(label)}}).handles) {
    DestroyObject(token, object);
  }
}

/// Adds `failure`, and after it the token's result once more when that was the cause.
[[noreturn]] void FailOnTokenAgain(Error failure) {
  const ErrorCodes causes = ErrorRouting::PeekCodes();
  RecordError(failure);
  const bool byToken =
      !causes.empty() && causes.back() >= Error::CkrHostMemory && causes.back() <= Error::CkrFunctionRejected;
  Fail(byToken ? causes.back() : Error::CkrFunctionFailed);
}

EphemeralKey GenerateEphemeralKey(HardwareEDS& token, const Config& config, std::string_view curve) {
  DestroyLeftovers(token);
  try {
    KeyPair pair = generateKeyPair(token, config, kEphemeralRequest, curve);
    Bytes point = ReadAttribute(token, pair.publicKey.get(), CKA_VALUE);
    Require(point.size() == kPointSize);
    return EphemeralKey{std::move(pair), std::move(point)};
  } catch (const Failure&) {
    FailOnTokenAgain(Error::TokenKeyPairFailed);
  }
}

void SetKeyValue(HardwareEDS& token, CK_OBJECT_HANDLE key, ByteView value) {
  const Template attribute = {{CKA_VALUE, value}};
  Check(token.Call(&CK_FUNCTION_LIST::C_SetAttributeValue, key, attribute.data(), attribute.size()),
        Error::TokenAttributeReadFailed);
}

/// RFC 4357 6.5. The sums are made here and the encryptions on the token.
void diversifyKey(HardwareEDS& token, CK_OBJECT_HANDLE key, ByteView ukm) {
  auto value = ReadAttribute<SecretBytes>(token, key, CKA_VALUE);
  Require(value.size() == kGostKeySize);
  const TemporaryObject roundKey = generateSessionKey(token);
  for (const uint8_t selector : ukm) {
    GostBlock iv = DiversificationIv(GostKeyView(value), selector);
    const ScopeExit wipe([&] { Wipe(iv.data(), iv.size()); });
    SetKeyValue(token, roundKey.get(), value);
    value = TokenCipher(token, Direction::Encrypt, roundKey.get(), CKM_GOST28147, iv).Message(value);
    Require(value.size() == kGostKeySize);
  }
  SetKeyValue(token, key, value);
}

/// The diversified key-encryption key (RFC 4357 5.2, 6.3); `usage` is CKA_WRAP or CKA_UNWRAP.
TemporaryObject AgreeKek(HardwareEDS& token, CK_OBJECT_HANDLE privateKey, ByteView peerPoint, ByteView ukm,
                         CK_ATTRIBUTE_TYPE usage) {
  CK_GOSTR3410_DERIVE_PARAMS parameters{CKD_NULL, peerPoint.data(), peerPoint.size(), ukm.data(), ukm.size()};
  CK_MECHANISM mechanism{CKM_GOSTR3410_DERIVE, &parameters, sizeof parameters};
  const Template attributes = {
      {CKA_CLASS, CKO_SECRET_KEY},   {CKA_TOKEN, false},
      {CKA_SENSITIVE, false},        {CKA_MODIFIABLE, true},
      {CKA_EXTRACTABLE, true},       {usage, true},
      {CKA_KEY_TYPE, CKK_GOST28147}, {CKA_GOST28147_PARAMS, EncodedOid(oid::kGostCipherSetA)}};
  CK_OBJECT_HANDLE handle = CK_INVALID_HANDLE;
  Check(token.Call(&CK_FUNCTION_LIST::C_DeriveKey, &mechanism, privateKey, attributes.data(),
                   attributes.size(), &handle),
        Error::TokenDeriveFailed);
  TemporaryObject kek(token, handle);
  diversifyKey(token, kek.get(), ukm);
  return kek;
}

Bytes Wrap(HardwareEDS& token, CK_OBJECT_HANDLE kek, ByteView ukm, CK_OBJECT_HANDLE key) {
  CK_MECHANISM mechanism = MakeMechanism(CKM_GOST28147_KEY_WRAP, ukm);
  Bytes wrapped = Fetch(Error::TokenWrapFailed, [&](CK_BYTE* buffer, CK_ULONG* length) {
    return token.Call(&CK_FUNCTION_LIST::C_WrapKey, &mechanism, kek, key, buffer, length);
  });
  Require(wrapped.size() == kGostKeySize + kGostMacSize, Error::TokenWrapFailed);
  return wrapped;
}

}  // namespace

GostKeyTransport wrapKey(HardwareEDS& token, const Config& config, const SubjectPublicKeyInfo& recipient,
                         ByteView ukm, CK_OBJECT_HANDLE contentKey) {
  const std::string curve = GostCurveOidOf(recipient.algorithm);
  Require(!curve.empty(), Error::TokenUnknownParameters);
  const auto recipientPoint = GostPointOf(recipient);
  Require(recipientPoint, Error::TokenDecodeFailed);

  const std::lock_guard lock(ephemeralMutex);
  const EphemeralKey ephemeral = GenerateEphemeralKey(token, config, curve);
  const TemporaryObject kek =
      AgreeKek(token, ephemeral.pair.privateKey.get(), *recipientPoint, ukm, CKA_WRAP);
  return {Wrap(token, kek.get(), ukm, contentKey), oid::kGostCipherSetA, ephemeral.point, ToBytes(ukm)};
}

TemporaryObject unwrapKey(HardwareEDS& token, CK_OBJECT_HANDLE privateKey,
                          const GostKeyTransport& transport) {
  const TemporaryObject kek =
      AgreeKek(token, privateKey, transport.ephemeralPoint, transport.ukm, CKA_UNWRAP);
  CK_MECHANISM mechanism = MakeMechanism(CKM_GOST28147_KEY_WRAP, transport.ukm);
  const Template attributes = SessionKeyTemplate();
  CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
  Check(token.Call(&CK_FUNCTION_LIST::C_UnwrapKey, &mechanism, kek.get(), Input(transport.wrappedKey),
                   transport.wrappedKey.size(), attributes.data(), attributes.size(), &key),
        Error::TokenUnwrapFailed);
  return {token, key};
}

}  // namespace pkcs11
