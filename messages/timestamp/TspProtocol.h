// What the client and the responder of RFC 3161 share.
#pragma once

#include <cstdint>

#include "asn1/AsnObject.h"

/// Of both the request and the TSTInfo.
inline constexpr long kTspVersion = 1;

/// Whether the response should hold a token.
inline bool IsGranted(const PKIStatusInfo& info) {
  return info.status == PKIStatus_granted || info.status == PKIStatus_grantedWithMods;
}

/// 0 for null.
uint64_t AccuracyInMicroseconds(const Accuracy* accuracy);

/// Leaves out the parts that are 0.
AsnObject<Accuracy> MakeAccuracy(uint64_t microseconds);
