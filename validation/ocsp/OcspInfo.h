// The public description of an OCSP answer.
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/ocsp.h"

class ParsedOcsp;

void FreeResourse(OCSPInfo& info);
void FreeResourse(OcspCertStatus& status);

/// Both describe the first single response, and are never null.
RecordPtr<OcspCertStatus> FormateOCSPCertStatus(const ParsedOcsp& answer);
RecordPtr<OCSPInfo> FormatOCSPInfoStruct(const ParsedOcsp& answer);
