// Pieces of decoded names as records, beside Common::FormatCertRDN.
#pragma once

#include <AsnTypes.h>

#include "certdata/names/CertRdn.h"
#include "runtime/CallerMemory.h"

RecordPtr<Cert_RDN_OtherData> FormatOtherData(const AttributeTypeAndValue& attribute);

/// The first of `names`, if there is one and it is a directory name; otherwise null.
RecordPtr<Cert_RDN> FormatFirstDirectoryName(const GeneralNames* names);
