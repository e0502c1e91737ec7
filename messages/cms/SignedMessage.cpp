#include "messages/cms/SignedMessage.h"

#include <utility>

#include "base/Oids.h"
#include "runtime/files/InputFile.h"

SignedMessage::SignedMessage(const SignedDataFields& fields)
    : encoding_(fields.DetachedMessage()),
      value_(Copy()),
      wasAttached_(fields.hasContent),
      contentSize_(fields.contentSize) {}

AsnObject<SignedContent> SignedMessage::Copy() const {
  return DecodeOrFail<SignedContent>(encoding_);
}

AsnObject<SignedContent> SignedMessage::CopyForHashing() const {
  AsnObject<SignedContent> copy = Copy();
  if (wasAttached_) {
    SignedData& data = copy->signedData.value;
    SetInteger(data.version, CMSVersion_v1);
    SetOid(data.encapContentInfo.eContentType, oid::kData);
  }
  return copy;
}

SignedMessageReader::SignedMessageReader(SignedDataReader::HeadHandler onHead, ByteSink onContent)
    : reader_(
          [onHead = std::move(onHead)](const SignedDataFields& fields) {
            if (!IsSignedDataType(fields)) throw ber::MalformedInput();
            if (onHead) onHead(fields);
          },
          std::move(onContent)) {}

SignedMessage SignedMessageReader::Finish() const {
  Require(reader_.IsComplete(), Error::DecodeFailed);
  return SignedMessage(reader_.fields());
}

bool IsSignedDataType(const SignedDataFields& fields) {
  const auto type = ber::ReadElement(fields.contentType);
  return type && OidText(type->content) == oid::kSignedData;
}

SignedMessage ReadSignedMessage(ByteView ber, ByteSink onContent) {
  SignedMessageReader reader({}, std::move(onContent));
  reader.Feed(ber);
  return reader.Finish();
}

SignedMessage ReadSignedFile(const wchar_t* path, ByteSink onContent, Error unreadable) {
  SignedMessageReader reader({}, std::move(onContent));
  Require(StreamFile(path, FileForm::DerOrBase64, [&](ByteView piece) { reader.Feed(piece); }), unreadable);
  return reader.Finish();
}

AsnObject<SignedContent> DecodeSignedMessage(ByteView ber, Error failure) {
  return FailingWith(failure, [&] {
    Bytes content;
    const SignedMessage message = ReadSignedMessage(ber, [&](ByteView piece) { Append(content, piece); });
    AsnObject<SignedContent> whole = message.Copy();
    if (message.WasAttached())
      SetBytes(Ensure(whole->signedData.value.encapContentInfo.eContent).value, content);
    return whole;
  });
}

AsnObject<SignedData> SignedDataOf(const ContentInfo& info) {
  if (!IsOid(info.contentType, oid::kSignedData)) return {};
  return TryDecode<SignedData>(BytesOf(info.content));
}

SignerInfo& SignerAt(SignedData& data, uint32_t index) {
  return const_cast<SignerInfo&>(SignerAt(std::as_const(data), index));
}

const SignerInfo& SignerAt(const SignedData& data, uint32_t index) {
  const auto signers = Items(data.signerInfos);
  Require(index < signers.size(), Error::IndexOutOfRange);
  return signers[index];
}
