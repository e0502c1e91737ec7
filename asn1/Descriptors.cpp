// Makes the generated descriptors safe to use, once, while the library loads.
#include <AsnTypes.h>

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "asn1/AsnValues.h"
#include "asn1/Codec.h"
#include "asn1/ber/Tlv.h"

namespace {

// The runtime's encoder drops redundant leading octets in the value itself, which threads may be sharing.
asn_enc_rval_t EncodeInteger(AsnType* type, void* value, int tagMode, ber_tlv_tag_t tag,
                             asn_app_consume_bytes_f* output, void* outputKey) {
  const ByteView octets = MinimalInteger(BytesOf(*static_cast<const INTEGER_t*>(value)));
  INTEGER_t minimal{const_cast<uint8_t*>(octets.data()), static_cast<int>(octets.size())};
  asn_enc_rval_t result = der_encode_primitive(type, &minimal, tagMode, tag, output, outputKey);
  result.structure_ptr = value;
  return result;
}

// X.690 11.6: the elements of a SET OF in the order of their encodings.
std::vector<void*> InDerOrder(AsnType& elementType, std::span<void*> elements) {
  std::vector<std::pair<Bytes, void*>> encoded;
  for (void* element : elements) encoded.emplace_back(EncodeValue(elementType, element), element);
  std::ranges::sort(encoded, {}, [](const auto& entry) { return AsText(entry.first); });
  std::vector<void*> sorted;
  sorted.reserve(encoded.size());
  for (const auto& entry : encoded) sorted.push_back(entry.second);
  return sorted;
}

// The runtime's encoder reserves the size of the largest element for each, which a message of 1 MiB can push
// past 4 GiB. This one sorts a copy of the list and writes that as a SEQUENCE OF is written.
asn_enc_rval_t EncodeSetOf(AsnType* type, void* value, int tagMode, ber_tlv_tag_t tag,
                           asn_app_consume_bytes_f* output, void* outputKey) {
  asn_anonymous_set_ list = *_A_SET_FROM_VOID(value);
  if (!output || list.count < 2) return SEQUENCE_OF_encode_der(type, value, tagMode, tag, output, outputKey);
  try {
    auto sorted = InDerOrder(*type->elements->type, {list.array, static_cast<size_t>(list.count)});
    list.array = sorted.data();
    return SEQUENCE_OF_encode_der(type, &list, tagMode, tag, output, outputKey);
  } catch (const std::bad_alloc&) {
    return {-1, type, value};  // No exception may pass through the runtime's C frames.
  }
}

// A signature covers the bytes that its signer wrote, DER or not. So the signed part of a certificate, CRL or
// attribute certificate keeps them once it has been decoded, in a pointer that the runtime's SEQUENCE leaves
// unused.
template <class SignedPart>
struct KeptEncoding {
  static const Bytes* Of(void* value) {
    return static_cast<const Bytes*>(static_cast<SignedPart*>(value)->_asn_ctx.ptr);
  }

  static asn_dec_rval_t Decode(asn_codec_ctx_t* context, AsnType* type, void** value, const void* input,
                               size_t size, int tagMode) {
    const asn_dec_rval_t result = SEQUENCE_decode_ber(context, type, value, input, size, tagMode);
    const auto* first = static_cast<const uint8_t*>(input);
    // Nobody signs an indefinite length: that is the work of whoever framed the message, and DER undoes it.
    if (result.code != RC_OK || !ber::ReadHeader({first, size}).length) return result;
    try {
      static_cast<SignedPart*>(*value)->_asn_ctx.ptr = new Bytes(first, first + result.consumed);
      return result;
    } catch (const std::bad_alloc&) {
      return {RC_FAIL, 0};
    }
  }

  static asn_enc_rval_t Encode(AsnType* type, void* value, int tagMode, ber_tlv_tag_t tag,
                               asn_app_consume_bytes_f* output, void* outputKey) {
    const Bytes* kept = Of(value);
    if (!kept) return SEQUENCE_encode_der(type, value, tagMode, tag, output, outputKey);
    if (output && output(kept->data(), kept->size(), outputKey) < 0) return {-1, type, value};
    return {std::ssize(*kept), nullptr, nullptr};
  }

  static void Free(AsnType* type, void* value, int contentsOnly) {
    if (value) delete Of(value);
    SEQUENCE_free(type, value, contentsOnly);
  }

  static void Install() {
    AsnType& type = AsnTraits<SignedPart>::kType;
    type.ber_decoder = Decode;
    type.der_encoder = Encode;
    type.free_struct = Free;
  }
};

// The modules have no recursive types, so this ends.
void Prepare(AsnType& type) {
  // The descriptor of an alias copies its base type's operations at its first use, without a lock.
  type.free_struct(&type, nullptr, 0);
  if (type.der_encoder == INTEGER_encode_der) type.der_encoder = EncodeInteger;
  if (type.der_encoder == SET_OF_encode_der) type.der_encoder = EncodeSetOf;
  // The runtime's encoder parses the time and writes it anew, which changes signed bytes or fails.
  if (type.der_encoder == GeneralizedTime_encode_der) type.der_encoder = OCTET_STRING_encode_der;
  for (const asn_TYPE_member_t& member : std::span(type.elements, static_cast<size_t>(type.elements_count))) {
    Prepare(*member.type);
  }
}

// Runs before any static initialiser of ours.
[[gnu::constructor(101)]] void PrepareDescriptors() {
  for (AsnType* type : {ASN_ALL_TYPES}) Prepare(*type);
  KeptEncoding<TBSCertificate>::Install();
  KeptEncoding<TbsCertList>::Install();
  KeptEncoding<AttributeCertificateInfo>::Install();
  KeptEncoding<AttributeCertificateInfoV1>::Install();
  // Some signers do not sort what they sign.
  asn_DEF_SignedAttributes.der_encoder = SEQUENCE_OF_encode_der;
}

}  // namespace
