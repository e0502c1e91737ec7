/*
 * Adds unsigned attributes to one signer of a decoded message: either a time stamp over its
 * signature value, or that stamp together with certificate and revocation proofs and a second
 * stamp that covers them. Both upgrades begin with SetAdvancedParam, which picks the signer,
 * digest algorithm and certificate that the other methods use. They write to the message only in
 * their last step, so whatever fails before it leaves the message as it was. GetAdvancedResult
 * then encodes the outcome.
 */
#include "messages/cades/AdvancedEDS.h"

#include "base/Oids.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cades/VerifyAdvanced.h"
#include "messages/cades/proofs/CoveringStamp.h"
#include "messages/cades/proofs/ProofCollector.h"
#include "messages/cms/Attributes.h"

bool AdvancedEDS::AdvancedSignature() {
  return GuardStep(__func__, Error::None, [&] {
    SetAdvancedParam();
    const CertChain chain = Common::RequireValidChain(signerCert_, {}, Error::SignerChainMalformed);
    const TspManagment signatureStamp = GetTimeStamp(SignatureValue(), Error::SignatureStampFailed);

    // The proofs are gathered around the time in the signature stamp, so that stamp has to be
    // obtained first.
    const ProofCollector collector(signatureStamp.GetTspTime(),
                                   CarriedCrls(message_.signedData.value, *signer_));
    const bool inToken = placement_ == TsaProofs::InToken;
    const ProofSet tsaProofs = FailingWith(Error::SignatureStampProofsFailed, [&] {
      return collector.GetTimeStampAdvancedAttr(signatureStamp,
                                                inToken ? EndCertRef::Omitted : EndCertRef::Included);
    });
    const ProofSet signerProofs = collector.CreateAdvancedAttrForSignerCertChain(chain);
    ProofSet allProofs = signerProofs;
    allProofs.AddInTSPAttrToCompleteSignAttr(tsaProofs);

    // With InToken the signer gets only its own chain's proofs and the authority's go into the
    // stamp's token; with InSignature the signer carries both sets and the token stays as
    // received.
    AdvancedAttribStruct attrs = (inToken ? signerProofs : allProofs).ToAttributes(hashOid_);
    attrs.attrSignatureTimeStamp = FailingWith(Error::SignatureStampProofsFailed, [&] {
      return inToken ? UpgradeTimeStamp(signatureStamp, tsaProofs, hashOid_) : signatureStamp.GetToken();
    });
    // This stamp comes last because its input is built from the attributes set above, the finished
    // signature stamp token among them; changing that token afterwards would break the imprint.
    attrs.attrEscTimeStamp =
        GetEscTimeStamp(attrs.EscImprintInput(SignatureValue()), allProofs, signatureStamp.GetTspTime());
    RequireVerifiableWith(attrs);
    AddUnsignAttrsToSign(attrs, *signer_);
  });
}

bool AdvancedEDS::TimeStampingSignature() {
  return GuardStep(__func__, Error::None, [&] {
    SetAdvancedParam();
    AdvancedAttribStruct attrs;
    attrs.attrSignatureTimeStamp = GetTimeStamp(SignatureValue(), Error::SignatureStampFailed).GetToken();
    AddUnsignAttrsToSign(attrs, *signer_);
  });
}

Bytes AdvancedEDS::GetAdvancedResult() const {
  return EncodeOrFail(message_, Error::OperationResultUnavailable);
}

// Gives a zero time before an upgrade has picked a signer, without an ES-C stamp, or when its
// certificate or end date is not found.
FILETIME AdvancedEDS::GetNewDeathTime() const {
  const Attribute* escStamp = signer_ ? FindAttribute(signer_->unsignedAttrs, oid::kEscTimeStamp) : nullptr;
  const CertPtr authority = escStamp ? TspManagment(FirstValue(*escStamp)).GetTspCert() : nullptr;
  return authority ? authority->NotAfter().value_or(FILETIME{}) : FILETIME{};
}

void AdvancedEDS::SetAdvancedParam() {
  SignedData& data = message_.signedData.value;
  // Positions count from 0: with two signers, 1 is accepted and 2 fails.
  Require(signerIndex_ < Items(data.signerInfos).size(), Error::SignatureValueUnavailable);
  signer_ = &Items(data.signerInfos)[signerIndex_];
  hashOid_ = OidText(signer_->digestAlgorithm.algorithm);
  Require(!hashOid_.empty(), Error::NoSuitableHashAlgorithm);
  signerCert_ = Common::GetSignerCertSignData(data, *signer_);
  Require(signerCert_, Error::SignerCertUnavailable);
  // An archive stamp covers every attribute of its signer.
  Require(!FindAttribute(signer_->unsignedAttrs, oid::kArchiveTimeStamp), Error::UnsignedAttributeAddFailed);
}

TspManagment AdvancedEDS::GetTimeStamp(ByteView data, Error failure) const {
  return FailingWith(failure, [&] {
    TspManagment stamp;
    Require(stamp.CreateTimeStamp(serviceAddress_, hashOid_, HashOrFail(hashOid_, data)));
    return stamp;
  });
}

AsnObject<ContentInfo> AdvancedEDS::GetEscTimeStamp(ByteView input, const ProofSet& proofs,
                                                    std::optional<FILETIME> signedAt) const {
  return TakeCoveringStamp([&] { return GetTimeStamp(input, Error::EscStampFailed); }, proofs, signedAt)
      .GetToken();
}

// From here on the signer is judged by its proofs alone, and a gap in them might not show for years.
void AdvancedEDS::RequireVerifiableWith(const AdvancedAttribStruct& attrs) const {
  // The attributes are tried on a copy, so a failed check leaves the real signer untouched.
  const AsnObject<SignerInfo> upgraded = Clone(*signer_);
  AddUnsignAttrsToSign(attrs, *upgraded);
  const SignerData result{.certificate = signerCert_,
                          .signatureValue = ToBytes(SignatureValue()),
                          .attrs = AttributesAsRead(*upgraded)};
  if (!result.attrs.DetectIsAdvanced()) return;

  std::optional<FILETIME> time;
  CertChain chain;
  Require(VerifyAdvanced(result).AdvancedCheckProofs(time, chain), Error::EscTimeValidityCheckFailed);
}
