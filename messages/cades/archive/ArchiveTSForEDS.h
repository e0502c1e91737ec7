#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messages/cades/proofs/ProofSet.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/verify/VerifyEDS.h"
#include "zorv/cades.h"

/// Adds one archive time stamp to a signature file, as zorv/cades.h describes. Everything here raises.
class ArchiveTSForEDS {
 public:
  /// `params` and its texts outlive the object. Raises Error::BadArgument for a name that is missing, and for
  /// one that would have an input overwritten.
  explicit ArchiveTSForEDS(const ArchiveTsParams& params);

  /// Call once. Gives the end of the new stamp's certificate.
  FILETIME ArchivalTimeStampingSignature();
  /// Afterwards, the DER of the result without its content.
  Bytes GetResult() const;

 private:
  void VerifyEDSAndSeparateData();
  void RequireValidAdvancedSigner();
  void FindLastTimeStamp();
  AsnObject<ContentInfo> UpgradeLastTimeStamp();
  void ReplaceLastTimeStamp(const ContentInfo& upgraded);
  Bytes CalculateHashForArchiveTimeStamp() const;
  FILETIME CreateArchivalTSAddToSignature(ByteView hash);
  void RequireLastStampHoldsAt(FILETIME time) const;
  void ConvertContext() const;

  const wchar_t* ContentFileName() const { return params_.detached ? params_.dataFile : params_.contentFile; }
  const TspManagment& LastStamp() const { return archiveStamps_.empty() ? escStamp_ : archiveStamps_.back(); }

  const ArchiveTsParams& params_;
  VerifyEDS verifier_;
  /// The detached form that is changed and written out, and the signer in it.
  AsnObject<SignedContent> message_;
  SignerInfo* signer_ = nullptr;
  std::string hashOid_;
  TspManagment escStamp_;
  /// The earliest first.
  std::vector<TspManagment> archiveStamps_;
  ProofSet lastStampProofs_;
};
