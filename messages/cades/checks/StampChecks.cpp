#include "messages/cades/checks/StampChecks.h"

#include <functional>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "messages/cades/archive/ArchiveHash.h"
#include "messages/cades/archive/ArchiveStamps.h"
#include "messages/cms/Attributes.h"
#include "messages/verify/VerifyEDS.h"

namespace {

/// Whether the archive stamp at this position has the imprint that it must have. Called in order.
using ImprintCheck = std::function<bool(size_t position)>;

/// A stamp cannot be older than data that already holds a later stamp. A time that is missing fails the check
/// of its own stamp.
void RequireNotOlder(const TspManagment& stamp, const TspManagment& covered) {
  const std::optional<FILETIME> time = stamp.GetTspTime();
  const std::optional<FILETIME> coveredTime = covered.GetTspTime();
  Require(!time || !coveredTime || *time >= *coveredTime, Error::ArchiveImprintMismatch);
}

/// Untrusted issuers for the authority of the ES-C stamp. When that is under another CA than the signer, they
/// may lie only inside the stamps.
CertList KnownIssuers(const AdvancedAttribStruct& attrs) {
  CertList issuers = BoundedCertValues(attrs);
  for (const ContentInfo* token : {attrs.attrSignatureTimeStamp.get(), attrs.attrEscTimeStamp.get()}) {
    const TspManagment stamp(*token);
    if (!stamp.IsTspAdvanced()) continue;
    const CertList inToken = BoundedCertValues(AdvancedAttribStruct::Of(*stamp.GetSignerInfo()));
    issuers.insert(issuers.end(), inToken.begin(), inToken.end());
  }
  return issuers;
}

void CheckStampSequence(const TspManagment& escStamp, const std::vector<TspManagment>& stamps,
                        const AdvancedAttribStruct& attrs, const ImprintCheck& hasImprint) {
  for (size_t k = 0; k < stamps.size(); ++k) {
    const TspManagment& covered = k == 0 ? escStamp : stamps[k - 1];
    RequireNotOlder(stamps[k], covered);
    FailingWith(k == 0 ? Error::EscTsaProofsFailed : Error::ArchiveTsaProofsFailed,
                [&] { CheckTSPItSelf(covered, stamps[k].GetTspTime().value()); });
    Require(hasImprint(k), Error::ArchiveImprintMismatch);
  }
  Require(stamps.back().CheckTspSignature({.extraCerts = attrs.attrCertificateValues.get()}),
          Error::LastArchiveStampCheckFailed);
}

ContentSource ContentOf(const SignerData& signer) {
  const SourceFiles& files = signer.files;
  if (!files.dataFileName.empty()) {
    return FailingWith(Error::ArchiveCheckHashFailed,
                       [&] { return ContentSource::OfDataFile(files.dataFileName); });
  }
  return FailingWith(Error::SignatureFileReadFailed, [&] {
    Require(signer.message->WasAttached());
    return ContentSource::OfSignatureFile(files.signatureFileName, signer.message->ContentSize());
  });
}

void CheckArchivalTimeStampsForCms(const TspManagment& escStamp, const SignerData& signer) {
  const std::vector<TspManagment> stamps = ArchiveStampsByTime(signer.attrs);
  std::set<std::string> hashOids;
  for (const TspManagment& stamp : stamps) hashOids.insert(stamp.GetTspHashOid());

  const AsnObject<SignedContent> message = signer.message->CopyForHashing();
  ArchiveHasher hasher(message->signedData.value, ContentOf(signer), std::move(hashOids));
  // The signer goes through the states in which it was stamped: at first without an archive attribute.
  SignerInfo& stamped = SignerAt(message->signedData.value, signer.index);
  RemoveAttributes(stamped.unsignedAttrs, oid::kArchiveTimeStamp);
  CheckStampSequence(escStamp, stamps, signer.attrs, [&](size_t k) {
    if (k > 0) AddArchiveStamp(stamped, stamps[k - 1].GetTokenDer());
    const std::string hashOid = stamps[k].GetTspHashOid();
    return FailingWith(Error::ArchiveCheckHashFailed, [&] {
      const Bytes sorted = EncodeOrFail(stamped);
      if (stamps[k].TspCompareHash(hasher.CalculateHashForArchiveTimeStamp(sorted, hashOid))) return true;
      // Another implementation may have hashed the unsigned attributes in the order in which it stored them.
      const Bytes stored = EncodeInStoredOrder(stamped);
      return stored != sorted &&
             stamps[k].TspCompareHash(hasher.CalculateHashForArchiveTimeStamp(stored, hashOid));
    });
  });
}

void CheckArchivalTimeStampsForXAdES(const TspManagment& escStamp, const SignerData& signer) {
  const std::vector<Bytes>& imprints = signer.xades->archiveImprints;
  Require(imprints.size() == signer.attrs.attrArchiveTimeStamps.size());
  const std::vector<TspManagment> stamps = StoredArchiveStamps(signer.attrs);
  CheckStampSequence(escStamp, stamps, signer.attrs,
                     [&](size_t k) { return stamps[k].TspCompareHash(imprints[k]); });
}

}  // namespace

