/*
 * Parses BER headers, measures nested elements and writes the frames around encoded content,
 * holding no state between calls. Reading rests on ReadHeader: Measure and MeasureChildren call
 * each other to find where an element ends, and ReadElement and Children turn the result into
 * views of the caller's bytes. Incomplete means that the bytes ran out, Malformed that a rule was
 * broken. The element writers share WriteParts, which sums the sizes first because a definite
 * length stands before its content.
 */
#include "asn1/ber/Tlv.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace ber {
namespace {

constexpr uint8_t kTagNumberMask = 0x1F;
constexpr uint8_t kMoreTagOctets = 0x80;
// The first octet and four more with seven bits of the number each, so tag numbers end at 2^28 -
// 1. A fifth octet that announces another one is malformed.
constexpr size_t kMaxIdentifierSize = 5;
constexpr uint8_t kLongForm = 0x80;
constexpr uint8_t kIndefiniteLength = 0x80;
constexpr uint8_t kReservedLength = 0xFF;
// Keeps sums of a length and an offset from wrapping.
constexpr uint64_t kMaxLength = INT64_MAX;

// Both readers go on from header.size and advance it.
Status ReadIdentifier(ByteView bytes, Header& header) {
  if (bytes.empty()) return Status::Incomplete;
  header.tag = bytes[header.size++];
  // Five set low bits mean that the number follows in further octets, each with its top bit set
  // while more come. They are checked and counted, but header.tag keeps the first octet alone. 1F
  // 1F is number 31; 1F 1E is refused because 30 fits into one octet, and 1F 80 because it starts
  // with a zero digit.
  for (bool more = (header.tag & kTagNumberMask) == kTagNumberMask; more;) {
    if (header.size == kMaxIdentifierSize) return Status::Malformed;
    if (header.size == bytes.size()) return Status::Incomplete;
    const uint8_t octet = bytes[header.size++];
    // X.690 8.1.2: a number has one form only, or this reader and the generated decoders would see different
    // tags.
    if (header.size == 2 && (octet < kTagNumberMask || octet == kMoreTagOctets)) return Status::Malformed;
    more = (octet & kMoreTagOctets) != 0;
  }
  return Status::Complete;
}

Status ReadLength(ByteView bytes, Header& header) {
  if (header.size == bytes.size()) return Status::Incomplete;
  const uint8_t first = bytes[header.size++];
  // Tag number 0 is for the end-of-contents octets alone.
  if (header.tag == kConstructed || (header.IsEndOfContents() && first != 0)) return Status::Malformed;
  if (first == kReservedLength) return Status::Malformed;
  // header.length stays empty here, which is how the callers recognise the indefinite form. A
  // primitive element cannot have it, since its content has no elements among which an end could
  // be found.
  if (first == kIndefiniteLength) return header.IsConstructed() ? Status::Complete : Status::Malformed;
  uint64_t length = first;
  if (first & kLongForm) {
    length = 0;
    for (int count = first - kLongForm; count > 0; --count) {
      // Tested before the shift, so the result never passes 2^63 - 1: the largest value let
      // through is 2^55 - 1, and eight more bits fill it up exactly. For 82 01 00 the length goes
      // from 0 to 1 to 256. Leading zero octets are accepted, as BER allows.
      if (length > kMaxLength >> CHAR_BIT) return Status::Malformed;
      if (header.size == bytes.size()) return Status::Incomplete;
      length = length << CHAR_BIT | bytes[header.size++];
    }
  }
  header.length = length;
  return Status::Complete;
}

Extent Measure(ByteView bytes, size_t depth);

// Walks the elements from the end of `header` to the end of its content, which `bytes` does not go beyond.
Extent MeasureChildren(ByteView bytes, const Header& header, size_t depth) {
  size_t offset = header.size;
  // A definite parent ends at a computed offset, an indefinite one at the two zero octets. If the
  // bytes run out first, `rest` is empty or too short and the child comes back Incomplete, which
  // ends the walk.
  while (!header.length || offset < header.size + *header.length) {
    const ByteView rest = bytes.subspan(offset);
    if (!header.length && AsText(rest).starts_with(AsText(kEndOfContents))) {
      return {Status::Complete, offset + sizeof kEndOfContents};
    }
    const Extent child = Measure(rest, depth + 1);
    if (child.status != Status::Complete) return child;
    offset += child.size;
  }
  return {Status::Complete, offset};
}

Extent Measure(ByteView bytes, size_t depth) {
  const Header header = ReadHeader(bytes);
  if (header.status != Status::Complete) return {header.status};
  // The outermost element has depth 0, so 256 levels pass and the recursion is bounded.
  // End-of-contents octets that reach this point close nothing, because MeasureChildren takes the
  // valid ones itself.
  if (header.IsEndOfContents() || depth == kMaxDepth) return {Status::Malformed};
  // The subtraction cannot wrap, since a complete header lies within `bytes`, and it avoids adding
  // an untested length. An indefinite element counts as cut because its end is not known yet.
  const bool isCut = !header.length || *header.length > bytes.size() - header.size;
  // Without this a child could borrow bytes that follow its parent.
  if (!isCut) bytes = bytes.first(header.size + *header.length);
  if (!header.IsConstructed()) {
    // X.690 8.3.1: a number has at least one octet. The runtime takes none for 0, but its encoder writes
    // none back, which no other reader accepts.
    const bool isNumber = header.tag == kInteger || header.tag == kEnumerated;
    if (isNumber && header.length == 0u) return {Status::Malformed};
    // X.690 8.2.1: one octet. The runtime takes none for FALSE, whatever the writer meant.
    if (header.tag == kBoolean && header.length != 1u) return {Status::Malformed};
    return {isCut ? Status::Incomplete : Status::Complete, bytes.size()};
  }
  const Extent extent = MeasureChildren(bytes, header, depth);
  // Once the parent is whole, more input cannot help a child that lacks bytes. In 30 03 04 05 00
  // the inner element claims five octets where one is left, so its Incomplete becomes Malformed
  // here. Under an indefinite parent it stays Incomplete until an enclosing definite element
  // decides.
  const bool childOverruns = extent.status == Status::Incomplete && !isCut;
  return childOverruns ? Extent{Status::Malformed} : extent;
}

Bytes WriteParts(Tag tag, std::span<const ByteView> parts) {
  size_t length = 0;
  for (const ByteView part : parts) length += part.size();
  Bytes element = WriteHeader(tag, length);
  element.reserve(element.size() + length);
  for (const ByteView part : parts) Append(element, part);
  return element;
}

}  // namespace

