// Reading the data that a caller describes. The readers take a usable description, and raise when a file is
// empty or cannot be read.
#pragma once

#include "base/Bytes.h"
#include "zorv/dvcs.h"

/// Whether the kind is known, suits the service, and has the paths or buffers that it needs.
bool IsUsable(const DVCSDataInfo& data, int32_t service);

/// Whether a signature and its content come apart.
inline bool IsDetached(const DVCSDataInfo& data) {
  return data.kind == ZORV_DVCS_DETACHED_FILES || data.kind == ZORV_DVCS_DETACHED_BUFFERS;
}

/// The data or the signature. Base64 is decoded, except for the services that certify possession.
Bytes ReadMainPart(const DVCSDataInfo& data, int32_t service);

/// The content that goes with a detached signature.
Bytes ReadContent(const DVCSDataInfo& data);
