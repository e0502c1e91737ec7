/*
 * Creates a bare signature or a new signed message, and prepares the signers that are added to an
 * existing one. InitCreateEdsParam opens the signing key and starts either a digest, with a
 * converter unless the result stays in memory, or a verifier that reads the existing message.
 * DataUpdate feeds whichever was started, and CompliteSign builds the new message from the digest.
 * SetSignerInfoParam must come before the signing, which takes the attributes from it.
 */
#include "messages/sign/CreateEDS.h"

#include "certdata/Der.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cades/AdvancedEDS.h"
#include "messages/sign/DefaultTspAddress.h"
#include "messages/sign/MessageEditing.h"
#include "messages/verify/VerifyEDS.h"
#include "runtime/text/Text.h"

CreateEDS::CreateEDS(const SignFlags& flags, const wchar_t* outputFileName) : flags_(flags) {
  if (outputFileName) outputFileName_ = outputFileName;
  const bool makesMessage = isCreateEdsOperation() && !flags.bareSignature;
  // CompliteSign takes a non-empty address as the request for a time stamp. The operations on
  // existing messages don't use this one: CoordinateSignature gets its address as an argument.
  if (makesMessage && (flags.upgradeXLong || flags.signatureTimeStamp)) tspAddress_ = DefaultTspAddress();
}

CreateEDS::~CreateEDS() = default;

bool CreateEDS::InitCreateEdsParam(ByteView certDer, const wchar_t* pin) {
  return GuardStep(__func__, Error::None, [&] {
    signerCertificate_ = ParsedCert::ParseOrFail(certDer, Error::BadSignerCertData);
    signParam_ = Common::SignInit(signerCertificate_->PublicKey(), pin);
    Require(signParam_);
    isCreateEdsOperation() ? StartNewMessage() : StartExistingMessage();
  });
}

void CreateEDS::StartNewMessage() {
  hashParam_ = Common::DigestInit(HashOid(), signParam_->Provider());
  Require(hashParam_);
  if (flags_.inMemory) return;
  converter_.emplace(OutputFileName());
  Require(converter_->InitConvertParam(HashOid(), !StreamsContent()));
}

void CreateEDS::SetSignerInfoParam(const wchar_t* comment, std::string_view eContentType) {
  signerInfoParam_ = {.comment = std::wstring(TextOrEmpty(comment)),
                      .eContentType = std::string(eContentType.empty() ? oid::kData : eContentType),
                      .addSigningTime = !flags_.noSigningTime,
                      .includeSignerCert = !flags_.noSignerCertificate};
}

void CreateEDS::DataUpdate(ByteView chunk, bool last) {
  if (verifier_) return Require(verifier_->VerifyUpdate(chunk, last));
  Require(Common::DigestUpdate(*hashParam_, chunk));
  if (StreamsContent()) Require(converter_->UpdateConvertData(chunk, last), Error::DataWriteFailed);
  // Kept only when CompliteSign will put the content into the message; a detached or bare
  // signature needs just the digest.
  if (flags_.inMemory && !flags_.detached && !flags_.bareSignature) Append(contentData_, chunk);
}

// The caller's digest replaces the computed one, and ContentDigest returns it from then on. Where
// the algorithm yields 32 bytes, a digest of 20 raises BadArgument.
void CreateEDS::SetDataHash(ByteView digest) {
  // Ending the running digest tells the length, and frees a token for the digests that follow.
  Require(digest.size() == ContentDigest().size(), Error::BadArgument);
  contentDigest_ = ToBytes(digest);
}

// The first call ends the running digest and keeps the result; later calls return it. An empty
// `contentDigest_` therefore means that the digest is still running, and data must not be added
// once it is filled.
const Bytes& CreateEDS::ContentDigest() {
  if (contentDigest_.empty()) {
    auto digest = Common::DigestFinal(*hashParam_);
    Require(digest);
    contentDigest_ = std::move(*digest);
  }
  return contentDigest_;
}

