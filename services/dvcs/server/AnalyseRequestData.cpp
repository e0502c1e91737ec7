#include "services/dvcs/server/AnalyseRequestData.h"

#include <ranges>

#include "base/Oids.h"
#include "certdata/ParsedCert.h"
#include "certdata/names/RecordLists.h"
#include "messages/cms/SignedMessage.h"
#include "messages/cms/SignerCheck.h"
#include "runtime/text/Text.h"
#include "services/dvcs/DVCHash.h"
#include "services/dvcs/OtherNames.h"

namespace {

/// Of the last entry of this type, or null.
wchar_t* CopyRequesterText(const DVCSRequestInformation& information, std::string_view type) {
  for (const GeneralName& name : Items(information.requester) | std::views::reverse) {
    if (IsOtherName(name, type)) return CopyOtherNameText(name);
  }
  return nullptr;
}

void DescribeRequester(const DVCSRequestInformation& information, Zorv_DVCSRequestInfo& info) {
  // A look-alike digit (U+FF19) is no "9": an identifier that is not ASCII is none.
  const BlockPtr<wchar_t> hashOid(CopyRequesterText(information, oid::kDvcsHashAlgorithm));
  const auto dotted = ToAsciiExactly(AsciiSet::Ia5, TextOrEmpty(hashOid.get()));
  if (dotted && !dotted->empty()) info.hashOid = CopyText(*dotted);
  info.authorityInfo = CopyRequesterText(information, oid::kDvcsAuthorityList);
  info.userName = CopyRequesterText(information, oid::kCommonName);
  info.password = CopyRequesterText(information, oid::kUserPassword);
  if (const GeneralName* location = GetDataLocation(information)) {
    // With kind 0, nothing will open a stranger's path.
    info.data = AllocateZeroed<DVCSDataInfo>();
    info.data->path = CopyOtherNameText(*location);
  }
}

RecordPtr<DVCSCertItem> MakeCertItem(const AlgorithmIdentifier& algorithm, ByteView cert) {
  auto item = MakeRecord<DVCSCertItem>();
  item->algorithmOid = Common::GetOIDByByObjectIdentifier(algorithm.algorithm);
  item->certDer = CopyBytes(cert);
  item->certLen = static_cast<uint32_t>(cert.size());
  return item;
}

void DescribeSigners(const SignedData& message, Zorv_DVCSRequestInfo& info) {
  MessageCerts carried(message);
  FillRecords(info.certs, info.certCount, Items(message.signerInfos), [&](const SignerInfo& signer) {
    const CertPtr cert = FindSignerCert(carried, signer);
    Require(cert, Error::PublicKeyCertUndefined);
    return MakeCertItem(signer.signatureAlgorithm, cert->Der());
  });
}

RecordPtr<DVCSCertItem> DescribeTarget(const DVCSTargetEtcChain& chain) {
  const Certificate& cert = chain.target.choice.certificate;
  return MakeCertItem(cert.tbsCertificate.subjectPublicKeyInfo.algorithm, EncodeOrFail(cert));
}

/// The imprints of other algorithms are checked against no signer of the part, which would not be answered.
void KeepImprintsOf(const SignerInfo& signer, DVCSMessageInfo& info) {
  const std::string kept = OidText(signer.digestAlgorithm.algorithm);
  for (size_t n = Items(info.externalData).size(); n-- > 0;) {
    if (OidText(Items(info.externalData)[n].hashAlgorithm.algorithm) != kept) TakeItem(info.externalData, n);
  }
}

void KeepOneSigner(DVCSData& data, uint32_t index) {
  OCTET_STRING_t& encoding = SignedMessageOf(data);
  const AsnObject<SignedContent> message = DecodeSignedMessage(BytesOf(encoding));
  SignedData& signature = message->signedData.value;
  auto signers = AsnObject<SignerInfos>::Create();
  const SignerInfo& signer = AppendItem(*signers, Clone(SignerAt(signature, index)));
  if (data.present == DVCSData_PR_messageInfo) KeepImprintsOf(signer, data.choice.messageInfo);
  MoveInto(signature.signerInfos, std::move(signers));
  SetBytes(encoding, EncodeOrFail(*message));
}

void KeepOneTarget(DVCSData& data, uint32_t index) {
  const auto chains = Items(data.choice.certs);
  Require(index < chains.size(), Error::IndexOutOfRange);
  auto reduced = AsnObject<DVCSData>::Create();
  SetSoleTarget(*reduced, Clone(chains[index].target.choice.certificate));
  MoveInto(data, std::move(reduced));
}

}  // namespace

void FreeResourse(DVCSDataInfo& data) {
  FreeAndClear(data.path, data.buffer, data.contentPath, data.content);
}

void FreeResourse(DVCSCertItem& item) {
  FreeAndClear(item.algorithmOid, item.certDer);
}

void FreeResourse(Zorv_DVCSRequestInfo& info) {
  FreeRecord(info.data);
  FreeAndClear(info.hashOid, info.authorityInfo, info.userName, info.password, info.transactionId,
               info.dataHash);
  FreeArray(info.certs, info.certCount);
}

RecordPtr<Zorv_DVCSRequestInfo> DescribeRequest(const DVCSRequest& request, const std::string& hashOid) {
  auto info = MakeRecord<Zorv_DVCSRequestInfo>();
  info->service = static_cast<int32_t>(ReportedService(request.requestInformation.service));
  info->byHash = request.data.present == DVCSData_PR_messageInfo;
  DescribeRequester(request.requestInformation, *info);
  if (const GeneralName* transaction = request.transactionIdentifier) {
    Require(transaction->present == GeneralName_PR_otherName);
    info->transactionId = CopyOtherNameText(*transaction);
  }

  if (info->service == ZORV_DVCS_VSD) {
    DescribeSigners(ReadSignedMessage(BytesOf(SignedMessageOf(request.data))).Data(), *info);
  } else if (info->service == ZORV_DVCS_VPKC) {
    FillRecords(info->certs, info->certCount, Items(request.data.choice.certs), DescribeTarget);
  }

  const Bytes dataHash = ImprintValue(request.data, DVCHash::With(hashOid));
  Require(!dataHash.empty());
  HandOut(dataHash, info->dataHash, info->dataHashLen);
  return info;
}

void ReduceRequest(DVCSRequest& request, uint32_t index) {
  const long service = request.requestInformation.service;
  if (IsVsd(service)) KeepOneSigner(request.data, index);
  if (service == ZORV_DVCS_VPKC) KeepOneTarget(request.data, index);
}

size_t CountParts(const DVCSRequest& request) {
  if (request.data.present == DVCSData_PR_certs) return Items(request.data.choice.certs).size();
  return Items(ReadSignedMessage(BytesOf(SignedMessageOf(request.data))).Data().signerInfos).size();
}

std::vector<std::string> SignatureAlgorithmsOf(ByteView ber) {
  const SignedMessage message = ReadSignedMessage(ber);
  std::vector<std::string> algorithms;
  for (const SignerInfo& signer : Items(message.Data().signerInfos))
    algorithms.push_back(OidText(signer.signatureAlgorithm.algorithm));
  return algorithms;
}
