/*
 * Turns one SignerInfo into the claims that later checks work on. GenerateResult stores
 * certificate and signature value, then GetSignAttr picks time and comment from the signed
 * attributes. The remaining attributes are left to AdvancedAttribStruct.
 */
#include "messages/verify/SignerData.h"

#include <algorithm>
#include <utility>

#include "base/Oids.h"
#include "messages/cms/Attributes.h"
#include "runtime/time/Zorv_time.h"

namespace {

constexpr uint32_t kLastCodePoint = 0x10FFFF;

std::wstring BigEndianUnits(ByteView octets, size_t unitSize) {
  std::wstring text;
  // Octets that do not fill a unit are dropped: 5 octets in units of 2 give 2 characters.
  for (; octets.size() >= unitSize; octets = octets.subspan(unitSize)) {
    uint32_t unit = 0;
    for (const uint8_t octet : octets.first(unitSize)) unit = unit << 8 | octet;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

// We write four octets per character; other products write the two that a BMPString should have.
std::wstring GetComment(const Attribute& attribute) {
  const auto value = DecodeOrFail<BMPString_t>(FirstValue(attribute), asn_DEF_BMPString);
  const ByteView octets = BytesOf(*value);
  const std::wstring wide = BigEndianUnits(octets, 4);
  const auto isCharacter = [](wchar_t unit) { return static_cast<uint32_t>(unit) <= kLastCodePoint; };
  // The octets 00 41 00 42 read as one unit give 0x410042, beyond the last code point, so they are
  // taken as the two characters A and B.
  return octets.size() % 4 == 0 && std::ranges::all_of(wide, isCharacter) ? wide : BigEndianUnits(octets, 2);
}

FILETIME GetSigningTime(const Attribute& attribute) {
  return Zorv_time::FormateFileTime(*DecodeFirstValue<Time>(attribute));
}

}  // namespace

void SignerData::GenerateResult(const SignerInfo& signer, CertPtr signerCert) {
  certificate = std::move(signerCert);
  signatureValue = ToBytes(BytesOf(signer.signature));
  Require(!signatureValue.empty());
  GetSignAttr(signer);
}

void SignerData::GetSignAttr(const SignerInfo& signer) {
  for (const Attribute& attribute : Items(signer.signedAttrs)) {
    // A repeated attribute overwrites the earlier one.
    if (IsOid(attribute.attrType, oid::kSigningTime)) signingTime = GetSigningTime(attribute);
    if (IsOid(attribute.attrType, oid::kComment)) comment = GetComment(attribute);
  }
  attrs = AdvancedAttribStruct::Of(signer);
}
