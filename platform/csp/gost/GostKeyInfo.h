// GOST R 34.10-2001 public keys as certificates carry them (RFC 4491 2.3.2).
#pragma once

#include "platform/csp/gost/GostKey.h"

namespace csp {

/// From a DER SubjectPublicKeyInfo. Nothing for another algorithm, an unknown parameter set, or a point
/// that is not on the curve.
std::optional<GostPublicKey> DecodeGostPublicKeyInfo(ByteView der);

/// The DER SubjectPublicKeyInfo, which names the key's parameter set and that of the hash function.
Bytes EncodeGostPublicKeyInfo(const GostPublicKey& key);

}  // namespace csp
