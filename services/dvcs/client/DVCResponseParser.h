// The public description of an answer.
#pragma once

#include "asn1/AsnObject.h"
#include "runtime/CallerMemory.h"
#include "services/dvcs/client/ResponseRecords.h"

class DVCResponseParsing {
 public:
  DVCResponseParsing() = delete;

  /// Raises when `der` is no answer. Verifies the time stamps in it, and nothing else.
  static RecordPtr<DVCSResponseInfoStruct> StartParsing(ByteView der);

  /// The echoed service; raises when it is out of all range.
  static int32_t ServiceOf(const DVCSRequestInformation& information);
  /// Whether the echoed requester has the by-hash flag, whatever its value.
  static bool IsByHash(const DVCSRequestInformation& information);
};
