// The operations of CreateEDS on an existing message.

#include <algorithm>
#include <vector>

#include "certdata/Der.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/Attributes.h"
#include "messages/sign/CreateEDS.h"
#include "messages/sign/MessageEditing.h"
#include "messages/verify/VerifyEDS.h"
#include "runtime/text/Text.h"

namespace {

/// The DER of every signer, in DER's order.
std::vector<Bytes> GetExisitingSigns(const SignedData& data) {
  std::vector<Bytes> signers;
  for (const SignerInfo& signer : Items(data.signerInfos)) signers.push_back(EncodeOrFail(signer));
  std::ranges::sort(signers);
  return signers;
}

/// Where the encoder will put `added` among the `previous` signers. Nothing when there are none, or when it
/// can't be told from one of them.
std::optional<uint32_t> GetNewSignatureIndex(const std::vector<Bytes>& previous, const Bytes& added) {
  const auto equal = std::ranges::equal_range(previous, added);
  if (previous.empty() || !equal.empty()) return std::nullopt;
  return static_cast<uint32_t>(equal.begin() - previous.begin());
}

}  // namespace

void CreateEDS::StartExistingMessage() {
  // Without a file nothing could ever read the content.
  const bool extractContent = outputFileName_.has_value();
  verifier_ = std::make_unique<VerifyEDS>(extractContent, OutputFileName(), flags_.detached);
  Require(verifier_->InitOutPutParam());
  verifier_->SetSpecificHashOid(flags_.counterSign ? "" : HashOid());
}

Bytes CreateEDS::LoadExistingMessage() {
  Require(verifier_);
  Bytes digest = verifier_->GetParamForAddCoordSign();
  message_ = verifier_->Message().Copy();
  Require(!IsSingContainArchivalTimeStamps(message_->signedData.value), Error::MessageIsArchived);
  return digest;
}

CreateEDS::CoSigned CreateEDS::AddNewSignature() {
  const AutoLogger trace(__func__);
  Require(!flags_.counterSign);
  const Bytes digest = LoadExistingMessage();
  Require(!digest.empty());
  SignedData& data = message_->signedData.value;

  // RFC 5652 11.1: the attribute must name the message's own type.
  signerInfoParam_.eContentType = OidText(data.encapContentInfo.eContentType);
  auto signer = FormateSignerInfo(digest);
  const auto newIndex = GetNewSignatureIndex(GetExisitingSigns(data), EncodeOrFail(*signer));
  Require(newIndex, Error::SignatureIndexUnavailable);

  FindExisitingDigestOid(data, HashOid());
  AddSignerCertificate(data);
  AppendItem(data.signerInfos, std::move(signer));
  return {EncodeOrFail(*message_), *newIndex};
}

Bytes CreateEDS::CoordinateSignature(uint32_t index, bool fullAdvanced, const wchar_t* serviceAddress) {
  const AutoLogger trace(__func__);
  LoadExistingMessage();
  SignedData& data = message_->signedData.value;
  SignerInfo& parent = SignerAt(data, index);

  // RFC 5652 11.4, except that it has a contentType attribute, as existing counter-signatures do.
  auto signer = FormateSignerInfo(HashOrFail(HashOid(), BytesOf(parent.signature), signParam_->Provider()));
  if (flags_.noSigningTime) {
    const auto carrier = FormateCMS(std::move(signer));
    // Without an address it is the time stamp that fails.
    UpgradeCMS(*carrier, fullAdvanced, std::wstring(TextOrEmpty(serviceAddress)));
    signer = TakeItem(carrier->signedData.value.signerInfos, 0);
  }

  AddAttrToAttrSet(parent.unsignedAttrs, oid::kCounterSignature, EncodeOrFail(*signer));
  AddSignerCertificate(data);
  return EncodeOrFail(*message_);
}
