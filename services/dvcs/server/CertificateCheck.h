#pragma once

#include "services/dvcs/server/Findings.h"

/// Checks the path, the revocation and the qualified status of every target, now. All targets are
/// certificates; their chains and path inputs are ignored. `extraText` may be null. Raises a Refusal when
/// there are no targets, or too many.
Findings VerifyVpkcData(const DVCSTargetEtcChains& targets, const wchar_t* extraText);
