// The framing of BER (X.690 8.1) in memory: for getting at the exact bytes of an element, such as the signed
// part of a certificate, and for writing the frame around bytes that are already encoded.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "base/Bytes.h"

namespace ber {

/// The first identifier octet. All tag numbers above 30 look alike here; no format of ours has one.
using Tag = uint8_t;

inline constexpr Tag kConstructed = 0x20;

inline constexpr Tag kBoolean = 0x01;
inline constexpr Tag kInteger = 0x02;
inline constexpr Tag kBitString = 0x03;
inline constexpr Tag kOctetString = 0x04;
inline constexpr Tag kNull = 0x05;
inline constexpr Tag kOid = 0x06;
inline constexpr Tag kEnumerated = 0x0A;
inline constexpr Tag kSequence = 0x30;
inline constexpr Tag kSet = 0x31;

/// [number], constructed.
constexpr Tag Context(uint8_t number) {
  return 0xA0 | number;
}

/// [number], primitive.
constexpr Tag ContextPrimitive(uint8_t number) {
  return 0x80 | number;
}

/// Closes an element of indefinite length.
inline constexpr uint8_t kEndOfContents[] = {0x00, 0x00};

/// The encoding of NULL.
inline constexpr uint8_t kNullElement[] = {kNull, 0x00};

/// Input that is nested deeper is malformed. Leaves room for some fifty levels of counter-signatures.
inline constexpr size_t kMaxDepth = 256;

enum class Status { Complete, Incomplete, Malformed };

// ---- Reading ----

struct Header {
  Status status = Status::Incomplete;  ///< The other members hold only when Complete.
  Tag tag = 0;
  std::optional<uint64_t> length;  ///< Of the content; nothing when indefinite.
  size_t size = 0;                 ///< Of the identifier and length octets.

  bool IsConstructed() const { return (tag & kConstructed) != 0; }
  bool IsEndOfContents() const { return tag == 0; }
};

/// The header at the start of `bytes`. The content need not follow.
Header ReadHeader(ByteView bytes);

struct Extent {
  Status status;
  size_t size = 0;  ///< Of the whole element, when Complete.
};

/// Checks the framing of the element at the start of `bytes`, and of everything nested in it, and that no
/// INTEGER or ENUMERATED in it is empty, nor any BOOLEAN longer or shorter than one octet.
Extent MeasureElement(ByteView bytes);

/// One element; its views point into the bytes it was read from.
struct Element {
  Tag tag;
  ByteView encoding;  ///< From the tag to the end.
  ByteView content;   ///< Without the header and any end-of-contents octets.
};

/// The element at the start of `bytes`, if it is whole. The content of a definite length is not looked into.
std::optional<Element> ReadElement(ByteView bytes);

/// The elements inside the constructed element at the start of `bytes`; none when that is not whole and
/// well-formed. The signed part of a certificate is `Children(der).at(0).encoding`.
std::vector<Element> Children(ByteView bytes);

// ---- Writing ----

/// The DER header for content of this length.
Bytes WriteHeader(Tag tag, uint64_t length);

/// The header of a constructed element that kEndOfContents will close.
Bytes WriteIndefiniteHeader(Tag tag);

/// One element of definite length whose content is `parts`, one after the other.
Bytes WriteElement(Tag tag, std::initializer_list<ByteView> parts);
Bytes WriteElement(Tag tag, ByteView content);

/// A SET OF, possibly under another tag, with the encoded `elements` in DER's order.
Bytes WriteSetOf(Tag tag, std::vector<ByteView> elements);

/// A copy of an encoded element under another tag, as between [0] IMPLICIT and SET OF. Empty stays empty.
Bytes Retagged(Tag tag, ByteView element);

}  // namespace ber
