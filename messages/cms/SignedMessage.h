// Reading signed messages, always by their structure. What is malformed, cut short or of another content type
// than id-signedData records Error::DecodeFailed and raises. Nothing here checks a signature.
#pragma once

#include <vector>

#include "asn1/cms/SignedDataReader.h"
#include "certdata/Der.h"

/// A complete signed message less its content. Its sets keep the order in which they came, so a signer has
/// the same index here and in every copy.
class SignedMessage {
 public:
  explicit SignedMessage(const SignedDataFields& fields);

  const SignedData& Data() const { return value_->signedData.value; }
  /// Whether it came with eContent.
  bool WasAttached() const { return wasAttached_; }
  /// Of that content.
  uint64_t ContentSize() const { return contentSize_; }
  /// Whether the signer at `index` came with unsigned attributes that Data() leaves out, because they did
  /// not decode (ReadSignerInfo).
  bool LostUnsignedAttributes(uint32_t index) const;
  bool LostUnsignedAttributes() const { return !lostUnsignedAttributes_.empty(); }
  /// The detached form: every other field exactly as it came.
  ByteView Encoding() const { return encoding_; }

  /// The detached form, with its version, eContentType and crls: for a message that will be written out.
  AsnObject<SignedContent> Copy() const;
  /// The form that archive time stamps and DVCS requests hash: as Copy, but a message that came attached has
  /// version 1 and id-data whatever it said. Stored stamps rely on this. Lacks what Data() lacks, which is
  /// no part of the imprint of another signer.
  AsnObject<SignedContent> CopyForHashing() const;

 private:
  Bytes encoding_;
  /// Empty unless Data() lacks some unsigned attributes; otherwise the encoding of Data().
  Bytes readable_;
  std::vector<uint32_t> lostUnsignedAttributes_;
  AsnObject<SignedContent> value_;
  bool wasAttached_;
  uint64_t contentSize_;
};

/// A SignedDataReader that compares the content type and raises.
class SignedMessageReader {
 public:
  explicit SignedMessageReader(SignedDataReader::HeadHandler onHead = {}, ByteSink onContent = {});

  void Feed(ByteView piece) { Require(reader_.Feed(piece), Error::DecodeFailed); }
  bool IsComplete() const { return reader_.IsComplete(); }
  uint64_t TrailingSize() const { return reader_.TrailingSize(); }

  /// Raises unless the message has ended.
  SignedMessage Finish() const;

 private:
  SignedDataReader reader_;
};

/// Whether the outer content type has been read and is id-signedData.
bool IsSignedDataType(const SignedDataFields& fields);

/// Reads a message in memory, passing its content to `onContent`. Bytes after its end are ignored.
SignedMessage ReadSignedMessage(ByteView ber, ByteSink onContent = {});

/// The same for a file of any size, binary or Base64. One that cannot be opened or read raises with
/// `unreadable`. The content has been passed on before it is known whether the message is complete.
SignedMessage ReadSignedFile(const wchar_t* path, ByteSink onContent = {}, Error unreadable = Error::None);

/// A whole message with its content, if it has any. Adds `failure` to the codes.
AsnObject<SignedContent> DecodeSignedMessage(ByteView ber, Error failure = Error::None);

/// The SignedData inside a time-stamp token or another ContentInfo; empty when it holds none. Records no
/// code.
AsnObject<SignedData> SignedDataOf(const ContentInfo& info);

/// A SignerInfo read as the generated decoder reads it, except for its unsigned attributes: they are signed
/// by nobody, so when they do not decode as Attributes that each have a value, they are left out and
/// `lostUnsignedAttributes` is set. Empty when the rest does not decode either. Records no code.
struct ReadSigner {
  AsnObject<SignerInfo> value;
  bool lostUnsignedAttributes = false;
};
ReadSigner ReadSignerInfo(ByteView ber);

/// Records Error::IndexOutOfRange and raises when there is no such signer.
SignerInfo& SignerAt(SignedData& data, uint32_t index);
const SignerInfo& SignerAt(const SignedData& data, uint32_t index);
