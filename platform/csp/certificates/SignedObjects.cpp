#include "platform/csp/certificates/SignedObjects.h"

#include <openssl/asn1.h>

#include <ctime>

#include "asn1/ObjectIdentifier.h"
#include "base/Oids.h"
#include "base/Ticks.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/storage/Fields.h"

namespace csp {
namespace {

constexpr ber::Tag kUtcTime = 0x17;
constexpr ber::Tag kGeneralizedTime = 0x18;

bool IsTime(const ber::Element& element) {
  return element.tag == kUtcTime || element.tag == kGeneralizedTime;
}

/// Zero for a malformed time. Whether that disqualifies the certificate is for validation to say.
FILETIME ReadTime(const ber::Element& element) {
  const LibcryptoScope scope;
  const uint8_t* cursor = element.encoding.data();
  const LibcryptoPtr<ASN1_TIME, ASN1_TIME_free> time(
      d2i_ASN1_TIME(nullptr, &cursor, static_cast<long>(element.encoding.size())));
  std::tm date{};
  if (!time || ASN1_TIME_to_tm(time.get(), &date) != 1) return {};
  return FromUnixSeconds(timegm(&date));
}

std::optional<SignedFrame> ParseFrame(ByteView der) {
  const auto members = ReadSequence(der, {ber::kSequence, ber::kSequence, ber::kBitString});
  if (members.size() != 3) return std::nullopt;
  auto algorithm = ParseAlgorithm(members[1].encoding);
  const auto signature = ParseBits(members[2].content);
  if (!algorithm || !signature) return std::nullopt;
  return SignedFrame{ber::ReadElement(der)->encoding, members[0].encoding, std::move(algorithm->oid),
                     *signature};
}

/// The members of the signed part behind its optional version.
std::vector<ber::Element> SignedMembers(const SignedFrame& frame, ber::Tag versionTag) {
  std::vector<ber::Element> members = ber::Children(frame.signedPart);
  if (!members.empty() && members.front().tag == versionTag) members.erase(members.begin());
  return members;
}

/// The content of the extension's OCTET STRING.
std::optional<ByteView> FindExtension(ByteView extensions, std::string_view oid) {
  for (const ber::Element& extension : ReadSequence(extensions, {})) {
    const auto members = ReadSequence(extension.encoding, {ber::kOid});
    if (!members.empty() && OidText(members.front().content) == oid) return members.back().content;
  }
  return std::nullopt;
}

/// The keyIdentifier of the extension, or the whole of one that names its key otherwise.
ByteView AuthorityKey(ByteView extensions) {
  const ByteView value = FindExtension(extensions, oid::kAuthorityKeyIdentifier).value_or(ByteView());
  const auto members = ReadSequence(value, {ber::ContextPrimitive(0)});
  return members.empty() ? value : members.front().encoding;
}

}  // namespace

std::optional<CertificateParts> ParseCertificate(ByteView der) {
  enum { kSerial, kAlgorithm, kIssuer, kValidity, kSubject, kKey };
  auto frame = ParseFrame(der);
  if (!frame) return std::nullopt;
  const auto members = SignedMembers(*frame, ber::Context(0));
  if (!BeginsWithTags(members, {ber::kInteger, ber::kSequence, ber::kSequence, ber::kSequence, ber::kSequence,
                                ber::kSequence})) {
    return std::nullopt;
  }
  const auto validity = ber::Children(members[kValidity].encoding);
  auto key = ParsePublicKeyInfo(members[kKey].encoding);
  if (!key || validity.size() != 2 || !std::ranges::all_of(validity, IsTime)) return std::nullopt;
  const CERT_INFO info{.SerialNumber = members[kSerial].content,
                       .Issuer = members[kIssuer].encoding,
                       .NotBefore = ReadTime(validity[0]),
                       .NotAfter = ReadTime(validity[1]),
                       .Subject = members[kSubject].encoding};
  return CertificateParts{std::move(*frame), info, std::move(*key)};
}

std::optional<CrlParts> ParseCrl(ByteView der) {
  enum { kAlgorithm, kIssuer, kThisUpdate };
  auto frame = ParseFrame(der);
  if (!frame) return std::nullopt;
  const auto members = SignedMembers(*frame, ber::kInteger);
  if (!BeginsWithTags(members, {ber::kSequence, ber::kSequence}) || members.size() <= kThisUpdate ||
      !IsTime(members[kThisUpdate])) {
    return std::nullopt;
  }
  const ByteView extensions = members.back().tag == ber::Context(0) ? members.back().content : ByteView();
  return CrlParts{std::move(*frame), members[kIssuer].encoding, extensions};
}

Bytes CrlSeries(const CrlParts& crl) {
  const ByteView point = FindExtension(crl.extensions, oid::kIssuingDistributionPoint).value_or(ByteView());
  const bool isDelta = FindExtension(crl.extensions, oid::kDeltaCrlIndicator).has_value();
  return ToBytes(
      JoinFields({crl.issuer, AuthorityKey(crl.extensions), point, NumberField<uint32_t>(isDelta)}));
}

}  // namespace csp
