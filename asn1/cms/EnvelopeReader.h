#pragma once

#include "asn1/AsnObject.h"
#include "asn1/ber/StreamReader.h"

/// Walks a ContentInfo with an EnvelopedData (RFC 5652 6.1) of any size by its structure, from pieces cut
/// anywhere. Another content type, and an envelope without its encrypted content, are malformed.
class EnvelopeReader {
 public:
  /// `onContent` gets the ciphertext as it arrives, always after the recipients and the algorithm are known.
  /// It may be empty, and may raise as the handlers of ber::StreamReader may.
  explicit EnvelopeReader(ByteSink onContent = {});

  /// False once the input is malformed, and from then on. Bytes after the end of the message are ignored.
  [[nodiscard]] bool Feed(ByteView piece) { return reader_.Feed(piece); }

  /// In the order of the message; null until all of them have been read.
  const RecipientInfos* Recipients() const { return recipients_.get(); }

  /// The recipient at this position, counting those of every kind; null unless it is a key transport.
  const KeyTransRecipientInfo* KeyTransRecipient(size_t index) const;

  /// Null until it has been read.
  const AlgorithmIdentifier* ContentEncryption() const { return contentEncryption_.get(); }

  /// Whether the message has ended. Until it has, the content may be cut short.
  bool IsComplete() const { return reader_.IsComplete(); }

 private:
  ber::Field Layout(ByteSink onContent);

  AsnObject<RecipientInfos> recipients_;
  AsnObject<AlgorithmIdentifier> contentEncryption_;
  ber::StreamReader reader_;
};
