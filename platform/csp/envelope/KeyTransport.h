// The content key of an envelope, on its way to one recipient (RFC 5652 6.2.1).
#pragma once

#include "asn1/AsnObject.h"
#include "platform/csp/api/Certificates.h"
#include "platform/csp/keys/Key.h"

namespace csp {

/// The encoded KeyTransRecipientInfo. Nothing unless the certificate has a good RSA or GOST key; the latter
/// carries keys of 32 bytes only.
std::optional<Bytes> SealContentKey(const CERT_INFO& recipient, ByteView contentKey);

/// Nothing when the entry is malformed, of another algorithm, or fails its check: the MAC of GOST, the
/// padding of RSA. The length of the result has not been checked.
std::optional<SecretBytes> OpenContentKey(const KeyTransRecipientInfo& recipient,
                                          const PrivateKey& privateKey);

}  // namespace csp
