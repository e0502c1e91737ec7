// Reading the results of the thread's verification.
#include "base/Oids.h"
#include "messages/cms/Attributes.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/verify/VerifierSlot.h"
#include "runtime/ExportGuard.h"
#include "zorv/verification.h"

namespace {

// For the exports that return no code: the error record is where their caller learns the reasons.
constexpr ExportProtocol kKeepingReasons = {.keepsRecord = true};

// Each call judges again and replaces the whole verdict, including the chain and online evidence
// that the other exports read afterwards. Before the first call those exports see only what the
// signature itself carries.
OperationResult& JudgedResult(uint32_t n) {
  OperationResult& result = CurrentVerifier().GetResult(n);
  result.VerifyCertificate();
  return result;
}

// A slot that holds no token raises BadArgument.
TspManagment StampOf(const OperationResult& result, uint32_t slot) {
  const ContentInfo* token = result.Signer().attrs.StampAt(slot);
  Require(token, Error::BadArgument);
  return TspManagment(*token);
}

// Null when the token has no signer as well as when that signer has no unsigned attributes. The
// result is not owned, so the stamp has to outlive its use.
const UnsignedAttributes* UnsignedAttributesOf(const TspManagment& stamp) {
  const SignerInfo* signer = stamp.GetSignerInfo();
  return signer ? signer->unsignedAttrs : nullptr;
}

// Adds up the values of every matching attribute, so proofs spread over several attributes all
// count.
Evidence RevocationProofsOf(const TspManagment& stamp) {
  Evidence evidence;
  for (const Attribute* attribute : FindAttributes(UnsignedAttributesOf(stamp), oid::kRevocationValues))
    evidence.Add(DecodeFirstValue<RevocationValues>(*attribute).get());
  return evidence;
}

CertList CertificatesOf(const TspManagment& stamp) {
  return ParseCertificates(
      DecodeAttribute<CertificateValues>(UnsignedAttributesOf(stamp), oid::kCertificateValues).get());
}

/// The whole of an export that validates `der` with the options that `optionsFor(result n)` gives.
template <class Options>
int ExportChain(const char* name, const uint8_t* der, int length, int n, CertificateChain** chain,
                Options&& optionsFor) {
  // The name is passed in because __func__ would give that of this lambda, not of the export.
  return GuardExport(name, Error::ChainUnavailable, [&] {
    // The sign is tested before the cast to size_t below, which would turn a length of -1 into a
    // huge one.
    Require(der && length > 0 && chain, Error::BadArgument);
    const OperationResult& result = CurrentVerifier(Error::BadArgument).GetResult(static_cast<uint32_t>(n));
    const CertPtr cert =
        ParsedCert::ParseOrFail({der, static_cast<size_t>(length)}, Error::BadTargetCertData);
    *chain = FormatCertificateChain(Common::GetCertificateChain(cert, optionsFor(result))).release();
  });
}

}  // namespace

void GetVerifyEdsResult(uint32_t n, SignInfo* info) {
  GuardExport(__func__, kKeepingReasons, [&] {
    // With a null `info` nothing is verified either, and the last verdict stays.
    if (info) JudgedResult(n).SetSignInfo(*info);
  });
}

void GetVerifyEdsResultAndDeathTime(uint32_t n, SignInfo* info, FILETIME* deathTime) {
  GuardExport(__func__, kKeepingReasons, [&] {
    if (!info || !deathTime) return;
    const OperationResult& result = JudgedResult(n);
    // Computed before `info` is filled, and stored after it: a raise in either step leaves both
    // outputs as they were.
    const FILETIME end = result.GetDeathTime();
    result.SetSignInfo(*info);
    *deathTime = end;
  });
}

void GetSignerCertChain(uint32_t n, CertificateChain** chain) {
  GuardExport(__func__, kKeepingReasons, [&] {
    // Takes the result without judging it again, so this is the chain of the last verdict if there
    // is one.
    if (chain) *chain = CurrentVerifier().GetResult(n).GetCertChain().release();
  });
}

// A signature without stamps is no failure: `*info` is then set to null.
int GetSignatureTspInfo(uint32_t n, SignTspInfo** info) {
  return GuardExport(__func__, Error::TimeStampInfoFailed, [&] {
    Require(info, Error::BadArgument);
    *info = CurrentVerifier().GetResult(n).GetSignTspInfo().release();
  });
}

void FreeSignTspInfo(SignTspInfo** info) {
  FreeExport(__func__, info);
}

int GetCertProofInfo(const uint8_t* cert, uint32_t certLength, uint32_t n, CertProofInfo** info) {
  return GuardExport(__func__, Error::RevocationInfoFailed, [&] {
    Require(cert && info, Error::BadArgument);
    // The proofs come from the last verdict's online evidence, or from the carried values if no
    // online check was made.
    const OperationResult& result = CurrentVerifier().GetResult(n);
    const CertPtr parsed = ParsedCert::ParseOrFail({cert, certLength}, Error::BadCertificateData);
    *info = result.GetCertProofInfo(*parsed).release();
  });
}

int GetTspCertProofInfo(const uint8_t* cert, uint32_t certLength, uint32_t n, uint32_t slot,
                        CertProofInfo** info) {
  // A certificate that does not decode is the one failure without the generic code.
  return GuardExport(__func__, Error::None, [&] {
    FailingWith(Error::RevocationInfoFailed, [&] { Require(cert && info, Error::BadArgument); });
    const CertPtr parsed = ParsedCert::ParseOrFail({cert, certLength}, Error::BadCertificateData);
    // The record is handed out before `n` and `slot` are looked up. When either lookup raises,
    // `*info` already holds a record without proofs, which the caller has to free with
    // FreeCertProofInfo.
    FailingWith(Error::RevocationInfoFailed, [&] {
      *info = NewCertProofInfo(*parsed).release();
      const OperationResult& result = CurrentVerifier(Error::BadArgument).GetResult(n);
      RevocationProofsOf(StampOf(result, slot)).DescribeProofs(*parsed, **info);
    });
  });
}

void FreeCertProofInfo(CertProofInfo** info) {
  FreeExport(__func__, info);
}

int GetCertificateChainWithAdvancedData(const uint8_t* der, int length, FILETIME time, int n,
                                        CertificateChain** chain) {
  // The candidates include the online chain only if this result was judged online before.
  return ExportChain(__func__, der, length, n, chain, [&](const OperationResult& result) {
    return ChainOptions{.extraCerts = result.KnownCertificates(), .time = time, .checkCrl = true};
  });
}

int GetTSPCertificateChainWithAdvancedData(const uint8_t* der, int length, FILETIME time, int n,
                                           uint32_t slot, CertificateChain** chain) {
  // The stamp is looked up only after the certificate has parsed, so a bad certificate is reported
  // ahead of an empty slot.
  return ExportChain(__func__, der, length, n, chain, [&](const OperationResult& result) {
    return ChainOptions{.extraCerts = CertificatesOf(StampOf(result, slot)), .time = time};
  });
}
