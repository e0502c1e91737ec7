#include "pkcs11/keys/PublicKeys.h"

#include <functional>

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/GostKeyFormat.h"
#include "base/Oids.h"
#include "pkcs11/config/ConfigSections.h"

namespace pkcs11 {
namespace {

/// Where STB tokens keep a key's domain parameters.
constexpr CK_ATTRIBUTE_TYPE kDefaultParamsAttribute = 0x357;

Bytes KeyBytes(const SubjectPublicKeyInfo& key) {
  return WrappedKeyValue(key).value_or(ToBytes(BytesOf(key.subjectPublicKey)));
}

Bytes EncodeRsaKey(ByteView modulus, ByteView exponent) {
  const auto key = AsnObject<RSAPublicKey>::Create();
  SetMagnitude(key->modulus, modulus);
  SetMagnitude(key->publicExponent, exponent);
  return TryEncode(*key);
}

/// The key bytes of an object; empty when it is of another kind.
Bytes KeyBytesOrEmpty(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, bool rsa) {
  if (!rsa) return AttributeOrEmpty(token, publicKey, CKA_VALUE);
  const Bytes modulus = AttributeOrEmpty(token, publicKey, CKA_MODULUS);
  return modulus.empty() ? Bytes()
                         : EncodeRsaKey(modulus, AttributeOrEmpty(token, publicKey, CKA_PUBLIC_EXPONENT));
}

/// Whether the session shows the user's private objects.
bool IsLoggedIn(HardwareEDS& token) {
  CK_SESSION_INFO info{};
  const CK_RV result = token.Call(&CK_FUNCTION_LIST::C_GetSessionInfo, &info);
  return result != CKR_OK || info.state == CKS_RO_USER_FUNCTIONS || info.state == CKS_RW_USER_FUNCTIONS;
}

/// At least one.
template <class Predicate>
Handles FindKeys(HardwareEDS& token, CK_OBJECT_CLASS keyClass, Error missing, Predicate matches) {
  SearchOutcome keys = TrySearch(token, {{CKA_CLASS, keyClass}});
  Check(keys.started, Error::TokenSearchInitFailed);
  std::erase_if(keys.handles, std::not_fn(matches));
  if (keys.handles.empty()) {
    // Another thread may have ended the login that the search needed.
    if (keyClass == CKO_PRIVATE_KEY && !IsLoggedIn(token)) FailOnToken(CKR_USER_NOT_LOGGED_IN, missing);
    Fail(missing);
  }
  return std::move(keys.handles);
}

/// The copy of a key that another thread is verifying with has no ID, and leads to no private key.
CK_OBJECT_HANDLE FirstWithId(HardwareEDS& token, const Handles& publicKeys) {
  if (publicKeys.size() == 1) return publicKeys.front();
  const auto key = std::ranges::find_if(
      publicKeys, [&](auto object) { return !AttributeOrEmpty(token, object, CKA_ID).empty(); });
  return key == publicKeys.end() ? publicKeys.front() : *key;
}

/// Where several private keys carry one ID, the label tells which belongs to the public key.
CK_OBJECT_HANDLE PartnerAmong(HardwareEDS& token, const Handles& privateKeys, CK_OBJECT_HANDLE publicKey) {
  if (privateKeys.size() == 1) return privateKeys.front();
  const auto labelOf = [&](CK_OBJECT_HANDLE key) { return AttributeOrEmpty(token, key, CKA_LABEL); };
  const auto partner = std::ranges::find(privateKeys, labelOf(publicKey), labelOf);
  return partner == privateKeys.end() ? privateKeys.front() : *partner;
}

Template VerificationKey(TemplateEntry value, CK_KEY_TYPE keyType, TemplateEntry parameter) {
  return {{CKA_CLASS, CKO_PUBLIC_KEY}, std::move(value),        {CKA_TOKEN, false},  {CKA_PRIVATE, false},
          {CKA_VERIFY, true},          {CKA_KEY_TYPE, keyType}, std::move(parameter)};
}

/// The second is for tokens that verify only with stored keys.
std::vector<Template> GostTemplates(const SubjectPublicKeyInfo& key) {
  const TemplateEntry value{CKA_VALUE, KeyBytes(key)};
  const TemplateEntry curve{CKA_GOSTR3410_PARAMS, EncodedOid(NameOfGostCurve(GostCurveOidOf(key.algorithm)))};
  return {VerificationKey(value, CKK_GOSTR3410, curve),
          {{CKA_CLASS, CKO_PUBLIC_KEY},
           value,
           {CKA_TOKEN, true},
           curve,
           {CKA_GOSTR3411_PARAMS, EncodedOid(oid::kGostHashTestSet)},
           {CKA_VERIFY, true},
           {CKA_KEY_TYPE, CKK_GOSTR3410},
           {CKA_ID, CK_ULONG{0}}}};
}

Template RsaTemplate(const SubjectPublicKeyInfo& key) {
  const auto rsa = TryDecode<RSAPublicKey>(BytesOf(key.subjectPublicKey));
  Require(rsa, Error::TokenUnknownParameters);
  return VerificationKey({CKA_MODULUS, MagnitudeOf(rsa->modulus)}, CKK_RSA,
                         {CKA_PUBLIC_EXPONENT, MagnitudeOf(rsa->publicExponent)});
}

/// The templates to try, in order.
std::vector<Template> TemplatesFor(const Config& config, const SubjectPublicKeyInfo& key) {
  const std::string algorithm = OidText(key.algorithm.algorithm);
  if (algorithm == oid::kGostR3410) return GostTemplates(key);
  if (algorithm == oid::kRsa) return {RsaTemplate(key)};
  const auto paramsAttribute = config.Number(section::KeyParamByOid, algorithm, kDefaultParamsAttribute);
  return {VerificationKey({CKA_VALUE, KeyBytes(key)}, config.Number(section::KeyTypeByOid, algorithm),
                          {paramsAttribute, ParametersOf(key.algorithm)})};
}

}  // namespace

std::optional<Bytes> WrappedKeyValue(const SubjectPublicKeyInfo& key) {
  const auto value = TryDecode<OCTET_STRING_t>(BytesOf(key.subjectPublicKey), asn_DEF_OCTET_STRING);
  return value ? std::optional(ToBytes(BytesOf(*value))) : std::nullopt;
}

std::string NameOfGostCurve(std::string_view parameterSet) {
  return std::string(parameterSet.empty() || parameterSet == oid::kGostCurveXchA ? oid::kGostCurveA
                                                                                 : parameterSet);
}

Bytes getRSAPublicKeyValue(HardwareEDS& token, CK_OBJECT_HANDLE publicKey) {
  const Bytes modulus = ReadAttribute(token, publicKey, CKA_MODULUS);
  return EncodeRsaKey(modulus, ReadAttribute(token, publicKey, CKA_PUBLIC_EXPONENT));
}

bool HoldsKey(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, const SubjectPublicKeyInfo& key) {
  const Bytes wanted = KeyBytes(key);
  return !wanted.empty() &&
         KeyBytesOrEmpty(token, publicKey, IsOid(key.algorithm.algorithm, oid::kRsa)) == wanted;
}

CK_OBJECT_HANDLE findPrivateKeyBySubjectPublicKeyInfo(HardwareEDS& token, const SubjectPublicKeyInfo& key) {
  const AutoLogger trace(__func__);
  const auto isWanted = [&](auto object) { return HoldsKey(token, object, key); };
  const auto publicKey =
      FirstWithId(token, FindKeys(token, CKO_PUBLIC_KEY, Error::TokenPublicKeyNotFound, isWanted));
  const Bytes id = ReadAttribute(token, publicKey, CKA_ID);
  const auto hasId = [&](auto object) { return AttributeOrEmpty(token, object, CKA_ID) == id; };
  return PartnerAmong(token, FindKeys(token, CKO_PRIVATE_KEY, Error::TokenPrivateKeyNotFound, hasId),
                      publicKey);
}

TemporaryObject createPublicKeyBySubjectPublicKeyInfo(HardwareEDS& token, const Config& config,
                                                      const SubjectPublicKeyInfo& key) {
  const AutoLogger trace(__func__);
  Require(!BytesOf(key.subjectPublicKey).empty(), Error::TokenUnknownParameters);
  CK_RV result = CKR_OK;
  for (const Template& attributes : TemplatesFor(config, key)) {
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    result = token.Call(&CK_FUNCTION_LIST::C_CreateObject, attributes.data(), attributes.size(), &object);
    if (result == CKR_OK) return {token, object};
  }
  FailOnToken(result, Error::TokenObjectCreateFailed);
}

void deletePublicKey(HardwareEDS& token, TemporaryObject publicKey) {
  const AutoLogger trace(__func__);
  DestroyObject(token, publicKey.Release());
}

}  // namespace pkcs11
