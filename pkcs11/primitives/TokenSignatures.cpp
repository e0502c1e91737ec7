/*
 * Signs and verifies with keys on the token, each as an init call followed by a single C_Sign or
 * C_Verify. Signing raises on failure, while verifying records its codes and answers false.
 * EncodeDigestInfo stands apart: it calls no token and only wraps a digest into the input for an
 * RSA signature.
 */
#include "pkcs11/primitives/TokenSignatures.h"

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "pkcs11/objects/Template.h"

namespace pkcs11 {
namespace {

struct RsaHash {
  CK_MECHANISM_TYPE mechanism;
  const char* oid;
  size_t size;
};

/// Room for an RSA signature of 16384 bits.
constexpr size_t kLargestSignature = 2048;

constexpr RsaHash kRsaHashes[] = {
    {CKM_MD5, oid::kMd5, 16},       {CKM_SHA_1, oid::kSha1, 20},    {CKM_SHA256, oid::kSha256, 32},
    {CKM_SHA384, oid::kSha384, 48}, {CKM_SHA512, oid::kSha512, 64},
};

void signDigestInit(HardwareEDS& token, CK_OBJECT_HANDLE privateKey, CK_MECHANISM mechanism) {
  const AutoLogger trace(__func__);
  Check(token.Call(&CK_FUNCTION_LIST::C_SignInit, &mechanism, privateKey), Error::TokenSignInitFailed);
}

bool verifyDigestInit(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, CK_MECHANISM mechanism) {
  const AutoLogger trace(__func__);
  const CK_RV result = token.Call(&CK_FUNCTION_LIST::C_VerifyInit, &mechanism, publicKey);
  if (Passed(result, Error::TokenVerifyInitFailed)) return true;
  // Nothing is wrong with the signature: the token cannot judge it.
  if (result == CKR_MECHANISM_INVALID) RecordError(Error::NoSuitableAlgorithm);
  return false;
}

}  // namespace

Bytes signDigest(HardwareEDS& token, CK_OBJECT_HANDLE privateKey, CK_MECHANISM_TYPE type, ByteView data) {
  signDigestInit(token, privateKey, MakeMechanism(type));
  const AutoLogger trace(__func__);
  // TryFetch runs this first with a null buffer to learn the length; by the PKCS #11 rules that
  // query leaves the operation active for the real call.
  const auto sign = [&](CK_BYTE* signature, CK_ULONG* length) {
    return token.Call(&CK_FUNCTION_LIST::C_Sign, Input(data), data.size(), signature, length);
  };
  Bytes signature;
  const CK_RV result = TryFetch(signature, sign);
  // Only this refusal leaves the operation open, and the session could do nothing else until it ends.
  if (result == CKR_BUFFER_TOO_SMALL) {
    // This repeat serves only to close the operation. It offers 16384 / 8 = 2048 bytes, its
    // signature and result are dropped, and the first refusal is still raised below.
    Bytes discarded(kLargestSignature);
    CK_ULONG length = discarded.size();
    sign(discarded.data(), &length);
  }
  Check(result, Error::TokenSignFailed);
  return signature;
}

bool verifyDigest(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, CK_MECHANISM_TYPE type, ByteView data,
                  ByteView signature) {
  if (!verifyDigestInit(token, publicKey, MakeMechanism(type))) return false;
  const AutoLogger trace(__func__);
  return Passed(
      token.Call(&CK_FUNCTION_LIST::C_Verify, Input(data), data.size(), Input(signature), signature.size()),
      Error::TokenVerifyFailed);
}

Bytes EncodeDigestInfo(CK_MECHANISM_TYPE hash, ByteView digest) {
  const auto row = std::ranges::find(kRsaHashes, hash, &RsaHash::mechanism);
  // The end test must come first, as it guards the dereference. A 20-byte digest passes with
  // CKM_SHA_1 but fails with CKM_SHA256, which needs 32.
  Require(row != std::end(kRsaHashes) && row->size == digest.size(), Error::TokenUnknownParameters);
  // For SHA-256, 11 bytes of OID and 2 of NULL make a 15-byte algorithm; with the 34-byte octet
  // string that is 49, or 51 with the outer header.
  const Bytes algorithm = ber::WriteElement(ber::kSequence, {EncodedOid(row->oid), ber::kNullElement});
  return ber::WriteElement(ber::kSequence, {algorithm, ber::WriteElement(ber::kOctetString, digest)});
}

}  // namespace pkcs11
