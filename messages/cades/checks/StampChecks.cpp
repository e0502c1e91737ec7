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

/// The imprints of a CMS signer's stamps, in the order of their times. The signer goes through the states
/// in which it was stamped: at first without an archive attribute, then with each earlier stamp.
class CmsImprints {
 public:
  CmsImprints(const SignerData& signer, const std::vector<TspManagment>& stamps)
      : stamps_(stamps),
        message_(signer.message->CopyForHashing()),
        hasher_(message_->signedData.value, ContentOf(signer), HashOidsOf(stamps)),
        stamped_(SignerAt(message_->signedData.value, signer.index)) {
    RemoveAttributes(stamped_.unsignedAttrs, oid::kArchiveTimeStamp);
  }

  bool Matches(size_t k) {
    if (k > 0) AddArchiveStamp(stamped_, stamps_[k - 1].GetTokenDer());
    const std::string hashOid = stamps_[k].GetTspHashOid();
    return FailingWith(Error::ArchiveCheckHashFailed, [&] {
      const Bytes sorted = EncodeOrFail(stamped_);
      if (stamps_[k].TspCompareHash(hasher_.CalculateHashForArchiveTimeStamp(sorted, hashOid))) return true;
      // Another implementation may have hashed the unsigned attributes in the order in which it stored them.
      const Bytes stored = EncodeInStoredOrder(stamped_);
      return stored != sorted &&
             stamps_[k].TspCompareHash(hasher_.CalculateHashForArchiveTimeStamp(stored, hashOid));
    });
  }

 private:
  static std::set<std::string> HashOidsOf(const std::vector<TspManagment>& stamps) {
    std::set<std::string> hashOids;
    for (const TspManagment& stamp : stamps) hashOids.insert(stamp.GetTspHashOid());
    return hashOids;
  }

  const std::vector<TspManagment>& stamps_;
  const AsnObject<SignedContent> message_;
  ArchiveHasher hasher_;
  SignerInfo& stamped_;
};

/// The archive stamps of `signer` in the order in which they were made, and a check of their imprints.
struct ArchiveSequence {
  explicit ArchiveSequence(const SignerData& signer) {
    if (!signer.xades) {
      stamps = ArchiveStampsByTime(signer.attrs);
      hasImprint = [imprints = std::make_shared<CmsImprints>(signer, stamps)](size_t k) {
        return imprints->Matches(k);
      };
      return;
    }
    const std::vector<Bytes>& imprints = signer.xades->archiveImprints;
    Require(imprints.size() == signer.attrs.attrArchiveTimeStamps.size());
    stamps = StoredArchiveStamps(signer.attrs);
    hasImprint = [this, &imprints](size_t k) { return stamps[k].TspCompareHash(imprints[k]); };
  }
  ArchiveSequence(const ArchiveSequence&) = delete;
  ArchiveSequence& operator=(const ArchiveSequence&) = delete;

  std::vector<TspManagment> stamps;
  ImprintCheck hasImprint;
};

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
  const ArchiveSequence sequence(signer);
  CheckStampSequence(escStamp, sequence.stamps, signer.attrs, sequence.hasImprint);
}

bool ArchiveImprintsDiffer(const SignerData& signer) {
  if (signer.attrs.attrArchiveTimeStamps.empty()) return false;
  const IsolatedErrors isolated;
  try {
    const ArchiveSequence sequence(signer);
    for (size_t k = 0; k < sequence.stamps.size(); ++k) {
      if (!sequence.hasImprint(k)) return true;
    }
  } catch (const Failure&) {
    // Then nothing was found to differ.
  }
  return false;
}
