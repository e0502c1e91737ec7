// What an OCSP responder needs in order to understand a request. Both functions record their codes and raise.
#pragma once

#include <string_view>

#include "runtime/CallerMemory.h"
#include "zorv/responders.h"

void FreeResourse(OcspRequestInfoStruct& info);
void FreeResourse(OcspCertIdInfo& id);
void FreeResourse(VerifySignedOcspRequestInfo& info);
void FreeResourse(CertReferenceInfo& reference);

RecordPtr<OcspRequestInfoStruct> FormatOcspRequestInfo(ByteView request);

RecordPtr<CertReferenceInfo> FormatCertReference(ByteView caCert, std::string_view hashOid);
