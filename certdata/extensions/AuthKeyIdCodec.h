// Authority key identifier (RFC 5280 4.2.1.1).
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct Certificate;
struct Extension;
template <class T>
class AsnObject;

/// The extension for what `authority` signs: its subject key identifier, if it has one, its issuer and its
/// serial number. Raises when that key identifier does not decode.
AsnObject<Extension> FormateAuthKeyId(const Certificate& authority);

/// Null when the value does not decode.
RecordPtr<AuthKeyIdentifier> FormateAuthKeyIdStruct(const Extension& extension);

void FreeResourse(AuthKeyIdentifier& identifier);
