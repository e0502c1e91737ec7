// A tree of BER elements, for making odd and hostile messages. It shares no code with the library's readers.
//
//   DerNode message = DerNode::Parse(signature);
//   message.At({1, 0, -1, 0}).Remove(-1);  // the last field of the first SignerInfo
//   Verify(message.Encode());
//
// Everything here raises when it can't do what is asked.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/Bytes.h"

struct DerNode {
  /// The first element of `ber`. Each node remembers whether its length was indefinite.
  static DerNode Parse(ByteView ber);
  static DerNode Primitive(uint8_t tag, ByteView content);
  static DerNode Constructed(uint8_t tag, std::vector<DerNode> children);
  static DerNode Oid(const std::string& dotted);
  /// Bytes that are written as they are, well-formed or not.
  static DerNode Raw(ByteView bytes);

  /// Lengths are computed anew; nothing is sorted.
  Bytes Encode() const;

  /// A negative index counts from the end, here and below.
  DerNode& operator[](int index);
  DerNode& At(std::initializer_list<int> path);
  /// The first child with this tag.
  DerNode& Child(uint8_t childTag);
  /// The first node, at any depth, whose first child is this identifier: an attribute, an extension, an
  /// algorithm.
  DerNode& WithOid(const std::string& dotted);
  bool HasOid(const std::string& dotted);

  /// Before the child at `index`, or at the end when that is their count.
  void Insert(int index, DerNode child);
  DerNode Remove(int index);
  /// Takes out the node that WithOid gives.
  DerNode RemoveWithOid(const std::string& dotted);

  /// Sets the form of the length here and in `levels` levels below; -1 for all.
  void SetIndefinite(bool value, int levels = -1);
  /// Turns a primitive string into a constructed one with OCTET STRINGs of this size.
  void Segment(size_t segmentSize);
  /// The content of a string, primitive or constructed.
  Bytes Octets() const;

  bool IsConstructed() const { return (tag & 0x20) != 0; }
  bool operator==(const DerNode&) const = default;

  uint8_t tag = 0;
  Bytes content;                  ///< Of a primitive node.
  std::vector<DerNode> children;  ///< Of a constructed one.
  bool indefinite = false;
  bool raw = false;
};
