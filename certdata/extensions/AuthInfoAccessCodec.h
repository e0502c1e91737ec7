// Authority information access (RFC 5280 4.2.2.1).
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct Extension;
template <class T>
class AsnObject;

/// Writes every location as a URI. Raises when a description is incomplete or can't be written.
AsnObject<Extension> FormateAuthorityInfoAccessSyntax(const AuthInfoAccess& access);

/// Null when the value does not decode or has no location that is text.
RecordPtr<AuthInfoAccess> FormateAuthInfoAccessStruct(const Extension& extension);

void FreeResourse(AuthInfoAccess& access);
void FreeResourse(AuthInfoAccessDescription& description);
