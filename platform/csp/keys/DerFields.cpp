/*
 * Reads and writes the small part of DER that key formats need, on top of the ber helpers. A
 * failed read yields an empty vector, and no partial result comes back.
 */
#include "platform/csp/keys/DerFields.h"

namespace csp {
namespace {

constexpr uint8_t kSignBit = 0x80;

ByteView WithoutLeadingZeros(ByteView value) {
  while (!value.empty() && value.front() == 0) value = value.subspan(1);
  return value;
}

}  // namespace

bool BeginsWithTags(std::span<const ber::Element> elements, std::initializer_list<ber::Tag> tags) {
  // True when the search ran through all the tags. If there are fewer elements than tags it stops
  // early and the answer is false; an empty list of tags matches anything.
  return std::ranges::mismatch(tags, elements, {}, {}, &ber::Element::tag).in1 == tags.end();
}

std::vector<ber::Element> ReadSequence(ByteView der, std::initializer_list<ber::Tag> leadingTags) {
  if (der.empty() || der.front() != ber::kSequence) return {};
  std::vector<ber::Element> members = ber::Children(der);
  if (!BeginsWithTags(members, leadingTags)) return {};
  return members;
}

std::vector<ByteView> ReadIntegers(ByteView der, size_t count) {
  std::vector<ByteView> values;
  for (const ber::Element& member : ReadSequence(der, {})) {
    if (member.tag != ber::kInteger) return {};
    values.push_back(WithoutLeadingZeros(member.content));
  }
  if (values.size() != count) return {};
  return values;
}

Bytes WriteInteger(ByteView value) {
  value = WithoutLeadingZeros(value);
  // One zero octet is put in front when the top bit would read as a minus sign, or when nothing is
  // left of a zero. So 7F becomes 02 01 7F, 80 becomes 02 02 00 80, and zero becomes 02 01 00.
  const Bytes padding(value.empty() || (value.front() & kSignBit) ? 1 : 0);
  return ber::WriteElement(ber::kInteger, {padding, value});
}

}  // namespace csp
