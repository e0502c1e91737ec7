// Subject and issuer alternative name (RFC 5280 4.2.1.6, 4.2.1.7).
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct Extension;
template <class T>
class AsnObject;

/// Skips empty texts. Raises when a name can't be written or none is left.
AsnObject<Extension> FormateSubjectAltName(const SubjectAlternativeName& names);

/// Null when the value does not decode.
RecordPtr<SubjectAlternativeName> FormateSubjectAltNameStruct(const Extension& extension);

void FreeResourse(SubjectAlternativeName& names);
