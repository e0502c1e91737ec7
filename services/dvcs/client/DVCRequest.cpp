/*
 * Turns a caller's description into a DVCS request and computes the imprint value expected in the
 * answer. The constructor checks the description once and keeps only references to it.
 * CreateDVCRequest and CalcRequestHash both take their data from CreateDVCSData, so what is sent
 * and what is hashed have the same form. That function chooses the form by service: a signed
 * message, imprints beside a signature, a certificate, plain content or a hash.
 */
#include "services/dvcs/client/DVCRequest.h"

#include "asn1/ObjectIdentifier.h"
#include "base/Oids.h"
#include "certdata/names/RecordLists.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/SignedMessage.h"
#include "messages/sign/MessageEditing.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"
#include "runtime/time/Zorv_time.h"
#include "services/dvcs/DVCHash.h"
#include "services/dvcs/OtherNames.h"
#include "services/dvcs/client/DataSource.h"
#include "services/dvcs/client/HashedDocument.h"

namespace {

// DER allows only 0xFF as the content of a true BOOLEAN.
constexpr uint8_t kTrueElement[] = {ber::kBoolean, 0x01, 0xFF};

const Zorv_DVCSRequestInfo& Checked(const Zorv_DVCSRequestInfo* info) {
  Require(info && info->service != 0 && info->data && IsUsable(*info->data, info->service),
          Error::BadArgument);
  // The text goes into the request as it is, so it must be an identifier in ASCII digits and dots.
  Require(!info->hashOid || !OidContent(info->hashOid).empty(), Error::BadArgument);
  return *info;
}

void CreateDVCSTransactionIdentifier(GeneralName& name) {
  SetTransactionId(name, getUID());
}

}  // namespace

// The check runs inside the initialiser, so a null `info` is refused before a reference is bound
// to it. `data_` is read from `info_`, which must therefore stay declared first in the class.
DVCRequest::DVCRequest(const Zorv_DVCSRequestInfo* info) : info_(Checked(info)), data_(*info_.data) {}

AsnObject<DVCSRequest> DVCRequest::CreateDVCRequest() const {
  const AutoLogger trace(__func__);
  auto request = AsnObject<DVCSRequest>::Create();
  MoveInto(request->data, CreateDVCSData());
  CreateDVCSRequestInformation(request->requestInformation);
  CreateDVCSTransactionIdentifier(Ensure(request->transactionIdentifier));
  return request;
}

Bytes DVCRequest::CalcRequestHash() const {
  const AutoLogger trace(__func__);
  // A missing hashOid becomes an empty text, which the DVCHash constructor refuses once the hash
  // is run.
  return ImprintValue(*CreateDVCSData(), DVCHash::With(std::string(TextOrEmpty(info_.hashOid))));
}

AsnObject<DVCSData> DVCRequest::CreateDVCSData() const {
  auto data = AsnObject<DVCSData>::Create();
  // A validation by hash must leave here, before ReadDocument, which would put the content into
  // the message.
  if (IsVsd(info_.service) && info_.byHash) {
    data->present = DVCSData_PR_messageInfo;
    CreateVsdHashData(data->choice.messageInfo);
    return data;
  }

  const Bytes bytes = IsVsd(info_.service) ? ReadDocument() : ReadMainPart(data_, info_.service);
  switch (ReportedService(info_.service)) {
    case ZORV_DVCS_CPD:
    case ZORV_DVCS_VSD:
      data->present = DVCSData_PR_message;
      SetBytes(data->choice.message, bytes);
      break;
    case ZORV_DVCS_VPKC:
      SetSoleTarget(*data, DecodeOrFail<Certificate>(bytes, Error::BadTargetCertData));
      break;
    case ZORV_DVCS_CCPD: {
      const std::string_view hashOid = TextOrEmpty(info_.hashOid);
      data->present = DVCSData_PR_messageImprint;
      // The request carries the hash alone; `bytes` are not put into it.
      Require(SetImprint(data->choice.messageImprint, hashOid, HashOrFail(hashOid, bytes)));
      break;
    }
    default:
      Fail(Error::DvcsBadRequestType);
  }
  return data;
}

/// The attached signature; exactly as it came unless something must be added to it.
Bytes DVCRequest::ReadDocument() const {
  Bytes signature = ReadMainPart(data_, info_.service);
  // A null `certs` and a zero count both mean that there is nothing to add.
  if (!IsDetached(data_) && !(info_.certs && info_.certCount != 0)) return signature;

  const AsnObject<SignedContent> message = DecodeSignedMessage(signature);
  SignedData& signedData = message->signedData.value;
  // A detached signature gets its content here, since the data of this request has no other place
  // for it.
  if (IsDetached(data_)) SetBytes(Ensure(signedData.encapContentInfo.eContent).value, ReadContent(data_));
  AddCertificates(signedData);
  return EncodeOrFail(*message);
}

void DVCRequest::CreateVsdHashData(DVCSMessageInfo& messageInfo) const {
  const HashedDocument document = HashDocument(data_);
  SignedData& signedData = document.signature->signedData.value;
  // The certificates must go in before the message is encoded below, or the request would lack
  // them.
  AddCertificates(signedData);
  SetBytes(messageInfo.message, EncodeOrFail(*document.signature));
  // Adds one imprint for each listed digest algorithm, in the order of the list. `at` raises for
  // an algorithm that HashDocument computed no digest for, so no imprint goes out empty.
  for (const AlgorithmIdentifier& algorithm : Items(signedData.digestAlgorithms)) {
    const std::string hashOid = OidText(algorithm.algorithm);
    Require(SetImprint(AppendNew(messageInfo.externalData), hashOid, document.digests.at(hashOid)));
  }
}

void DVCRequest::AddCertificates(SignedData& message) const {
  if (!info_.certs) return;
  for (const DVCSCertItem& item : CallerRecords(info_.certs, info_.certCount)) {
    // An item that does not parse as a certificate is skipped and does not fail the request.
    if (const CertPtr cert = ParsedCert::Parse(CallerList(item.certDer, item.certLen)))
      AddCertificate(message, *cert);
  }
}

void DVCRequest::CreateDVCSRequestInformation(DVCSRequestInformation& information) const {
  information.service = info_.service;
  DVCSTime& time = Ensure(information.requestTime);
  time.present = DVCSTime_PR_genTime;
  MoveInto(time.choice.genTime, Zorv_time::SystemTimeAsGeneralizedTime());
  AddRequester(information.requester);
  // Data given without a path adds no location.
  if (data_.path) AppendOtherText(information.dataLocations, oid::kDvcsDataLocation, data_.path);
}

void DVCRequest::AddRequester(GeneralNames*& names) const {
  if (info_.userName) AppendOtherText(names, oid::kCommonName, info_.userName);
  if (info_.password) AppendOtherText(names, oid::kUserPassword, info_.password);
  if (info_.authorityInfo) AppendOtherText(names, oid::kDvcsAuthorityList, info_.authorityInfo);
  // Checked has already limited this text to digits and dots, so its octets are valid UTF-8
  // without conversion.
  if (info_.hashOid)
    AppendOtherName(names, oid::kDvcsHashAlgorithm, EncodeString(StringType::Utf8, info_.hashOid));
  // DVCResponseParsing::IsByHash later finds this entry by its type in the echoed request
  // information.
  if (info_.byHash && info_.service == ZORV_DVCS_VSD) AppendOtherName(names, oid::kDvcsByHash, kTrueElement);
}