void CheckTSPItSelf(const TspManagment& stamp, FILETIME moment) {
  VerifyEDS verifier(/*extractContent=*/false, nullptr, /*detached=*/false);
  Require(verifier.VerifyUpdate(stamp.GetTokenDer(), true) && verifier.VerifySignature());
  // The certificate that the proofs are for must be the one that is checked as an authority's.
  const OperationResult& tsa = verifier.GetSignerResult(0);
  // A signature in an algorithm that is not checked here is not a broken one.
  Require(tsa.Uncheckable() == Error::None, tsa.Uncheckable());
  Require(tsa.SignatureValid() && stamp.GetTspCert() && tsa.Signer().certificate->SameAs(*stamp.GetTspCert()),
          Error::TimeStampSignatureInvalid);
  Require(stamp.CheckTspSignature({.buildChain = false}));
  Require(verifier.VerifyTspAdvansed(moment, stamp.GetTspTime()), Error::TsaProofsFailed);
}

void CheckSignatureTimeStamp(const TspManagment& stamp, const SignerData& signer, ProofChecker& proofs,
                             FILETIME escTime) {
  if (stamp.IsTspAdvanced()) {
    CheckTSPItSelf(stamp, escTime);
  } else {
    Require(stamp.GetTspCert(), Error::TsaCertUnavailable);
    FailingWith(Error::TsaProofsFailed, [&] { proofs.CheckProofTspCert(stamp.GetTspCert(), 0); });
    Require(stamp.CheckTspSignature({.buildChain = false}), Error::TimeStampMalformed);
  }
  Require(stamp.IsStampOver(signer.xades ? signer.xades->signatureValue : signer.signatureValue),
          Error::SignatureStampImprintMismatch);
}

void CheckCadesTimeStamp(const TspManagment& stamp, const TspManagment& signatureStamp,
                         const SignerData& signer) {
  Require(stamp.CheckTspSignature({.buildChain = false}), Error::TimeStampMalformed);
  const bool precomputed = signer.xades && !signer.xades->escImprint.empty();
  Require(precomputed ? stamp.TspCompareHash(signer.xades->escImprint)
                      : stamp.IsStampOver(signer.attrs.EscImprintInput(signer.signatureValue)),
          Error::EscStampImprintMismatch);
  RequireNotOlder(stamp, signatureStamp);

  const uint32_t status =
      Common::GetCertificateChain(stamp.GetTspCert(), {.extraCerts = KnownIssuers(signer.attrs)}).trustStatus;
  if (status == kTrustNotTimeValid && !signer.attrs.attrArchiveTimeStamps.empty()) return;
  Common::SetCertChainError(status);
  Require(status == 0, Error::SignerChainMalformed);
}

void CheckArchivalTimeStamps(const TspManagment& escStamp, const SignerData& signer) {
  if (signer.attrs.attrArchiveTimeStamps.empty()) return;
  if (signer.xades) {
    CheckArchivalTimeStampsForXAdES(escStamp, signer);
  } else {
    CheckArchivalTimeStampsForCms(escStamp, signer);
  }
}
