/*
 * Produces the envelope in pieces for a sink, so the size of the ciphertext need not be known
 * beforehand. WriteHeader leaves its outer elements open, WriteContent adds segments to the
 * innermost one, and WriteTrailer closes them all.
 */
#include "asn1/cms/EnvelopeWriter.h"

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"

namespace {

/// RFC 5652 6.1 and 6.2.1: recipients named by issuer and serial number, and no optional fields.
constexpr uint8_t kVersion0[] = {ber::kInteger, 1, 0};

/// ContentInfo, its [0], EnvelopedData, EncryptedContentInfo and encryptedContent.
constexpr size_t kOpenElements = 5;

}  // namespace

Bytes EncodeKeyTransRecipient(ByteView issuer, ByteView serialNumber,
                              const AlgorithmIdentifier& keyEncryption, ByteView encryptedKey) {
  // The issuer is already a complete element and goes in as it is; the serial number is bare
  // content and gets its INTEGER header here.
  const Bytes identifier =
      ber::WriteElement(ber::kSequence, {issuer, ber::WriteElement(ber::kInteger, serialNumber)});
  return ber::WriteElement(ber::kSequence, {kVersion0, identifier, TryEncode(keyEncryption),
                                            ber::WriteElement(ber::kOctetString, encryptedKey)});
}

void EnvelopeWriter::WriteHeader(const std::vector<Bytes>& recipients,
                                 const AlgorithmIdentifier& contentEncryption) const {
  output_(ber::WriteIndefiniteHeader(ber::kSequence));
  output_(ber::WriteElement(ber::kOid, OidContent(oid::kEnvelopedData)));
  output_(ber::WriteIndefiniteHeader(ber::Context(0)));

  output_(ber::WriteIndefiniteHeader(ber::kSequence));
  output_(kVersion0);
  output_(ber::WriteSetOf(ber::kSet, {recipients.begin(), recipients.end()}));

  output_(ber::WriteIndefiniteHeader(ber::kSequence));
  output_(ber::WriteElement(ber::kOid, OidContent(oid::kData)));
  output_(TryEncode(contentEncryption));
  // The constructed form of the [0] that replaces the OCTET STRING tag, so the ciphertext must
  // follow as OCTET STRING segments.
  output_(ber::WriteIndefiniteHeader(ber::Context(0)));
}

void EnvelopeWriter::WriteContent(ByteView ciphertext) const {
  if (ciphertext.empty()) return;
  // Each call makes a segment of its own: 300 bytes go out as 04 82 01 2C and then the bytes.
  output_(ber::WriteHeader(ber::kOctetString, ciphertext.size()));
  output_(ciphertext);
}

void EnvelopeWriter::WriteTrailer() const {
  // The count must match the calls of WriteIndefiniteHeader in WriteHeader; a change there needs
  // one here.
  for (size_t i = 0; i < kOpenElements; ++i) output_(ber::kEndOfContents);
}
