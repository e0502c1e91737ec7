#pragma once

#include "platform/csp/keys/Key.h"

namespace csp {

/// A DSA key that carries its own parameters (RFC 3279 2.3.2); null for any other.
PublicKeyPtr ImportDsaPublicKey(const CERT_PUBLIC_KEY_INFO& info);

}  // namespace csp
