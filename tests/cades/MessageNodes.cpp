/*
 * Walks parsed DER trees by fixed child positions to reach a signer's unsigned attributes and the
 * contents of a time-stamp token, and joins encoded parts into the byte strings that the stamps
 * cover. Tests can hash these strings to get imprints that do not come from the library.
 */
#include "tests/cades/MessageNodes.h"

#include <algorithm>
#include <stdexcept>

namespace {

auto HasType(const std::string& type) {
  return [id = DerNode::Oid(type)](const DerNode& attribute) { return attribute.children.at(0) == id; };
}

}  // namespace

DerNode& AttributeOf(DerNode& signer, const std::string& type) {
  std::vector<DerNode>& attributes = signer.Child(kTag1).children;
  const auto found = std::ranges::find_if(attributes, HasType(type));
  if (found == attributes.end()) throw std::runtime_error("no attribute " + type);
  return *found;
}

size_t CountAttributes(ByteView message, const std::string& type) {
  DerNode node = DerNode::Parse(message);
  return std::ranges::count_if(SignerOf(node).Child(kTag1).children, HasType(type));
}

Bytes& TstInfoOf(DerNode& token) {
  return token.At({1, 0, 2, 1, 0}).content;
}

Bytes ImprintOf(DerNode token) {
  return DerNode::Parse(TstInfoOf(token)).At({2, 1}).content;
}

Bytes EscInput(DerNode signer) {
  Bytes input = signer.Child(kOctetsTag).content;
  // Order and framing both count: after the bare signature octets come the attributes in this
  // order, as the encodings of their type and value set without the outer SEQUENCE header.
  for (const char* type : {oid::kSignatureTimeStamp, oid::kCertificateRefs, oid::kRevocationRefs}) {
    for (const DerNode& part : AttributeOf(signer, type).children) Append(input, part.Encode());
  }
  return input;
}

Bytes ArchiveInput(DerNode message, DerNode signer, ByteView content, bool sorted) {
  DerNode& data = message.At({1, 0});
  const bool attached = data[2].children.size() == 2;
  Bytes input = Sequence({attached ? DerNode::Oid(oid::kData) : data.At({2, 0})}).Encode();
  Append(input, DerNode::Constructed(kTag0, {DerNode::Primitive(kOctetsTag, content)}).Encode());
  for (const DerNode& field : data.children) {
    // Re-encoded as plain SETs, without the context tags they have in the message.
    if (field.tag == kTag0 || field.tag == kTag1) Append(input, Set(field.children).Encode());
  }
  if (sorted) SortChildren(signer.Child(kTag1));
  Append(input, signer.Encode());
  return input;
}
