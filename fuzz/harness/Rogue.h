// A trusted authority that signs anything. Without it, a changed message would get no further than the check
// of its signature.
#pragma once

#include "base/Bytes.h"

/// The one RSA key of the rogue authority and of everyone it certifies, in the home.
inline constexpr char kRogueKeyFile[] = "rogue.key";

/// `input` with new signatures of that key on the certificates, requests, CRLs, OCSP answers and signers in
/// it, and with new message digests. What cannot be taken apart stays as it is.
Bytes SignedByRogue(ByteView input);
