// The public description of a CRL.
#pragma once

#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "zorv/crl.h"

void FreeResourse(CRLInfo& info);
void FreeResourse(CrlEntryInfo& entry);

/// Never null.
RecordPtr<CRLInfo> FormatCRLInfoStruct(const ParsedCrl& crl);

/// Stores a new array with the description of each CRL, and its length: both or neither.
void HandOutCrlInfos(const std::vector<CrlPtr>& crls, CRLInfo**& infos, uint32_t& count);
