#pragma once

#include "messages/verify/VerifyEDS.h"
#include "runtime/ThreadSlot.h"

using VerifierSlot = ThreadSlot<VerifyEDS, tlsVerifyEDSClassIndex>;

/// The calling thread's verification. Records `whenNone` and raises when there is none.
inline VerifyEDS& CurrentVerifier(Error whenNone = Error::None) {
  VerifyEDS* verifier = VerifierSlot::Get();
  Require(verifier, whenNone);
  return *verifier;
}
