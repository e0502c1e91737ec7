// SEQUENCEs and INTEGERs, read in place: results point into the input.
#pragma once

#include "asn1/ber/Tlv.h"

namespace csp {

bool BeginsWithTags(std::span<const ber::Element> elements, std::initializer_list<ber::Tag> tags);

/// The members of the SEQUENCE at the start of `der`, if they begin with these tags; otherwise none.
std::vector<ber::Element> ReadSequence(ByteView der, std::initializer_list<ber::Tag> leadingTags);

/// The values, without leading zeros, of a SEQUENCE of exactly `count` INTEGERs; otherwise none. The sign is
/// ignored, because some issuers forget the zero octet before a modulus.
std::vector<ByteView> ReadIntegers(ByteView der, size_t count);

/// The DER INTEGER for a value that is not negative.
Bytes WriteInteger(ByteView value);

}  // namespace csp
