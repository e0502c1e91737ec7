/*
 * Builds the hash references to certificates, CRLs and OCSP answers, and looks for a given object
 * among references. Identifiers such as issuer, serial number and time are written beside the
 * hash, but the search ignores them. It goes through HashedObject, which hashes the object with
 * whatever algorithm a reference names.
 */
#include "messages/cades/proofs/References.h"

#include <algorithm>
#include <map>

#include "base/Oids.h"
#include "certdata/names/GeneralNameAccess.h"
#include "crypto/facade/SignedBytes.h"
#include "runtime/time/Zorv_time.h"

namespace {

void SetHash(OtherHash& hash, const std::string& hashOid, ByteView der) {
  const Bytes value = HashOrFail(hashOid, der);
  // SHA-1 has a choice of its own that holds just the hash; other algorithms are named beside the
  // value. HashedObject::Matches reads both forms.
  if (hashOid == oid::kSha1) {
    hash.present = OtherHash_PR_sha1Hash;
    SetBytes(hash.choice.sha1Hash, value);
  } else {
    hash.present = OtherHash_PR_otherHash;
    SetOid(hash.choice.otherHash.hashAlgorithm.algorithm, hashOid);
    SetBytes(hash.choice.otherHash.hashValue, value);
  }
}

void IdentifyAnswer(OcspIdentifier& id, const ParsedOcsp& answer) {
  CopyInto(id.ocspResponderID, answer.Fields().responderID);
  SetBytes(id.producedAt, BytesOf(answer.Fields().producedAt));
}

void IdentifyCrl(CrlValidatedID& id, const ParsedCrl& crl) {
  const AsnObject<Time> issued = Zorv_time::FormateTime_t(crl.ThisUpdate().value());
  // The identifier is optional, and its UTCTime ends with the year 2049.
  if (issued->present != Time_PR_utcTime) return;
  CrlIdentifier& identifier = Ensure(id.crlIdentifier);
  CopyInto(identifier.crlissuer, crl.Fields().issuer);
  SetBytes(identifier.crlIssuedTime, BytesOf(issued->choice.utcTime));
}

/// Compares one object with any number of references, hashing it once for each algorithm.
class HashedObject {
 public:
  // Keeps a view and no copy, so the encoding must outlive this object.
  explicit HashedObject(ByteView der) : der_(der) {}

  bool Matches(const OtherHash& hash) {
    if (hash.present == OtherHash_PR_sha1Hash) return Matches(oid::kSha1, hash.choice.sha1Hash);
    const OtherHashAlgAndValue& other = hash.choice.otherHash;
    return Matches(OidText(other.hashAlgorithm.algorithm), other.hashValue);
  }

 private:
  bool Matches(const std::string& hashOid, const OCTET_STRING_t& value) {
    Require(!hashOid.empty(), Error::NoSuitableHashAlgorithm);
    // An empty entry means not yet computed. Ten SHA-256 references thus cost one hash
    // computation, and a SHA-1 reference among them one more.
    Bytes& hash = hashes_[hashOid];
    if (hash.empty()) hash = HashOrFail(hashOid, der_);
    return SameBytes(hash, BytesOf(value));
  }

  ByteView der_;
  std::map<std::string, Bytes> hashes_;
};

const OtherHash* FirstCrlHash(const CrlOcspRef& ref) {
  // GetRevRef writes one proof into each CrlOcspRef, so just the first entry of the list is looked
  // at.
  if (!ref.crlids || Items(ref.crlids->crls).empty()) return nullptr;
  return &Items(ref.crlids->crls).front().crlHash;
}

const OtherHash* FirstAnswerHash(const CrlOcspRef& ref) {
  if (!ref.ocspids || Items(ref.ocspids->ocspResponses).empty()) return nullptr;
  // Null where the optional hash is missing; IsReferenced then passes over the reference.
  return Items(ref.ocspids->ocspResponses).front().ocspRepHash;
}

}  // namespace

AsnObject<OtherCertID> GetCertRef(const ParsedCert& cert, const std::string& hashOid) {
  auto ref = AsnObject<OtherCertID>::Create();
  SetHash(ref->otherCertHash, hashOid, cert.Der());
  if (hashOid != oid::kSha1) FillIssuerSerial(Ensure(ref->issuerSerial), cert.Fields());
  return ref;
}

AsnObject<CrlOcspRef> GetRevRef(const RevocationProof& proof, const std::string& hashOid) {
  auto ref = AsnObject<CrlOcspRef>::Create();
  if (proof.crl) {
    CrlValidatedID& id = AppendNew(Ensure(ref->crlids).crls);
    SetHash(id.crlHash, hashOid, proof.Der());
    IdentifyCrl(id, *proof.crl);
  } else {
    OcspResponsesID& id = AppendNew(Ensure(ref->ocspids).ocspResponses);
    SetHash(Ensure(id.ocspRepHash), hashOid, proof.Der());
    IdentifyAnswer(id.ocspIdentifier, *proof.answer);
  }
  return ref;
}

bool IsReferenced(const ParsedCert& cert, const CompleteCertificateRefs* refs) {
  HashedObject object(cert.Der());
  // The search stops at the first match, so a later reference with an unusable algorithm does not
  // raise. Null `refs` give false.
  return std::ranges::any_of(Items(refs),
                             [&](const OtherCertID& ref) { return object.Matches(ref.otherCertHash); });
}

bool IsReferenced(const RevocationProof& proof, const CompleteRevocationRefs* refs) {
  HashedObject object(proof.Der());
  return std::ranges::any_of(Items(refs), [&](const CrlOcspRef& ref) {
    const OtherHash* hash = proof.crl ? FirstCrlHash(ref) : FirstAnswerHash(ref);
    return hash && object.Matches(*hash);
  });
}
