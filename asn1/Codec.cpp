/*
 * Runs the runtime's decoder, encoder and destructor through a type's descriptor, with untyped
 * pointers. Input is measured by ber::MeasureElement before the decoder sees it. Encoding makes
 * one pass to learn the size and another to write, and cloning is an encoding followed by a
 * decoding. A returned value belongs to the caller, who gives it back to free_asn1 with the same
 * descriptor.
 */
#include "asn1/Codec.h"

#include <AsnTypes.h>

#include <stdexcept>

#include "asn1/ber/Tlv.h"

namespace {

// Not through ber_decode(), whose stack check misfires under AddressSanitizer. The modules bound the depth.
void* RunDecoder(AsnType& type, ByteView ber, bool mayBeCut) {
  if (ber.empty() || ber.size() > kLargestDecodedValue) return nullptr;
  void* value = nullptr;
  const asn_dec_rval_t result = type.ber_decoder(nullptr, &type, &value, ber.data(), ber.size(), 0);
  // A decoder that fails or runs short can leave a partly built value behind. It is handed out
  // only when the caller accepts a cut input, and is released below otherwise.
  if (result.code == RC_OK || (result.code == RC_WMORE && mayBeCut)) return value;
  free_asn1(type, value);
  return nullptr;
}

}  // namespace

void free_asn1(AsnType& type, void* value) {
  if (value) type.free_struct(&type, value, /*free_contents_only=*/0);
}

// The runtime sees well-formed framing only: on some malformed input it loops for ever or fails an assertion.
void* DecodeValue(AsnType& type, ByteView ber) {
  const ber::Extent extent = ber::MeasureElement(ber);
  return extent.status == ber::Status::Complete ? RunDecoder(type, ber.first(extent.size), false) : nullptr;
}

void* DecodeValueHead(AsnType& type, ByteView head) {
  // An incomplete element is let through here, unlike in DecodeValue; only malformed framing is
  // refused.
  return ber::MeasureElement(head).status == ber::Status::Malformed ? nullptr : RunDecoder(type, head, true);
}

Bytes EncodeValue(AsnType& type, const void* value) {
  void* source = const_cast<void*>(value);
  // Without an output function the encoder only counts the bytes.
  const ssize_t size = der_encode(&type, source, nullptr, nullptr).encoded;
  if (size <= 0) return {};
  Bytes der(static_cast<size_t>(size));
  if (der_encode_to_buffer(&type, source, der.data(), der.size()).encoded != size) return {};
  return der;
}

Bytes EncodeWholeValue(AsnType& type, const void* value) {
  Bytes der = EncodeValue(type, value);
  if (der.empty()) throw std::invalid_argument("incomplete ASN.1 value");
  return der;
}

void* CloneValue(AsnType& type, const void* value) {
  void* copy = DecodeValue(type, EncodeWholeValue(type, value));
  if (!copy) throw std::invalid_argument("malformed ASN.1 value");
  return copy;
}
