/*
 * Wraps the exported DVCS calls as steps that a test can chain by value: build a request, read or
 * split it, answer it, merge the answers, then parse or check the result. Bytes come back through
 * Made and parsed records through OutRecord, so a failed call raises at its own step. Mismatch
 * differs, as failure is a result there and comes back as codes. The remaining functions read
 * parsed answers or patch the DER of a request.
 */
#include "tests/dvcs/Exchange.h"

Bytes Ask(int32_t service, DVCSDataInfo data, Zorv_DVCSRequestInfo options) {
  options.service = service;
  // Points at this function's own copy, so the pointer is good only until the return. A service or
  // data already set in options is overwritten.
  options.data = &data;
  return Made(CreateDVCSRequest, &options);
}

Bytes Ask(int32_t service, const Bytes& data, Zorv_DVCSRequestInfo options) {
  return Ask(service, InBuffer(data), options);
}

RequestInfo ReadRequest(ByteView request) {
  RequestInfo info;
  MustSucceed(GetDVCSRequestInfo(request.data(), SizeOf(request), oid::kGostR3411, &info.pointer));
  return info;
}

Bytes Answer(ByteView request, const wchar_t* extraText, const wchar_t* tspAddress) {
  return Made(CreateDVCSResponse, request.data(), SizeOf(request), kSerial, SizeOf(kSerial), extraText,
              kGostHash, tspAddress);
}

Bytes Part(ByteView request, uint32_t index) {
  return Made(GetSubDVCSReq, request.data(), SizeOf(request), index);
}

Bytes Merge(ByteView request, const std::vector<Bytes>& answers) {
  std::vector<DVCSResponseItem> items;
  for (const Bytes& answer : answers) items.push_back({SizeOf(answer), answer.data()});
  // Addresses are taken only once items is complete, since a later push_back could move the
  // elements.
  std::vector<DVCSResponseItem*> pointers;
  for (DVCSResponseItem& item : items) pointers.push_back(&item);
  return Made(MergeDVCSResponces, request.data(), SizeOf(request), static_cast<uint32_t>(items.size()),
              pointers.data(), kSerial, SizeOf(kSerial), kGostHash, nullptr);
}

AnswerInfo Parse(ByteView answer) {
  AnswerInfo info;
  MustSucceed(ParseDVCResponse(answer.data(), SizeOf(answer), &info.pointer));
  return info;
}

Codes Mismatch(ByteView request, ByteView answer) {
  const int result = CheckDVCIntegrity(request.data(), SizeOf(request), answer.data(), SizeOf(answer));
  Codes codes = TakeErrors();
  // Ties the return value to the error queue: 1 must leave no codes and 0 at least one.
  EXPECT_EQ(result, codes.empty() ? 1 : 0);
  return codes;
}

std::string Outcome(ByteView answer) {
  const AnswerInfo info = Parse(answer);
  // The type decides which of errorInfo and okInfo is read, so it is tested first. A failInfo of 2
  // gives "notice 2".
  if (info->type == ZORV_DVCS_ERROR_NOTICE)
    return "notice " + std::to_string(info->errorInfo->status->failInfo);
  if (!info->okInfo->dvStatus) return "certified";
  return info->okInfo->dvStatus->status == ZORV_STATUS_GRANTED ? "granted" : "rejected";
}

Texts TextsOf(const PKIStatusInfoStruct& status) {
  return {status.texts, status.texts + status.textCount};
}

const PKIStatusInfoStruct& StatusOf(const DVCSTargetInfoStruct& target) {
  // An empty chain makes at(0) throw too. The reference points into the parsed answer, which must
  // outlive it.
  if (ChainTypesOf(target).at(0) != ZORV_DVCS_TOKEN_STATUS) throw std::runtime_error("no status");
  return *static_cast<const PKIStatusInfoStruct*>(target.chain[0]->info);
}

std::vector<int32_t> ChainTypesOf(const DVCSTargetInfoStruct& target) {
  std::vector<int32_t> types;
  for (const DVCSCertEtcTokenStruct* token : std::span(target.chain, target.chainCount))
    types.push_back(token->type);
  return types;
}

Bytes CertificateOf(const DVCSCertEtcTokenStruct& token) {
  if (token.type != ZORV_DVCS_TOKEN_CERTIFICATE) throw std::runtime_error("no certificate");
  const auto& cert = *static_cast<const CertificateExtendedInfo*>(token.info);
  return ToBytes({cert.encoded, cert.encodedLength});
}

bool Contains(ByteView bytes, std::string_view text) {
  return AsText(bytes).find(text) != std::string_view::npos;
}

Bytes PeerHash(const Bytes& data, const char* algorithm) {
  return OpenSsl({"dgst -binary", algorithm, data});
}

Bytes WithService(ByteView request, uint8_t service) {
  DerNode node = DerNode::Parse(request);
  // One content byte is replaced, and the rest of the request stays as it was.
  node.At({0, 0}).content = {service};
  return node.Encode();
}

Bytes WithTargets(ByteView request, std::vector<DerNode> chains) {
  DerNode node = DerNode::Parse(request);
  node[1].children = std::move(chains);
  return node.Encode();
}
