#pragma once

#include <string>
#include <vector>

#include "asn1/AsnObject.h"

/// The decoded CAdES attributes of one signer; a member is empty when its attribute is absent. Only the two
/// ESS attributes are signed: anyone may have written the rest. A time-stamp token is a ContentInfo.
struct AdvancedAttribStruct {
  /// The time stamps are addressed by slot: these two, then the archive stamps in stored order.
  static constexpr size_t kSignatureStampSlot = 0;
  static constexpr size_t kEscStampSlot = 1;
  static constexpr size_t kFirstArchiveSlot = 2;

  AsnObject<RevocationValues> attrRevocationValues;
  /// Set only by a front end for XML signatures.
  AsnObject<RevocationValuesXADES> attrRevocationValuesXades;
  AsnObject<CompleteRevocationRefs> attrRevocationRefs;
  AsnObject<CertificateValues> attrCertificateValues;
  AsnObject<CompleteCertificateRefs> attrCertificateRefs;
  AsnObject<ContentInfo> attrSignatureTimeStamp;
  AsnObject<ContentInfo> attrEscTimeStamp;
  AsnObject<SigningCertificateV2> attrSigningCertificateV2;
  AsnObject<SigningCertificate> attrSigningCertificate;
  std::vector<AsnObject<ContentInfo>> attrArchiveTimeStamps;
  /// The types of the unsigned attributes above whose values did not decode, once each, or
  /// kUnsignedAttributes for a set that did not decode as a whole. They leave their members as if absent,
  /// and stand for proofs that failed.
  std::vector<std::string> malformed;
  static constexpr char kUnsignedAttributes[] = "unsignedAttrs";

  /// Raises when a signed attribute does not decode; anyone could have spoilt an unsigned one, which goes to
  /// `malformed`. Of a repeated attribute the last readable one counts, except that of several signature time
  /// stamps it is the one that the ES-C stamp covers.
  static AdvancedAttribStruct Of(const SignerInfo& signer);

  /// Whether all that CAdES-X Long Type 1 needs is present.
  bool DetectIsAdvanced() const;

  /// The last filled slot plus one.
  size_t StampSlotCount() const;
  /// Null for an absent signature or ES-C stamp; raises past the last archive stamp.
  const ContentInfo* StampAt(size_t slot) const;

  /// What the ES-C time stamp covers (RFC 5126 6.3.5): the signature value, then the type and value set of
  /// the signature time stamp and of both reference attributes. Empty when one of them is absent.
  Bytes EscImprintInput(ByteView signatureValue) const;
};
