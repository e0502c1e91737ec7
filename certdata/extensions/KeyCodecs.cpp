/*
 * Builds and parses the key usage, extended key usage, basic constraints and subject key
 * identifier extensions. Builders check the record, encode the inner value and pass it to
 * MakeExtension. Parsers run inside ParseExtension, so a raise in their lambda discards the
 * half-filled record.
 */
#include "certdata/extensions/KeyCodecs.h"

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "certdata/names/RecordLists.h"
#include "crypto/CryptoApi.h"
#include "runtime/text/Text.h"

namespace {

// A first octet of 0x80 or more means a negative number and fails, as does an empty one. Large
// lengths saturate: 3000000000 becomes 2147483647.
int32_t ReadPathLength(const INTEGER_t& length) {
  const ByteView octets = BytesOf(length);
  Require(!octets.empty() && octets.front() < 0x80);
  return static_cast<int32_t>(std::min<int64_t>(IntegerValue(length).value_or(INT32_MAX), INT32_MAX));
}

}  // namespace

AsnObject<Extension> FormateKU(const KeyUsage& usage) {
  const AutoLogger trace(__func__);
  // The low byte goes first, matching PackBits: 0x8003 is written as octets 03 80 and read back as
  // the same number.
  const uint8_t octets[] = {static_cast<uint8_t>(usage.bits), static_cast<uint8_t>(usage.bits >> 8)};
  Require(octets[0] || octets[1], Error::BadExtensionParameters);
  const auto value = AsnObject<BIT_STRING_t>::Create();
  SetNamedBits(*value, octets);
  return MakeExtension(oid::kKeyUsage, usage.critical, EncodeOrFail(*value));
}

RecordPtr<KeyUsage> FormateKeyUsStruct(const Extension& extension) {
  return ParseExtension<KeyUsage>(__func__, Error::BadKeyUsage, extension, [&](KeyUsage& usage) {
    usage.bits = PackBits(*DecodeOrFail<BIT_STRING_t>(ExtensionValue(extension)));
  });
}

AsnObject<Extension> FormateEKU(const EnhancedKeyUsage& usage) {
  const AutoLogger trace(__func__);
  Require(usage.count != 0 && usage.oids, Error::BadExtensionParameters);
  const auto value = AsnObject<ExtKeyUsageSyntax>::Create();
  for (const char* purpose : std::span(usage.oids, usage.count)) {
    // A null entry is passed on as empty text, and a refused identifier fails the whole extension.
    Require(Common::SetObjectIdentifier(AppendNew(*value), TextOrEmpty(purpose)),
            Error::KeyPurposeEncodeFailed);
  }
  return MakeExtension(oid::kExtKeyUsage, usage.critical, EncodeOrFail(*value));
}

RecordPtr<EnhancedKeyUsage> FormateEnhKeyUsStruct(const Extension& extension) {
  return ParseExtension<EnhancedKeyUsage>(__func__, Error::BadExtKeyUsage, extension, [&](auto& usage) {
    const auto value = DecodeOrFail<ExtKeyUsageSyntax>(ExtensionValue(extension));
    FillList(usage.oids, usage.count, Items(*value), Common::GetOIDByByObjectIdentifier);
  });
}

AsnObject<Extension> FormateBasicConstraints(const BasicConst& constraints) {
  const AutoLogger trace(__func__);
  const auto value = AsnObject<BasicConstraints>::Create();
  if (constraints.cA) {
    Ensure(value->cA) = 1;
    // A length of 0 is a real limit and is written; only kNoPathLength means that there is none.
    // Without cA neither field is written.
    if (constraints.pathLenConstraint != kNoPathLength) {
      SetInteger(Ensure(value->pathLenConstraint), constraints.pathLenConstraint);
    }
  }
  return MakeExtension(oid::kBasicConstraints, constraints.critical, EncodeOrFail(*value));
}

RecordPtr<BasicConst> FormateBasicConstStruct(const Extension& extension) {
  return ParseExtension<BasicConst>(__func__, Error::BadBasicConstraints, extension, [&](auto& constraints) {
    const auto value = DecodeOrFail<BasicConstraints>(ExtensionValue(extension));
    // The length is read even when cA is false, so a negative one rejects the extension either
    // way. A valid one is then dropped below, as it has meaning only for a CA.
    const int32_t length =
        value->pathLenConstraint ? ReadPathLength(*value->pathLenConstraint) : kNoPathLength;
    constraints.cA = IsTrue(value->cA);
    constraints.pathLenConstraint = constraints.cA ? length : kNoPathLength;
  });
}

AsnObject<Extension> FormateSubKeyId(const SubjectPublicKeyInfo& key) {
  const AutoLogger trace(__func__);
  const auto digest = API::CalculateHash(oid::kSha1, BytesOf(key.subjectPublicKey));
  Require(digest, Error::HashFailed);
  // The value is an OCTET STRING of its own, which MakeExtension then places inside extnValue. RFC
  // 5280 requires this extension to be non-critical.
  return MakeExtension(oid::kSubjectKeyIdentifier, false, ber::WriteElement(ber::kOctetString, *digest));
}

RecordPtr<SubjKeyIdentifier> FormateSubjKeyIdentifierStruct(const Extension& extension) {
  return ParseExtension<SubjKeyIdentifier>(
      __func__, Error::BadSubjectKeyId, extension, [&](auto& identifier) {
        const auto value = DecodeOrFail<OCTET_STRING_t>(ExtensionValue(extension), asn_DEF_OCTET_STRING);
        Require(value->size != 0);
        HandOut(BytesOf(*value), identifier.keyId, identifier.length);
      });
}
