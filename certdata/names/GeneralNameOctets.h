// The alternatives of GeneralName that are plain octets: e-mail address, DNS name, URI and IP address.
#pragma once

#include <AsnTypes.h>

#include "base/Bytes.h"

/// Empty for a name of any other kind.
ByteView OctetsOf(const GeneralName& name);

/// Fills a new `name`; `kind` is one of the four.
void SetGeneralName(GeneralName& name, GeneralName_PR kind, ByteView octets);
