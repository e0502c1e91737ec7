// TspManagment on a token: reading it, and checking it.
#include "messages/timestamp/TspManagment.h"

#include <algorithm>
#include <array>

#include "base/Oids.h"
#include "certdata/extensions/CertExtensions.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/Attributes.h"
#include "messages/cms/SignedMessage.h"
#include "messages/cms/SignerCheck.h"
#include "runtime/time/Zorv_time.h"
#include "validation/path/CertChain.h"

namespace {

constexpr std::array<std::string_view, 4> kProofAttributes = {
    oid::kCertificateRefs, oid::kRevocationRefs, oid::kCertificateValues, oid::kRevocationValues};

CertList CertificatesOf(const SignedData& token) {
  CertList certs;
  for (const auto& cert : Items(token.certificates)) {
    if (cert.present == CertificateChoices_PR_certificate) {
      certs.push_back(ParsedCert::From(cert.choice.certificate));
    }
  }
  return certs;
}

CertList CertificateValuesOf(const SignerInfo& signer) {
  CertList certs;
  for (const Attribute* attribute : FindAttributes(signer.unsignedAttrs, oid::kCertificateValues)) {
    const CertList values = ParseCertificates(TryDecode<CertificateValues>(FirstValue(*attribute)).get());
    certs.insert(certs.end(), values.begin(), values.end());
  }
  return certs;
}

/// The first whose key identifier or serial number is the signer's, whoever issued it; or null.
CertPtr FindResembling(const CertList& certs, const SignerIdentifier& id) {
  const auto found = std::ranges::find_if(certs, [&](const CertPtr& cert) {
    return id.present == SignerIdentifier_PR_issuerAndSerialNumber
               ? SameInteger(cert->Fields().serialNumber, id.choice.issuerAndSerialNumber.serialNumber)
               : cert->SubjectKeyId().value == ToBytes(BytesOf(id.choice.subjectKeyIdentifier));
  });
  return found == certs.end() ? nullptr : *found;
}

/// A wrong guess is harmless: the certificate counts only if its key has signed the token.
CertPtr FindTSOperatorCert(const SignedData& token, const SignerInfo& signer) {
  if (CertPtr named = Common::GetSignerCertSignData(token, signer)) return named;
  const CertList certs = CertificatesOf(token);
  if (certs.empty()) return FindResembling(CertificateValuesOf(signer), signer.sid);
  const CertPtr resembling = FindResembling(certs, signer.sid);
  return resembling ? resembling : certs.back();
}

ChainOptions OptionsFor(const CheckTspChainInfo& chain) {
  return {.extraCerts = ParseCertificates(chain.extraCerts),
          .time = chain.validationTime,
          .checkCrl = chain.checkCrl};
}

}  // namespace

TspManagment::TspManagment(const ContentInfo& token) {
  Load(token);
}

TspManagment::TspManagment(ByteView tokenDer) {
  if (const auto token = TryDecode<ContentInfo>(tokenDer)) Load(*token);
}

void TspManagment::Load(const ContentInfo& token) {
  der_ = TryEncode(token);
  signedData_ = SignedDataOf(token);
  if (!signedData_) return;
  if (const auto* content = signedData_->encapContentInfo.eContent) {
    tstInfo_ = TryDecode<TSTInfo>(BytesOf(content->value));
  }
  if (const SignerInfo* signer = GetSignerInfo()) tsaCertificate_ = FindTSOperatorCert(*signedData_, *signer);
}

AsnObject<ContentInfo> TspManagment::GetToken() const {
  return TryDecode<ContentInfo>(der_);
}

const SignerInfo* TspManagment::GetSignerInfo() const {
  const auto signers = Items(signedData_ ? &signedData_->signerInfos : nullptr);
  return signers.empty() ? nullptr : &signers.front();
}

std::optional<FILETIME> TspManagment::GetTspTime() const {
  return tstInfo_ ? Zorv_time::CheckedGeneralizedTime(tstInfo_->genTime) : std::nullopt;
}

std::string TspManagment::GetTspHashOid() const {
  return tstInfo_ ? OidText(tstInfo_->messageImprint.hashAlgorithm.algorithm) : std::string();
}

bool TspManagment::TspCompareHash(ByteView hash) const {
  return tstInfo_ && SameBytes(BytesOf(tstInfo_->messageImprint.hashedMessage), hash);
}