Header ReadHeader(ByteView bytes) {
  Header header;
  header.status = ReadIdentifier(bytes, header);
  if (header.status == Status::Complete) header.status = ReadLength(bytes, header);
  return header;
}

Extent MeasureElement(ByteView bytes) {
  return Measure(bytes, 0);
}

std::optional<Element> ReadElement(ByteView bytes) {
  const Header header = ReadHeader(bytes);
  if (header.status != Status::Complete || header.IsEndOfContents()) return std::nullopt;
  if (header.length) {
    if (*header.length > bytes.size() - header.size) return std::nullopt;
    return Element{header.tag, bytes.first(header.size + *header.length),
                   bytes.subspan(header.size, *header.length)};
  }
  // The header does not tell where an indefinite element ends, so everything nested in it has to
  // be walked and checked.
  const Extent extent = MeasureElement(bytes);
  if (extent.status != Status::Complete) return std::nullopt;
  // For 30 80 05 00 00 00 the extent is 6; less the header of 2 and the closing 2, the content is
  // the two octets 05 00.
  const size_t contentSize = extent.size - header.size - sizeof kEndOfContents;
  return Element{header.tag, bytes.first(extent.size), bytes.subspan(header.size, contentSize)};
}

std::vector<Element> Children(ByteView bytes) {
  const std::optional<Element> parent = ReadElement(bytes);
  if (!parent || !(parent->tag & kConstructed)) return {};
  std::vector<Element> children;
  // The step runs after push_back, so back() is the child just read. Its encoding includes the
  // header and is never empty, so the loop advances.
  for (ByteView rest = parent->content; !rest.empty(); rest = rest.subspan(children.back().encoding.size())) {
    const std::optional<Element> child = ReadElement(rest);
    // One bad child discards those already found, so a caller never takes a partial list for the
    // whole.
    if (!child) return {};
    children.push_back(*child);
  }
  return children;
}

Bytes WriteHeader(Tag tag, uint64_t length) {
  if (length < kLongForm) return {tag, static_cast<uint8_t>(length)};
  // Rounds the bits up to whole octets. Length 300 needs 9 bits, hence 2 octets, and gives 82 01
  // 2C after the tag; 127 still takes the short form above.
  const int count = (static_cast<int>(std::bit_width(length)) + CHAR_BIT - 1) / CHAR_BIT;
  Bytes header{tag, static_cast<uint8_t>(kLongForm | count)};
  for (int octet = count - 1; octet >= 0; --octet)
    header.push_back(static_cast<uint8_t>(length >> octet * CHAR_BIT));
  return header;
}

Bytes WriteIndefiniteHeader(Tag tag) {
  return {static_cast<Tag>(tag | kConstructed), kIndefiniteLength};
}

Bytes WriteElement(Tag tag, std::initializer_list<ByteView> parts) {
  return WriteParts(tag, parts);
}

Bytes WriteElement(Tag tag, ByteView content) {
  return WriteParts(tag, {&content, 1});
}

Bytes WriteSetOf(Tag tag, std::vector<ByteView> elements) {
  // Orders the views by the encodings they show; the encoded bytes themselves stay where they are.
  std::ranges::sort(elements, {}, AsText);
  return WriteParts(tag, elements);
}

Bytes Retagged(Tag tag, ByteView element) {
  Bytes copy = ToBytes(element);
  // The length octets stay valid because the content is unchanged: A0 03 02 01 05 under kSet
  // becomes 31 03 02 01 05.
  if (!copy.empty()) copy.front() = tag;
  return copy;
}

}  // namespace ber
