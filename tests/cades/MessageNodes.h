// Finding and building the parts of an advanced signature, without the library's own ASN.1.
#pragma once

#include <optional>

#include "tests/support/SignedNodes.h"

inline constexpr uint8_t kTag0 = 0xA0;
inline constexpr uint8_t kTag1 = 0xA1;

/// An unsigned attribute of the signer itself, not of a token inside it; the first of its type.
DerNode& AttributeOf(DerNode& signer, const std::string& type);
inline DerNode& ValueOf(DerNode& signer, const std::string& type) {
  return AttributeOf(signer, type).At({1, 0});
}
size_t CountAttributes(ByteView message, const std::string& type);

/// The octets of a token's TSTInfo, and the hash in it.
Bytes& TstInfoOf(DerNode& token);
Bytes ImprintOf(DerNode token);

/// What the ES-C time stamp of this signer must cover.
Bytes EscInput(DerNode signer);
/// What an archive time stamp covers when `signer` stands in `message`: with its unsigned attributes in DER's
/// order, or in the order in which they are stored.
Bytes ArchiveInput(DerNode message, DerNode signer, ByteView content, bool sorted = true);
