// What RFC 4490 puts into an EnvelopedData. No cryptography is done here.
#pragma once

#include "asn1/AsnObject.h"

/// The encryptedKey of a KeyTransRecipientInfo (RFC 4490 4.2.1).
struct GostKeyTransport {
  Bytes wrappedKey;                ///< 36 bytes: the encrypted content key, then its MAC.
  std::string encryptionParamSet;  ///< The S-boxes of the key wrap.
  Bytes ephemeralPoint;            ///< 64 bytes; not known to lie on any curve.
  Bytes ukm;                       ///< 8 bytes.
};

/// `keyAlgorithm` is that of the recipient's key, on whose curve the ephemeral key must be. Raises
/// std::invalid_argument when a member has another size.
Bytes EncodeGostKeyTransport(const GostKeyTransport& transport, const AlgorithmIdentifier& keyAlgorithm);

/// Nothing unless every member is there with its size, and the key is not masked.
std::optional<GostKeyTransport> DecodeGostKeyTransport(ByteView encryptedKey);

/// The parameters of GOST 28147-89 as the contentEncryptionAlgorithm (RFC 4490 5.1).
struct GostContentParameters {
  Bytes iv;  ///< 8 bytes.
  std::string encryptionParamSet;
};

AsnObject<AlgorithmIdentifier> MakeGostContentAlgorithm(const GostContentParameters& parameters);

/// Nothing for another algorithm, malformed parameters or an IV of another size. Any parameter set passes.
std::optional<GostContentParameters> GostContentParametersOf(const AlgorithmIdentifier& algorithm);
