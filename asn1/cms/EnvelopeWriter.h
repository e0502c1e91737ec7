#pragma once

#include "asn1/AsnObject.h"

/// The DER of a KeyTransRecipientInfo for the certificate with this encoded issuer Name and these content
/// octets of its serial number.
Bytes EncodeKeyTransRecipient(ByteView issuer, ByteView serialNumber,
                              const AlgorithmIdentifier& keyEncryption, ByteView encryptedKey);

/// Frames a stream of ciphertext as a ContentInfo with an EnvelopedData (RFC 5652 6.1) of indefinite length,
/// whose content is of the type id-data. Calling order: the header, any amount of content, the trailer.
class EnvelopeWriter {
 public:
  explicit EnvelopeWriter(ByteSink output) : output_(std::move(output)) {}

  /// `recipients` come from EncodeKeyTransRecipient; they are written in DER's order, not in theirs.
  void WriteHeader(const std::vector<Bytes>& recipients, const AlgorithmIdentifier& contentEncryption) const;

  /// One OCTET STRING segment, or nothing when `ciphertext` is empty.
  void WriteContent(ByteView ciphertext) const;

  void WriteTrailer() const;

 private:
  ByteSink output_;
};
