// Object identifiers between their content octets and dotted text. Arcs have up to 64 bits.
#pragma once

#include <OBJECT_IDENTIFIER.h>

#include <string>
#include <string_view>

#include "base/Bytes.h"

/// Empty when the octets are malformed, so no two encodings give the same text.
std::string OidText(ByteView content);
std::string OidText(const OBJECT_IDENTIFIER_t& oid);

/// The content octets for `dotted`, which may have white space around it; empty when it is no identifier.
Bytes OidContent(std::string_view dotted);

/// False, leaving `oid` as it was, when `dotted` is no identifier.
[[nodiscard]] bool TrySetOid(OBJECT_IDENTIFIER_t& oid, std::string_view dotted);

/// For identifiers known to be good; raises std::invalid_argument otherwise.
void SetOid(OBJECT_IDENTIFIER_t& oid, std::string_view dotted);

/// A malformed identifier equals no text.
bool IsOid(const OBJECT_IDENTIFIER_t& oid, std::string_view dotted);

bool SameOid(const OBJECT_IDENTIFIER_t& a, const OBJECT_IDENTIFIER_t& b);
