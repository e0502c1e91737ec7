// What an answer says about the signatures or certificates that it has checked.
#pragma once

#include <cstddef>
#include <string_view>

#include "asn1/AsnObject.h"

/// Whether a request about so many signatures or certificates gets an answer. There is a limit because each
/// takes network exchanges, and adds its own copy of the evidence.
constexpr bool IsAnswerable(size_t targets) {
  constexpr size_t kMaxTargets = 256;
  return targets != 0 && targets <= kMaxTargets;
}

/// Collects the target chains of an answer, and its overall status.
class Findings {
 public:
  /// `passed` counts towards the overall status.
  void Add(AsnObject<DVCSTargetEtcChain> chain, bool passed);
  /// For a failure that has no chain.
  void NoteFailure() { anyFailed_ = true; }
  size_t TargetCount() const { return Items(*chains_).size(); }

  /// Sets `certs` and `dvStatus`, which is "granted" only when there are targets and all of them passed.
  void MoveTo(DVCSCertInfo& answer);

 private:
  AsnObject<DVCSTargetEtcChains> chains_ = AsnObject<DVCSTargetEtcChains>::Create();
  bool anyFailed_ = false;
};

// ---- Filling a new token with a copy ----

void SetToken(DVCSCertEtcToken& token, const Certificate& cert);
void SetToken(DVCSCertEtcToken& token, const PKIStatusInfo& status);
/// A time stamp.
void SetToken(DVCSCertEtcToken& token, const ContentInfo& stamp);
void SetToken(DVCSCertEtcToken& token, const CertificateList& crl);
void SetToken(DVCSCertEtcToken& token, const OCSPResponse& response);

template <class Value>
void AppendToken(DVCSTargetEtcChain& chain, const Value& value) {
  SetToken(AppendNew(Ensure(chain.chain)), value);
}

/// Appends an extension, not critical, with this encoded value.
void AppendExtension(DVCSTargetEtcChain& chain, std::string_view type, ByteView value);
