#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/dvcs/DVCCommon.h"
#include "services/dvcs/server/Refusal.h"

/// What a server puts into an answer. The serial number and the texts are borrowed.
struct ResponseParams {
  /// The content octets; empty stands for 0.
  ByteView serial;
  std::string hashOid;
  /// Both may be null.
  const wchar_t* extraText = nullptr;
  const wchar_t* tspAddress = nullptr;
};

/// Answers one request, once. Both operations give the DER of an answer or of an error notice, and raise when
/// there can be neither.
class DVCResponse {
 public:
  DVCResponse(ByteView request, ResponseParams params) : requestDer_(request), params_(std::move(params)) {}

  Bytes CreateDVCSResponse();
  /// From the encoded answers to the request's parts, which are taken on trust.
  Bytes MergeDVCSResponces(const std::vector<ByteView>& answers);

  /// The texts of the notice end with the messages of the thread's error codes, whose record is deleted.
  /// `extraText` and `transaction` may be null. Raises when it cannot be encoded.
  static Bytes CreateDVCSErrorNotice(const Refusal& refusal, const wchar_t* extraText,
                                     const GeneralName* transaction);

 private:
  using Digest = std::function<std::optional<Bytes>(std::string_view hashOid, ByteView data)>;

  /// `certify` fills in the imprint and the findings; it may raise a Refusal.
  Bytes Respond(const std::function<void(DVCSCertInfo&)>& certify);
  void ReadRequest();
  void CreateCPDResponse(DVCSCertInfo& answer) const;
  void CreateVSDResponse(DVCSCertInfo& answer);
  void CreateVPKCResponse(DVCSCertInfo& answer) const;
  void CreateCCPDResponse(DVCSCertInfo& answer) const;
  void ComputeImprint(DVCSCertInfo& answer, const Digest& digest) const;
  void EchoRequest(DVCSCertInfo& answer);
  void CreateDVCSTime(DVCSCertInfo& answer) const;

  const ByteView requestDer_;
  const ResponseParams params_;
  AsnObject<DVCSRequest> request_;
};
