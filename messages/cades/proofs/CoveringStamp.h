// The ES-C time stamp and the archive time stamps cover proofs, which will be judged at the stamp's time.
#pragma once

#include <functional>
#include <optional>

#include "messages/cades/proofs/ProofSet.h"
#include "messages/timestamp/TspManagment.h"

/// Calls `takeStamp` for a checked stamp at whose time all of `proofs` hold, and that is no earlier than
/// `earliest`: a stamp cannot be older than the stamps that it covers. For a service that is less than a
/// minute behind it waits, and calls once more. Raises Error::EscTimeValidityCheckFailed, after the reason,
/// when the stamp does not fit.
TspManagment TakeCoveringStamp(const std::function<TspManagment()>& takeStamp, const ProofSet& proofs,
                               std::optional<FILETIME> earliest = {});
