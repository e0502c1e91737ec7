/*
 * Extends an advanced signature by one archive time stamp, in steps that leave their results in
 * members for the next. The source is verified and copied to message_, the last stamp (the ES-C
 * stamp when there is no archive stamp) is upgraded with its proofs, and the signer thus changed
 * is hashed and stamped. Since signer_ points into message_, changes to the signer show up in
 * GetResult. The output is written last, so a failure in an earlier step leaves it untouched.
 */
#include "messages/cades/archive/ArchiveTSForEDS.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "messages/cades/archive/ArchiveHash.h"
#include "messages/cades/archive/ArchiveStamps.h"
#include "messages/cades/checks/StampChecks.h"
#include "messages/cades/proofs/CoveringStamp.h"
#include "messages/cades/proofs/ProofCollector.h"
#include "messages/cms/Attributes.h"
#include "messages/sign/AttachContent.h"
#include "runtime/files/InputFile.h"
#include "runtime/files/Paths.h"

namespace {

/// Also for files that do not exist yet.
bool NameOneFile(const wchar_t* a, const wchar_t* b) {
  const auto resolved = [](const wchar_t* path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(NativePath(path)));
  };
  return IsSameFile(a, b) || resolved(a) == resolved(b);
}

bool HasAllNames(const ArchiveTsParams& params) {
  return std::ranges::none_of(
             std::array{params.signatureFile, params.contentFile, params.serviceUrl, params.outputFile},
             Common::isStrNullOrEmptyW) &&
         !(params.detached && Common::isStrNullOrEmptyW(params.dataFile));
}

// Either way the output may be the signature file itself, which has been read in full by the time
// the result is written. The content file of an attached signature is still needed while the
// output is made, so those two must differ.
bool OverwritesAnInput(const ArchiveTsParams& params) {
  if (params.detached) return IsSameFile(params.outputFile, params.dataFile);
  return IsSameFile(params.contentFile, params.signatureFile) ||
         NameOneFile(params.contentFile, params.outputFile);
}

void FeedFile(VerifyEDS& verifier, const wchar_t* path) {
  Require(
      StreamFile(path, FileForm::Raw, [&](ByteView piece) { Require(verifier.VerifyUpdate(piece, false)); }));
  // The callback of StreamFile cannot tell which piece is the last, so an empty one closes the
  // input, also for an empty file.
  Require(verifier.VerifyUpdate({}, true));
}

}  // namespace

// ContentFileName() reads params_, which must therefore be declared before verifier_.
ArchiveTSForEDS::ArchiveTSForEDS(const ArchiveTsParams& params)
    : params_(params), verifier_(/*extractContent=*/true, ContentFileName(), params.detached) {
  Require(HasAllNames(params) && !OverwritesAnInput(params), Error::BadArgument);
}

FILETIME ArchiveTSForEDS::ArchivalTimeStampingSignature() {
  const AutoLogger trace(__func__);
  FailingWith(Error::SourceSignatureCheckFailed, [&] { VerifyEDSAndSeparateData(); });
  Require(params_.signerIndex < verifier_.ResultCount());
  FailingWith(Error::SourceSignatureCheckFailed, [&] { RequireValidAdvancedSigner(); });
  FailingWith(Error::LastStampUndefined, [&] { FindLastTimeStamp(); });
  const auto upgraded = FailingWith(Error::LastStampProofsFailed, [&] { return UpgradeLastTimeStamp(); });
  // Must come before the hash, which covers the last stamp with its new proofs.
  FailingWith(Error::LastStampReplaceFailed, [&] { ReplaceLastTimeStamp(*upgraded); });
  const Bytes hash =
      FailingWith(Error::ArchiveHashFailed, [&] { return CalculateHashForArchiveTimeStamp(); });
  const FILETIME expiry =
      FailingWith(Error::ArchiveStampAddFailed, [&] { return CreateArchivalTSAddToSignature(hash); });
  if (params_.detached) {
    Require(Common::WriteDataToFile(params_.outputFile, GetResult()));
  } else {
    ConvertContext();
  }
  return expiry;
}

void ArchiveTSForEDS::VerifyEDSAndSeparateData() {
  Require(verifier_.InitOutPutParam());
  verifier_.TakeSignatureAlone();
  FeedFile(verifier_, params_.signatureFile);
  if (params_.detached) FeedFile(verifier_, params_.dataFile);
  Require(verifier_.VerifySignature());
  // Changes go into a copy; verifier_ keeps the message as read, for the attributes and for the
  // hash.
  message_ = verifier_.Message().Copy();
}

