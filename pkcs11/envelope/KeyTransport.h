// The GOST key transport of RFC 4490 on a token, whose user must be logged in. Both directions use the
// cipher's parameter set A, and leave nothing on the token but the content key.
#pragma once

#include "asn1/cms/GostEnvelopeFormat.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/objects/Objects.h"

namespace pkcs11 {

/// Wraps an extractable `contentKey` for `recipient`, with a new ephemeral key on the recipient's curve.
GostKeyTransport wrapKey(HardwareEDS& token, const Config& config, const SubjectPublicKeyInfo& recipient,
                         ByteView ukm, CK_OBJECT_HANDLE contentKey);

/// The content key as a session key. It is the token that checks the ephemeral point and the MAC.
TemporaryObject unwrapKey(HardwareEDS& token, CK_OBJECT_HANDLE privateKey, const GostKeyTransport& transport);

}  // namespace pkcs11
