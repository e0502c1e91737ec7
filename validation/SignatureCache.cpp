/*
 * Checks the signatures of certificates and CRLs, and remembers successful checks in a set of
 * hashes that the whole process shares under one mutex. IsSignedBy goes through Verify, which asks
 * the back end on a miss and stores only success; with a token the set is neither read nor
 * written. The OrSayWhy forms run the same check first and look for a reason only after it has
 * failed.
 */
#include "validation/SignatureCache.h"

#include <mutex>
#include <set>

#include "base/ForkLock.h"
#include "certdata/ParsedCert.h"
#include "certdata/ParsedCrl.h"
#include "crypto/facade/BackEnd.h"
#include "crypto/facade/SignedBytes.h"

namespace {

constexpr size_t kCapacity = 4096;

std::mutex verifiedMutex;
std::set<Sha256Value> verified;
[[maybe_unused]] const bool kForkSafe = (HoldAcrossFork<verifiedMutex>(), true);

// Both fingerprints enter in a fixed order, so an answer for one signer is not found for another,
// and swapping object and signer gives a different key.
Sha256Value KeyOf(const Sha256Value& object, const Sha256Value& signer) {
  Bytes both = ToBytes(object);
  Append(both, signer);
  return Sha256(both);
}

bool IsRemembered(const Sha256Value& key) {
  const std::lock_guard lock(verifiedMutex);
  return verified.contains(key);
}

void Remember(const Sha256Value& key) {
  const std::lock_guard lock(verifiedMutex);
  // A full table is emptied, not trimmed: with 4096 keys in it, the next call leaves just the new
  // one. Forgetting costs a repeated check and changes no answer.
  if (verified.size() == kCapacity) verified.clear();
  verified.insert(key);
}

/// SetTrustedCSP may have withdrawn the provider that gave a remembered answer.
bool IsStillOffered(std::string_view signatureOid) {
  const IsolatedErrors isolated;
  return Common::DigestInit(signatureOid) != nullptr;
}

/// The algorithm beside the signed part is a copy that nobody signed: it must be the one inside.
template <class Signed>
bool NamesOneAlgorithm(const Signed& object) {
  const Bytes outside = TryEncode(object.Value().signatureAlgorithm);
  // An algorithm that does not encode gives empty bytes, and two empty results must not pass as
  // equal.
  return !outside.empty() && outside == TryEncode(object.Fields().signature);
}

template <class Signed>
bool Verify(const Signed& object, const ParsedCert& signer) {
  const std::string algorithm = object.SignatureOid();
  // A remembered answer has passed both checks, which depend on the bytes alone.
  const auto askBackEnd = [&] {
    return NamesOneAlgorithm(object) &&
           VerifySignedBytes(signer.PublicKey(), object.Tbs(), {algorithm, object.Signature()});
  };
  if (UsesToken()) return askBackEnd();

  // The mutex is not held while the back end works, so two threads may check the same signature at
  // once; both then store the same key.
  const Sha256Value key = KeyOf(object.Fingerprint(), signer.Fingerprint());
  if (IsRemembered(key) && IsStillOffered(algorithm)) return true;
  if (!askBackEnd()) return false;
  Remember(key);
  return true;
}

}  // namespace

bool IsSignedBy(const ParsedCert& cert, const ParsedCert& signer) {
  return Verify(cert, signer);
}

bool IsSignedBy(const ParsedCrl& crl, const ParsedCert& signer) {
  return Verify(crl, signer);
}

namespace {

template <class Signed>
Error Uncheckable(const Signed& object, const ParsedCert& signer) {
  // Two algorithms are no signature that anyone made.
  if (!NamesOneAlgorithm(object)) return Error::None;
  return UncheckableSignedBytes(signer.PublicKey(), object.SignatureOid());
}

template <class Signed>
bool VerifyOrSayWhy(const Signed& object, const ParsedCert& signer) {
  if (Verify(object, signer)) return true;
  if (const Error reason = Uncheckable(object, signer); reason != Error::None) RecordError(reason);
  return false;
}

}  // namespace

Error UncheckableSignature(const ParsedCert& cert, const ParsedCert& signer) {
  return Uncheckable(cert, signer);
}

Error UncheckableSignature(const ParsedCrl& crl, const ParsedCert& signer) {
  return Uncheckable(crl, signer);
}

bool IsSignedByOrSayWhy(const ParsedCert& cert, const ParsedCert& signer) {
  return VerifyOrSayWhy(cert, signer);
}

bool IsSignedByOrSayWhy(const ParsedCrl& crl, const ParsedCert& signer) {
  return VerifyOrSayWhy(crl, signer);
}
