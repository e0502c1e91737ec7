#pragma once

#include "services/dvcs/server/Findings.h"

/// Verifies every signature and counter-signature of a vsd request whose data fits its service. `extraText`
/// may be null.
///
/// Raises a Refusal for a message that cannot be verified or has no signer, and fails for data that is no
/// signed message at all.
Findings VerifyVsdData(const DVCSRequest& request, const wchar_t* extraText);
