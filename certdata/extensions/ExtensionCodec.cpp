/*
 * Holds the steps that extension codecs share: wrapping an encoded value, finding an extension and
 * packing a bit string.
 */
#include "certdata/extensions/ExtensionCodec.h"

AsnObject<Extension> MakeExtension(std::string_view oid, bool critical, ByteView value) {
  auto extension = AsnObject<Extension>::Create();
  SetOid(extension->extnID, oid);
  // DER leaves out a field that has its default value, and critical defaults to false.
  if (critical) Ensure(extension->critical) = 1;
  SetBytes(extension->extnValue, value);
  return extension;
}

const Extension* FindExtension(const Extensions* extensions, std::string_view oid) {
  for (const Extension& extension : Items(extensions)) {
    // The result points into the list and is valid only while the list lives.
    if (IsOid(extension.extnID, oid)) return &extension;
  }
  return nullptr;
}

uint32_t PackBits(const BIT_STRING_t& bits) {
  const ByteView octets = BytesOf(bits);
  uint32_t packed = 0;
  // Octets 03 80 give 0x8003. Widening before the shift keeps the fourth octet out of the sign bit
  // of an int.
  for (size_t i = 0; i < std::min(octets.size(), sizeof packed); ++i)
    packed |= uint32_t{octets[i]} << (8 * i);
  return packed;
}
