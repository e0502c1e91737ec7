#pragma once

#include <vector>

#include "services/dvcs/server/Findings.h"

/// The findings of these encoded answers, in their order; an error notice becomes a target. Raises a Refusal
/// when there is none, or one does not decode.
Findings MergeFindings(const std::vector<ByteView>& answers);
