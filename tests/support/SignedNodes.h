// Finding and building the parts of a signed message or a time-stamp token, without the library's own ASN.1.
#pragma once

#include <algorithm>

#include "base/Oids.h"
#include "tests/support/DerEditor.h"

inline constexpr uint8_t kOctetsTag = 0x04;
// Members of a SignedData, and of a SignerInfo.
inline constexpr uint8_t kCertificates = 0xA0, kCrls = 0xA1;
inline constexpr uint8_t kSignedAttrs = 0xA0, kUnsignedAttrs = 0xA1;

inline DerNode Sequence(std::vector<DerNode> children) {
  return DerNode::Constructed(0x30, std::move(children));
}

inline DerNode Set(std::vector<DerNode> children) {
  return DerNode::Constructed(0x31, std::move(children));
}

inline DerNode AttributeNode(const std::string& type, DerNode value) {
  return Sequence({DerNode::Oid(type), Set({std::move(value)})});
}

/// Into the order of a SET OF in DER.
inline void SortChildren(DerNode& set) {
  std::ranges::sort(set.children, {}, &DerNode::Encode);
}

inline DerNode& DataOf(DerNode& message) {
  return message.At({1, 0});
}

inline DerNode& ContentOf(DerNode& message) {
  return DataOf(message).At({2, 1, 0});
}

/// The first SignerInfo.
inline DerNode& SignerOf(DerNode& message) {
  return DataOf(message).At({-1, 0});
}

inline Bytes& SignatureOf(DerNode& signerInfo) {
  return signerInfo.Child(kOctetsTag).content;
}

inline void AddUnsigned(DerNode& signerInfo, const std::string& type, std::vector<DerNode> values) {
  if (signerInfo[-1].tag != kUnsignedAttrs)
    signerInfo.children.push_back(DerNode::Constructed(kUnsignedAttrs, {}));
  signerInfo[-1].children.push_back(Sequence({DerNode::Oid(type), Set(std::move(values))}));
}
