#include "pkcs11/objects/Template.h"

#include "asn1/ObjectIdentifier.h"
#include "asn1/ber/Tlv.h"

namespace pkcs11 {

TemplateEntry::TemplateEntry(CK_ATTRIBUTE_TYPE type, CK_ULONG number)
    : TemplateEntry(type, ByteView(reinterpret_cast<const uint8_t*>(&number), sizeof number)) {}

CK_ATTRIBUTE_PTR Template::data() const {
  attributes_.clear();
  for (const auto& [type, value] : entries_) {
    attributes_.push_back({type, value.empty() ? nullptr : Input(value), value.size()});
  }
  return attributes_.data();
}

Bytes EncodedOid(std::string_view dotted) {
  return ber::WriteElement(ber::kOid, OidContent(dotted));
}

}  // namespace pkcs11
