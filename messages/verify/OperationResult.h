#pragma once

#include <optional>
#include <string>

#include "messages/verify/Evidence.h"
#include "messages/verify/SignerData.h"
#include "validation/path/CertChain.h"
#include "validation/path/ChainRecord.h"
#include "zorv/qualified.h"
#include "zorv/verification.h"

/// Neither releases the record itself.
void FreeResourse(SignInfo& info);
void FreeResourse(SignTspInfo& info);

/// The outcome for one signer or counter-signer. A signature is good only when SignatureValid() holds and,
/// after VerifyCertificate, CertificateValid() does too.
class OperationResult {
 public:
  /// `certSignatureOk`: the signature on the signer's certificate verified with its issuer's key.
  /// `uncheckable`: why the signature value, or the signature on the signer's certificate, could not be
  /// checked at all (UncheckableSignature), which VerifyCertificate records first.
  OperationResult(SignerData signer, bool signatureValid, bool certSignatureOk,
                  Error uncheckable = Error::None);

  const SignerData& Signer() const { return signer_; }
  bool SignatureValid() const { return signatureValid_; }
  /// Why the signature value, or the one on the signer's certificate, could not be checked at all;
  /// Error::None when it could.
  Error Uncheckable() const { return uncheckable_; }
  bool IsAdvanced() const { return signer_.attrs.DetectIsAdvanced(); }

  /// Computes the certificate verdict anew: from its own proofs for an advanced signature, otherwise online.
  /// The reasons of a negative verdict go to the error record.
  void VerifyCertificate();
  /// For the signer of a time-stamp token: whether the token's proofs for its certificate hold at `moment`,
  /// and reach `stampedAt`, the token's own time.
  bool VerifyTspAdvansed(FILETIME moment, std::optional<FILETIME> stampedAt) const;

  // ---- As the last VerifyCertificate left them ----

  bool CertificateValid() const { return verdict_.certificateValid; }
  bool TimeFromTimeStamp() const { return verdict_.trustedTime.has_value(); }
  /// The time of a stamp that passed; otherwise the signer's own claim, or 0.
  FILETIME Time() const { return verdict_.trustedTime.value_or(signer_.signingTime); }
  CertQualifiedStatus QualifiedStatus() const { return verdict_.qualifiedStatus; }
  /// What the online check used or, without one, the certificate and revocation values that the signature
  /// carries. Never a mixture.
  Evidence GetEvidence() const;
  /// Candidates for an issuer search: the certificate values, then the chain of the online check.
  CertList KnownCertificates() const;

  // ---- Descriptions ----

  /// Leaves the pointers alone for which there is nothing, and all of `info` when it raises.
  void SetSignInfo(SignInfo& info) const;
  /// Null without a time stamp.
  RecordPtr<SignTspInfo> GetSignTspInfo() const;
  /// What GetEvidence holds for `cert`.
  RecordPtr<CertProofInfo> GetCertProofInfo(const ParsedCert& cert) const;
  /// The chain of the last verdict; without one it is built now, with the CRL check.
  RecordPtr<CertificateChain> GetCertChain();
  /// When the signature can no longer be verified; 0 when that is not known.
  FILETIME GetDeathTime() const;
  std::wstring GetSignType() const;

 private:
  struct Verdict {
    bool certificateValid = false;
    std::optional<FILETIME> trustedTime;
    CertChain chain;
    std::optional<Evidence> onlineEvidence;
    CertQualifiedStatus qualifiedStatus = {0, ZORV_ACCREDITATION_UNKNOWN};
  };

  /// An unsigned attribute that did not decode is a proof that failed.
  bool CheckAttributesRead() const;
  /// Archive stamps of a signer that is not advanced are recorded as not matching where an imprint was
  /// computed and differs, otherwise as not checked.
  void ReportUncoveredArchiveStamps() const;
  bool CheckCertValidity();
  bool CheckSignatureTimeStamp();
  bool CheckChainNow(Evidence& evidence);
  bool CheckSigningCertificate() const;

  SignerData signer_;
  bool signatureValid_;
  bool certSignatureOk_;
  Error uncheckable_;
  Verdict verdict_;
};
