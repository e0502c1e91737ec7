#pragma once

#include "services/dvcs/DVCCommon.h"

/// Makes a request from a caller's description. Everything raises when it fails.
class DVCRequest {
 public:
  /// `info` and all it points to outlive the object. Records Error::BadArgument for an incomplete one.
  explicit DVCRequest(const Zorv_DVCSRequestInfo* info);

  /// Reads the data anew, and gives each request its own transaction identifier.
  AsnObject<DVCSRequest> CreateDVCRequest() const;

  /// The value of the imprint that an answer must carry.
  Bytes CalcRequestHash() const;

 private:
  AsnObject<DVCSData> CreateDVCSData() const;
  Bytes ReadDocument() const;
  void CreateVsdHashData(DVCSMessageInfo& messageInfo) const;
  void AddCertificates(SignedData& message) const;
  void CreateDVCSRequestInformation(DVCSRequestInformation& information) const;
  void AddRequester(GeneralNames*& names) const;

  const Zorv_DVCSRequestInfo& info_;
  const DVCSDataInfo& data_;
};
