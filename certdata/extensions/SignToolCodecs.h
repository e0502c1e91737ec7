// The signing-tool extensions of the Russian qualified-certificate profile. Their size limits are not
// enforced.
#pragma once

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/extensions/ExtensionRecords.h"

/// The text must not be empty.
AsnObject<Extension> FormateSubjectSignTool(const SubjectSignTool& tool);
RecordPtr<SubjectSignTool> FormateSubjectSignToolStruct(const Extension& extension);

/// None of the four texts may be empty.
AsnObject<Extension> FormateIssuerSignTool(const CertIssuerSignTool& tools);
RecordPtr<CertIssuerSignTool> FormateIssuerSignToolStruct(const Extension& extension);
