/*
 * Decodes a signer's attributes into one struct and builds the bytes that an ES-C time stamp
 * covers. Of fills the members from the signed and unsigned sets, then settles which of several
 * signature time stamps belongs under the ES-C stamp by trying them against EscImprintInput.
 * Signed attributes that do not decode raise, while unsigned ones are noted in malformed and
 * reading goes on. The slot methods present the stamps as one sequence.
 */
#include "messages/verify/AdvancedAttribStruct.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "base/Oids.h"
#include "messages/cms/Attributes.h"
#include "messages/timestamp/TspManagment.h"

namespace {

/// Each candidate costs a hash of the references.
constexpr size_t kMostStampCandidates = 16;

template <class T>
void ReadMember(AsnObject<T>& member, const SignedAttributes* attrs, std::string_view type) {
  for (const Attribute* attribute : FindAttributes(attrs, type)) member = DecodeFirstValue<T>(*attribute);
}

void NoteMalformed(AdvancedAttribStruct& attrs, std::string_view type) {
  if (std::ranges::find(attrs.malformed, type) == attrs.malformed.end()) attrs.malformed.emplace_back(type);
}

template <class T>
void ReadMember(AdvancedAttribStruct& attrs, AsnObject<T>& member, const SignerInfo& signer,
                std::string_view type) {
  for (const Attribute* attribute : FindAttributes(signer.unsignedAttrs, type)) {
    // Decoded into a temporary, so that an unreadable repeat cannot wipe out a readable value
    // found earlier.
    if (AsnObject<T> value = TryDecode<T>(FirstValue(*attribute))) {
      member = std::move(value);
    } else {
      NoteMalformed(attrs, type);
    }
  }
}

void ReadArchiveStamps(AdvancedAttribStruct& attrs, const SignerInfo& signer) {
  for (const Attribute* archive : FindAttributes(signer.unsignedAttrs, oid::kArchiveTimeStamp)) {
    // Unlike ReadMember, this takes each value of an attribute, so one attribute with three
    // readable values fills three slots.
    for (const auto& value : Items(archive->attrValues)) {
      if (AsnObject<ContentInfo> token = TryDecode<ContentInfo>(BytesOf(value))) {
        attrs.attrArchiveTimeStamps.push_back(std::move(token));
      } else {
        NoteMalformed(attrs, oid::kArchiveTimeStamp);
      }
    }
  }
}

template <class T>
void AppendTypeAndValues(Bytes& input, std::string_view type, const T& value) {
  Append(input, ber::WriteElement(ber::kOid, OidContent(type)));
  // The decoded value is encoded afresh and wrapped as a set of one, so further values of the
  // stored attribute do not enter the input.
  Append(input, ber::WriteElement(ber::kSet, EncodeOrFail(value)));
}

/// A signature that was stamped first and upgraded later has two signature time stamps.
void ChooseStampUnderEsc(AdvancedAttribStruct& attrs, const SignerInfo& signer) {
  const auto candidates = FindAttributes(signer.unsignedAttrs, oid::kSignatureTimeStamp);
  if (candidates.size() < 2 || !attrs.attrEscTimeStamp) return;

  const TspManagment escStamp(*attrs.attrEscTimeStamp);
  for (const Attribute* candidate : candidates | std::views::take(kMostStampCandidates)) {
    // An unreadable candidate is passed over but still counts toward kMostStampCandidates.
    AsnObject<ContentInfo> token = TryDecode<ContentInfo>(FirstValue(*candidate));
    if (!token) continue;
    // Stored before the test because EscImprintInput reads this member; if no candidate matches,
    // the last one decoded here stays.
    attrs.attrSignatureTimeStamp = std::move(token);
    if (escStamp.IsStampOver(attrs.EscImprintInput(BytesOf(signer.signature)))) return;
  }
}

}  // namespace

AdvancedAttribStruct AdvancedAttribStruct::Of(const SignerInfo& signer) {
  AdvancedAttribStruct attrs;
  ReadMember(attrs.attrSigningCertificate, signer.signedAttrs, oid::kSigningCertificate);
  ReadMember(attrs.attrSigningCertificateV2, signer.signedAttrs, oid::kSigningCertificateV2);
  ReadMember(attrs, attrs.attrSignatureTimeStamp, signer, oid::kSignatureTimeStamp);
  ReadMember(attrs, attrs.attrCertificateRefs, signer, oid::kCertificateRefs);
  ReadMember(attrs, attrs.attrRevocationRefs, signer, oid::kRevocationRefs);
  ReadMember(attrs, attrs.attrCertificateValues, signer, oid::kCertificateValues);
  ReadMember(attrs, attrs.attrRevocationValues, signer, oid::kRevocationValues);
  ReadMember(attrs, attrs.attrEscTimeStamp, signer, oid::kEscTimeStamp);
  ReadArchiveStamps(attrs, signer);
  // Must come last: it needs the ES-C stamp and both references, which the calls above fill.
  ChooseStampUnderEsc(attrs, signer);
  return attrs;
}

bool AdvancedAttribStruct::DetectIsAdvanced() const {
  return attrSignatureTimeStamp && attrEscTimeStamp && attrCertificateRefs && attrRevocationRefs &&
         attrCertificateValues && (attrRevocationValues || attrRevocationValuesXades) &&
         (attrSigningCertificateV2 || attrSigningCertificate);
}

size_t AdvancedAttribStruct::StampSlotCount() const {
  // Counts down over empty slots at the end: with only a signature stamp 2 becomes 1, with only an
  // ES-C stamp it stays 2 although slot 0 is empty, and with no stamp it reaches 0.
  size_t count = kFirstArchiveSlot + attrArchiveTimeStamps.size();
  while (count > 0 && !StampAt(count - 1)) --count;
  return count;
}

const ContentInfo* AdvancedAttribStruct::StampAt(size_t slot) const {
  if (slot == kSignatureStampSlot) return attrSignatureTimeStamp.get();
  if (slot == kEscStampSlot) return attrEscTimeStamp.get();
  return attrArchiveTimeStamps.at(slot - kFirstArchiveSlot).get();
}

Bytes AdvancedAttribStruct::EscImprintInput(ByteView signatureValue) const {
  if (!attrSignatureTimeStamp || !attrCertificateRefs || !attrRevocationRefs) return {};
  Bytes input = ToBytes(signatureValue);
  AppendTypeAndValues(input, oid::kSignatureTimeStamp, *attrSignatureTimeStamp);
  AppendTypeAndValues(input, oid::kCertificateRefs, *attrCertificateRefs);
  AppendTypeAndValues(input, oid::kRevocationRefs, *attrRevocationRefs);
  return input;
}
