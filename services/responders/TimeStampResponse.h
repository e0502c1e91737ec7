#pragma once

#include "asn1/AsnObject.h"
#include "zorv/responders.h"

/// The answer to one RFC 3161 request.
class TimeStampResponse {
 public:
  /// True when the request is granted. Otherwise the response is a rejection that quotes the thread's error
  /// record, which stays. `params` may be null, which is a reason to reject.
  bool CreateTimeStampResp(ByteView request, const TspServerParams* params);

  /// The DER of the response.
  Bytes GetTSRespData() const;

 private:
  void Grant(ByteView requestDer, const TspServerParams* params);
  void SetRespErrorInfo(e_PKIFailureInfo reason);
  void CreateErrorInfo() { SetRespErrorInfo(PKIFailureInfo_systemFailure); }

  AsnObject<TimeStampResp> response_ = AsnObject<TimeStampResp>::Create();
};
