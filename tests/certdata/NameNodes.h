// Names as trees of BER elements, including those that no well-behaved tool would write.
#pragma once

#include "base/Oids.h"
#include "tests/support/DerEditor.h"

namespace names {

using Nodes = std::vector<DerNode>;

enum Tag : uint8_t { kUtf8 = 12, kPrintable = 19, kTeletex = 20, kIa5 = 22, kUniversal = 28, kBmp = 30 };

inline constexpr char kPseudonym[] = "2.5.4.65";  // has no field in Cert_RDN

inline DerNode Text(uint8_t tag, std::string_view octets) {
  return DerNode::Primitive(tag, AsBytes(octets));
}

inline DerNode Sequence(Nodes children) {
  return DerNode::Constructed(0x30, std::move(children));
}

inline DerNode Attr(const char* type, std::string_view value, uint8_t tag = kUtf8) {
  return Sequence({DerNode::Oid(type), Text(tag, value)});
}

inline DerNode Cn(std::string_view value, uint8_t tag = kUtf8) {
  return Attr(oid::kCommonName, value, tag);
}

inline DerNode Org(std::string_view value, uint8_t tag = kUtf8) {
  return Attr(oid::kOrganization, value, tag);
}

inline DerNode Unit(std::string_view value, uint8_t tag = kUtf8) {
  return Attr(oid::kOrganizationalUnit, value, tag);
}

inline DerNode Rdn(Nodes attributes) {
  return DerNode::Constructed(0x31, std::move(attributes));
}

/// A Name of RDNs, where an attribute stands for an RDN that has only it.
inline DerNode Dn(Nodes parts) {
  for (DerNode& part : parts) {
    if (part.tag != 0x31) part = Rdn({part});
  }
  return Sequence(std::move(parts));
}

// The alternatives of GeneralName.

inline DerNode Email(std::string_view address) {
  return Text(0x81, address);
}

inline DerNode Dns(std::string_view host) {
  return Text(0x82, host);
}

inline DerNode Directory(Nodes parts) {
  return DerNode::Constructed(0xA4, {Dn(std::move(parts))});
}

inline DerNode Uri(std::string_view uri) {
  return Text(0x86, uri);
}

inline DerNode Ip(const Bytes& octets) {
  return DerNode::Primitive(0x87, octets);
}

inline DerNode RegisteredId() {
  return Text(0x88, "\x2A\x03");
}

}  // namespace names
