#pragma once

#include <functional>

#include "asn1/ber/StreamReader.h"

/// A ContentInfo with SignedData (RFC 5652 5.1), less the content. Each field is its element exactly as it
/// came, tag and length included, and is empty when absent or not yet read. What is inside the fields is
/// checked only by decoding them, as with `TryDecode<SignedContent>(fields.DetachedMessage())`.
struct SignedDataFields {
  Bytes contentType;  ///< Of the ContentInfo; not compared with id-signedData.
  Bytes version;
  Bytes digestAlgorithms;
  Bytes eContentType;
  bool hasContent = false;   ///< Whether eContent is present, if only empty.
  uint64_t contentSize = 0;  ///< So far.
  Bytes certificates;        ///< With its tag [0].
  Bytes crls;                ///< With its tag [1].
  Bytes signerInfos;

  /// The message without eContent: these fields, unchanged, in a frame of definite lengths.
  Bytes DetachedMessage() const;
};

/// Walks a signed message of any size by its structure, from pieces cut anywhere. An eContent that is no
/// OCTET STRING is malformed.
class SignedDataReader {
 public:
  using HeadHandler = std::function<void(const SignedDataFields&)>;

  /// `onHead` is called once, before any content, when the fields up to `hasContent` are known; `onContent`
  /// with each piece of the content. Either may be empty, and may raise as the handlers of ber::StreamReader
  /// may.
  explicit SignedDataReader(HeadHandler onHead = {}, ByteSink onContent = {});

  /// False once the input is malformed, and from then on.
  [[nodiscard]] bool Feed(ByteView piece) { return reader_.Feed(piece); }

  /// Whether the fields up to `hasContent` are known.
  bool HasHead() const { return hasHead_; }

  /// Whether the message has ended. Nothing may be concluded from one that has not.
  bool IsComplete() const { return reader_.IsComplete(); }

  /// How many bytes were fed after the end of the message; they are not looked at.
  uint64_t TrailingSize() const { return reader_.TrailingSize(); }

  const SignedDataFields& fields() const { return fields_; }

 private:
  ber::Field Layout(ByteSink onContent);
  ber::Field EncapsulatedContentLayout(ByteSink onContent);
  void EndHead(bool hasContent);

  SignedDataFields fields_;
  HeadHandler onHead_;
  bool hasHead_ = false;
  ber::StreamReader reader_;
};