void CreateEDS::CompliteSign() {
  const AutoLogger trace(__func__);
  if (flags_.bareSignature) {
    bareSignatureDer_ = FormateBareSignature();
    return;
  }
  message_ = FormateCMS(FormateSignerInfo(ContentDigest()));
  if (!contentData_.empty())
    SetBytes(Ensure(message_->signedData.value.encapContentInfo.eContent).value,
             std::exchange(contentData_, {}));
  // The upgrade has to come before the converter finishes, so that the message it writes already
  // has the time stamp.
  if (!tspAddress_.empty()) UpgradeCMS(*message_, flags_.upgradeXLong, tspAddress_);
  if (converter_) Require(converter_->FinishConvert(*message_), Error::SignatureWriteFailed);
}

Bytes CreateEDS::GetCMSEncode() const {
  return flags_.bareSignature ? bareSignatureDer_ : EncodeOrFail(*message_);
}

void CreateEDS::cancelOperation() {
  // Ends the digest only if ContentDigest has not done so already.
  if (hashParam_ && contentDigest_.empty()) Common::DigestFinal(*hashParam_);
  if (converter_) converter_->RemoveOutputFile();
  if (verifier_) verifier_->cancelOperation();
}

Bytes CreateEDS::FormateBareSignature() {
  const auto signature = Common::Sign(*signParam_, {HashOid(), ContentDigest()});
  Require(signature, Error::SignFailed);
  const auto bare = AsnObject<SignatureAlgData>::Create();
  SetOid(bare->signAlgorithm, signParam_->algsInfo.signKeyAlgOid);
  SetBytes(bare->signValue, *signature);
  return EncodeOrFail(*bare);
}

AsnObject<SignerInfo> CreateEDS::FormateSignerInfo(ByteView digest) const {
  auto signer = AsnObject<SignerInfo>::Create();
  SetInteger(signer->version, CMSVersion_v1);
  signer->sid.present = SignerIdentifier_PR_issuerAndSerialNumber;
  auto& id = signer->sid.choice.issuerAndSerialNumber;
  CopyInto(id.issuer, signerCertificate_->Fields().issuer);
  SetBytes(id.serialNumber, signerCertificate_->Serial());
  Require(Common::SetAlgorithmIdentifier(signer->digestAlgorithm, HashOid()));
  // These encoded bytes are used twice: decoded into the signer and signed as they are. The
  // signature therefore covers the attributes, and the content only through the digest among them.
  // Changing the attributes after this point would break the signature.
  const Bytes attrs = FormateSignAttrs(signerInfoParam_, digest, *signerCertificate_, *signParam_);
  MoveInto(signer->signedAttrs, DecodeOrFail<SignedAttributes>(attrs));

  const auto signature = SignBytes(*signParam_, attrs);
  Require(signature, Error::SignFailed);
  // RFC 4490 3.2, RFC 3370 3.2: the key's algorithm stands for the signature's.
  Require(Common::SetAlgorithmIdentifier(signer->signatureAlgorithm, signParam_->algsInfo.signKeyAlgOid));
  SetBytes(signer->signature, *signature);
  return signer;
}

AsnObject<SignedContent> CreateEDS::FormateCMS(AsnObject<SignerInfo> signer) const {
  auto message = AsnObject<SignedContent>::Create();
  SetOid(message->contentType, oid::kSignedData);
  SignedData& data = message->signedData.value;
  // RFC 5652 5.1.
  SetInteger(data.version, signerInfoParam_.eContentType == oid::kData ? CMSVersion_v1 : CMSVersion_v3);
  FindExisitingDigestOid(data, HashOid());
  SetOid(data.encapContentInfo.eContentType, signerInfoParam_.eContentType);
  AddSignerCertificate(data);
  // The signer moves into the message, which is why CoordinateSignature has to take it back out of
  // its carrier.
  AppendItem(data.signerInfos, std::move(signer));
  return message;
}

void CreateEDS::AddSignerCertificate(SignedData& data) const {
  if (signerInfoParam_.includeSignerCert) AddCertificate(data, *signerCertificate_);
}

// Changes `message` in place. Both callers pass one that FormateCMS has just made, with a single
// signer: CompliteSign the new message, CoordinateSignature a temporary carrier for the
// counter-signature.
void CreateEDS::UpgradeCMS(SignedContent& message, bool fullAdvanced, const std::wstring& serviceAddress) {
  AdvancedEDS upgrade(message, serviceAddress, 0);
  Require(fullAdvanced ? upgrade.AdvancedSignature() : upgrade.TimeStampingSignature());
}
