/*
 * C entry points that upgrade one signer of an encoded message or make an archive time stamp. The
 * three upgrade functions differ only in the UpgradeKind they pass to ExportUpgrade, which decodes
 * the message, runs the chosen AdvancedEDS operation on it and hands out the new encoding; the
 * input bytes are not changed.
 */
#include "messages/cades/AdvancedEDS.h"
#include "messages/cades/archive/ArchiveTSForEDS.h"
#include "messages/cms/SignedMessage.h"
#include "runtime/ExportGuard.h"
#include "zorv/cades.h"

namespace {

struct UpgradeKind {
  const char* exportName;
  bool (AdvancedEDS::*operation)();
  // Read only by AdvancedSignature; for TimeStampingSignature the value has no effect.
  TsaProofs placement = TsaProofs::InToken;
};

int ExportUpgrade(const UpgradeKind& kind, const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                  const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen) {
  return GuardExport(kind.exportName, Error::UpgradeFailed, [&] {
    Require(message && messageLen > 0 && !Common::isStrNullOrEmptyW(serviceUrl) && out && outLen,
            Error::BadArgument);
    const AsnObject<SignedContent> decoded = DecodeSignedMessage({message, messageLen});
    AdvancedEDS upgrade(*decoded, serviceUrl, signerIndex, kind.placement);
    // No error code is given here because the operation has already recorded its own reason. The
    // outputs are written only once it has succeeded.
    Require((upgrade.*kind.operation)());
    HandOut(upgrade.GetAdvancedResult(), *out, *outLen);
  });
}

}  // namespace

int AddSignatureTimeStamp(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                          const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen) {
  return ExportUpgrade({__func__, &AdvancedEDS::TimeStampingSignature}, message, messageLen, signerIndex,
                       serviceUrl, out, outLen);
}

int UpgradeSignedToAdvanced(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                            const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen) {
  return ExportUpgrade({__func__, &AdvancedEDS::AdvancedSignature}, message, messageLen, signerIndex,
                       serviceUrl, out, outLen);
}

int UpgradeSignedToAdvanced13(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                              const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen) {
  return ExportUpgrade({__func__, &AdvancedEDS::AdvancedSignature, TsaProofs::InSignature}, message,
                       messageLen, signerIndex, serviceUrl, out, outLen);
}

int TimeStampingForArchiveOfSignature(const ArchiveTsParams* params, FILETIME* expiry) {
  return GuardExport(__func__, Error::ArchiveFailed, [&] {
    // `*expiry` is assigned only after the archiving call returns, so a failure there keeps the
    // caller's value.
    Require(params && expiry, Error::BadArgument);
    *expiry = ArchiveTSForEDS(*params).ArchivalTimeStampingSignature();
  });
}
