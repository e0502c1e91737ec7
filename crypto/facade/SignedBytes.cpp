/*
 * Works on whole buffers in two steps: Common hashes the data, then signs or verifies the digest.
 * Hashes of data go through one helper that records a failure, and its callers either raise or
 * return an empty result. Signing uses a key that is already open, or opens one for a single
 * signature and drops it on return. A separate check opens a digest without any data to learn
 * whether a kind of signature could be verified at all.
 */
#include "crypto/facade/SignedBytes.h"

#include "runtime/errors/ErrorRouting.h"
#include "runtime/errors/Failure.h"

namespace {

std::optional<Bytes> HashOrRecord(std::string_view oid, ByteView data, HCRYPTPROV provider) {
  auto digest = Common::CalculateHash(oid, data, provider);
  if (!digest) RecordError(Error::HashFailed);
  return digest;
}

}  // namespace

Bytes HashOrFail(std::string_view oid, ByteView data, HCRYPTPROV provider) {
  auto digest = HashOrRecord(oid, data, provider);
  Require(digest);
  return std::move(*digest);
}

std::optional<Bytes> SignBytes(const CommonSignParam& key, ByteView data) {
  // The key dictates the hash: SignInit filled algsInfo, and the same OID goes on to Sign with the
  // digest.
  const std::string& hashOid = key.algsInfo.hashAlgOid;
  const auto digest = HashOrRecord(hashOid, data, key.Provider());
  if (!digest) return std::nullopt;
  auto signature = Common::Sign(key, {hashOid, *digest});
  if (!signature || signature->empty()) return std::nullopt;
  return signature;
}

std::optional<MadeSignature> SignBytes(const SubjectPublicKeyInfo& key, const wchar_t* pin, ByteView data) {
  const auto opened = Common::SignInit(key, pin);
  if (!opened) return std::nullopt;
  auto signature = SignBytes(*opened, data);
  if (!signature) return std::nullopt;
  // The OID is copied out because `opened`, which holds it, is destroyed on return.
  return MadeSignature{opened->algsInfo.signatureAlgOid, std::move(*signature)};
}

bool VerifySignedBytes(const SubjectPublicKeyInfo& key, ByteView data, const SignValueInfo& signature,
                       std::string_view digestOid) {
  // Tested before hashing, since without `digestOid` this OID is the only name for the hash.
  if (signature.algorithmOid.empty()) return false;
  const auto digest = HashOrRecord(digestOid.empty() ? signature.algorithmOid : digestOid, data, nullptr);
  // `digestOid` goes on as it was given, so Verify sees an empty digest algorithm when the
  // signature algorithm named the hash.
  return digest && Common::Verify(key, {digestOid, *digest}, signature);
}

Error UncheckableSignedBytes(const SubjectPublicKeyInfo& key, const std::string& signatureOid,
                             std::string_view digestOid) {
  // Declared first so that it spans both probes below, whose failures are an expected answer here.
  const IsolatedErrors isolated;
  // Without a digest of its own, the signature algorithm names the hash.
  if (!Common::DigestInit(digestOid.empty() ? signatureOid : digestOid)) return Error::NoSupportedDigest;
  return Common::OffersVerification(key, digestOid, signatureOid) ? Error::None : Error::NoSuitableAlgorithm;
}