bool TspManagment::IsStampOver(ByteView data) const {
  const std::string hashOid = GetTspHashOid();
  if (hashOid.empty()) return false;
  const auto hash = Common::CalculateHash(hashOid, data);
  if (!hash) RecordError(Error::HashFailed);
  return hash && TspCompareHash(*hash);
}

bool TspManagment::IsTspAdvanced() const {
  const SignerInfo* signer = GetSignerInfo();
  return signer && std::ranges::all_of(kProofAttributes, [&](std::string_view type) {
           return FindAttribute(signer->unsignedAttrs, type) != nullptr;
         });
}

bool TspManagment::CheckTspSignature(const CheckTspChainInfo& chain) const {
  return GuardStep("TspManagment::CheckTspSignature", Error::None, [&] {
    Require(tsaCertificate_, Error::TsaCertUnavailable);
    // RFC 3161 2.4.2: the authority's signature, and no other beside it.
    Require(Items(signedData_->signerInfos).size() == 1, Error::TimeStampSignersExtra);
    if (chain.buildChain)
      Common::RequireValidChain(tsaCertificate_, OptionsFor(chain), Error::TsaChainMalformed);
    Require(CertExtensionClass::IsCertEKUIncludeOID(tsaCertificate_->Value(), oid::kTimeStamping),
            Error::TsaCertWrongPurpose);
    Require(tstInfo_, Error::DecodeFailed);
    Require(IsSignedByTsa(), Error::TimeStampSignatureInvalid);
    RequireNamedBySigner();
    const std::optional<FILETIME> time = GetTspTime();
    Require(time, Error::DecodeFailed);
    RequireStampable(*time);
  });
}

// The signer's identifier and the certificates are not signed: anyone could offer another certificate for the
// authority's key, with other dates. RFC 3161 2.4.2 and RFC 5035 have the signed attribute name the right
// one.
void TspManagment::RequireNamedBySigner() const {
  const SignerInfo& signer = *GetSignerInfo();
  const auto v2 = DecodeAttribute<SigningCertificateV2>(signer.signedAttrs, oid::kSigningCertificateV2);
  const auto v1 = DecodeAttribute<SigningCertificate>(signer.signedAttrs, oid::kSigningCertificate);
  if (!v2 && !v1) return;
  // A hash that is not computed here names no other certificate.
  const Error uncheckable = UncheckableCertRefs(v2.get(), v1.get());
  Require(uncheckable == Error::None, uncheckable);
  Require(CheckSignerCertByCertRefs(*tsaCertificate_, v2.get(), v1.get()), Error::TsaCertNotNamedInStamp);
}

// A stamp proves that something existed before its time, so the authority may vouch only for a time that has
// come, and at which its key was certified.
void TspManagment::RequireStampable(FILETIME time) const {
  Require(time <= AddSeconds(Zorv_time::SystemTimeAsFileTime(), kClockSkewSeconds), Error::TimeStampInFuture);
  Require(IsCertValidAtTspTime(*tsaCertificate_), Error::TsaCertNotValidAtStampTime);
}

bool TspManagment::IsCertValidAtTspTime(const ParsedCert& cert) const {
  const std::optional<FILETIME> time = GetTspTime();
  if (!time || Common::certVerifyTimeValidity(*time, cert) != 0) return false;
  // The validity is in whole seconds and includes notAfter: a fraction past it is later than notAfter.
  return !Zorv_time::HasFraction(tstInfo_->genTime) ||
         Common::certVerifyTimeValidity(AddSeconds(*time, 1), cert) == 0;
}

bool TspManagment::IsSignedByTsa() const {
  const EncapsulatedContentInfo& content = signedData_->encapContentInfo;
  const SignerInfo& signer = *GetSignerInfo();
  // RFC 3161 2.4.2. Otherwise any document that the authority has signed could pose as a TSTInfo.
  if (!IsOid(content.eContentType, oid::kTstInfo) || !SignsContentType(signer, oid::kTstInfo)) {
    return false;
  }
  const Bytes digest =
      HashOrFail(OidText(signer.digestAlgorithm.algorithm), BytesOf(content.eContent->value));
  if (CheckSignerInfo(*tsaCertificate_, signer, digest)) return true;
  // A signature in an algorithm that is not checked here is not a broken one.
  const Error uncheckable = UncheckableSignature(*tsaCertificate_, signer);
  Require(uncheckable == Error::None, uncheckable);
  return false;
}
