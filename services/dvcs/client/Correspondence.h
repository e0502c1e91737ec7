// Tying an answer to what was asked. No signature and no verdict is looked at.
#pragma once

#include "services/dvcs/DVCCommon.h"

/// Whether `answer` is for the service and the data of `request`, whose data fits its service, and whether a
/// server could have granted that request. Raises when the answer's hash cannot be computed.
bool IsAnswerTo(const DVCSRequest& request, const DVCSCertInfo& answer);

/// Whether the answer inside a signed message is the one that a request about `data` would get. Raises when
/// there is no answer, only an error notice, or no such request.
bool IsAnswerAbout(const DVCSDataInfo* data, ByteView signedResponse);
