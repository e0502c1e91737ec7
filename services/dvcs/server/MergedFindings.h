#pragma once

#include <vector>

#include "services/dvcs/server/Findings.h"

/// The findings of these encoded answers, in their order; an error notice becomes a target. Raises a Refusal
/// when there is none, one does not decode, or the request has no parts. With fewer answers than the request
/// has `parts`, one of them was left unchecked, which is a failure.
Findings MergeFindings(const std::vector<ByteView>& answers, size_t parts);