void ArchiveTSForEDS::RequireValidAdvancedSigner() {
  signer_ = &SignerAt(message_->signedData.value, params_.signerIndex);
  hashOid_ = OidText(signer_->digestAlgorithm.algorithm);
  OperationResult& result = verifier_.GetSignerResult(params_.signerIndex);
  Require(result.IsAdvanced(), Error::SignatureNotAdvanced);
  result.VerifyCertificate();
  Require(result.SignatureValid() && result.CertificateValid(), Error::SignatureInvalid);
}

void ArchiveTSForEDS::FindLastTimeStamp() {
  const AdvancedAttribStruct& attrs = verifier_.GetSignerResult(params_.signerIndex).Signer().attrs;
  escStamp_ = TspManagment(*attrs.attrEscTimeStamp);
  archiveStamps_ = ArchiveStampsByTime(attrs);
}

AsnObject<ContentInfo> ArchiveTSForEDS::UpgradeLastTimeStamp() {
  // A verifier wants them to reach the stamp's time, as those of the signature stamp do.
  const ProofCollector collector(LastStamp().GetTspTime(), CarriedCrls(message_->signedData.value, *signer_));
  lastStampProofs_ = collector.GetTimeStampAdvancedAttr(LastStamp(), EndCertRef::Omitted);
  return UpgradeTimeStamp(LastStamp(), lastStampProofs_, hashOid_);
}

// The archive attribute is made anew, exactly as a verifier will make it for the new stamp's imprint.
void ArchiveTSForEDS::ReplaceLastTimeStamp(const ContentInfo& upgraded) {
  RemoveAttributes(signer_->unsignedAttrs, oid::kArchiveTimeStamp);
  if (archiveStamps_.empty()) {
    // Only the token in the signer changes here. escStamp_ stays as it was read, so
    // RequireLastStampHoldsAt takes the ES-C stamp from the signer again.
    Attribute* verified = FindAttributes(signer_->unsignedAttrs, oid::kEscTimeStamp).back();
    SetAny(Items(verified->attrValues).front(), upgraded);
    return;
  }
  // With stamps A and B, the attribute is rebuilt from A and the upgraded B, added in order of
  // time. CmsImprints adds them in the same way, so both hash the same bytes.
  archiveStamps_.back() = TspManagment(upgraded);
  for (const TspManagment& stamp : archiveStamps_) AddArchiveStamp(*signer_, stamp.GetTokenDer());
}

// The certificates and CRLs come from the message as read, but the signer from message_, already
// with the upgraded stamp.
Bytes ArchiveTSForEDS::CalculateHashForArchiveTimeStamp() const {
  // A detached result is hashed as it stands, even if the input had content of its own.
  const SignedMessage& input = verifier_.Message();
  const AsnObject<SignedContent> hashed = params_.detached ? input.Copy() : input.CopyForHashing();
  return ArchiveHasher(hashed->signedData.value, ContentSource::OfDataFile(ContentFileName()), {hashOid_})
      .CalculateHashForArchiveTimeStamp(*signer_, hashOid_);
}

FILETIME ArchiveTSForEDS::CreateArchivalTSAddToSignature(ByteView hash) {
  const auto takeStamp = [&] {
    TspManagment stamp;
    Require(stamp.CreateTimeStamp(params_.serviceUrl, hashOid_, hash));
    return stamp;
  };
  // Only their times tell the order of archive stamps, so a new one is later than the last. It may share the
  // second of the ES-C stamp.
  const std::optional<FILETIME> last = LastStamp().GetTspTime();
  // After an archive stamp of 12:00:00 the bound is 12:00:01; after an ES-C stamp of 12:00:00 it
  // is that same time. When the last stamp has no time, there is no bound.
  const std::optional<FILETIME> earliest = archiveStamps_.empty() || !last ? last : AddSeconds(*last, 1);
  const TspManagment stamp = TakeCoveringStamp(takeStamp, lastStampProofs_, earliest);
  RequireLastStampHoldsAt(stamp.GetTspTime().value());
  AddArchiveStamp(*signer_, stamp.GetTokenDer());
  return stamp.GetTspCert()->NotAfter().value();
}

// The result may replace the only copy of a valid signature, so it gets the check that a verifier will make.
void ArchiveTSForEDS::RequireLastStampHoldsAt(FILETIME time) const {
  const TspManagment escStamp(*AttributesAsRead(*signer_).attrEscTimeStamp);
  // The time is that of the new stamp, the moment as of which CheckStampSequence checks each
  // covered stamp.
  CheckTSPItSelf(archiveStamps_.empty() ? escStamp : archiveStamps_.back(), time);
}

Bytes ArchiveTSForEDS::GetResult() const {
  return EncodeOrFail(*message_);
}

void ArchiveTSForEDS::ConvertContext() const {
  FailingWith(Error::ConvertFailed,
              [&] { AttachContentFile(GetResult(), params_.contentFile, params_.outputFile); });
}
