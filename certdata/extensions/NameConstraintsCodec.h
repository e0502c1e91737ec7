// Name constraints (RFC 5280 4.2.1.10) for display. NameConstraintChecker enforces them.
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct Extension;

/// Null when the value does not decode.
RecordPtr<NameConstraints> FormateNameConstraintsStruct(const Extension& extension);

void FreeResourse(NameConstraints& constraints);
void FreeResourse(BaseConstraint& constraint);
