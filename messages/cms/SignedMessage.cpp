/*
 * Builds a decoded signed message, less its content, from the fields that a streaming reader
 * collected. A SignedMessageReader is fed pieces, refuses a foreign content type at the head and
 * hands over a SignedMessage once the structure is complete. If the first decode fails or some
 * attribute has no value, the constructor cuts the unreadable unsigned attributes out of the raw
 * encoding and decodes again. That cut works on BER elements, because there may be no decoded form
 * to work on, and ReadSignerInfo uses it for a single signer too.
 */
#include "messages/cms/SignedMessage.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/Oids.h"
#include "runtime/files/InputFile.h"

namespace {

// The constructed form of [1]. The primitive form is matched separately and dropped without an
// attempt to decode it.
constexpr ber::Tag kUnsignedAttrsTag = ber::Context(1);

// An empty set passes, since it holds no attribute that could lack a value.
bool EachHasAValue(const UnsignedAttributes& attrs) {
  return std::ranges::none_of(Items(&attrs),
                              [](const Attribute& attribute) { return Items(attribute.attrValues).empty(); });
}

bool AnySignerHasAttributeWithoutValue(const SignedContent& message) {
  return std::ranges::any_of(Items(message.signedData.value.signerInfos), [](const SignerInfo& signer) {
    return signer.unsignedAttrs && !EachHasAValue(*signer.unsignedAttrs);
  });
}

Bytes Rebuilt(ber::Tag tag, const std::vector<ber::Element>& children) {
  Bytes content;
  for (const ber::Element& child : children) Append(content, child.encoding);
  return ber::WriteElement(tag, content);
}

/// A SignerInfo without the unsigned attributes that ReadSignerInfo leaves out; nothing when it keeps them.
std::optional<Bytes> WithoutUnreadableAttributes(const ber::Element& signer) {
  std::vector<ber::Element> fields = ber::Children(signer.encoding);
  if (fields.empty()) return std::nullopt;
  const ber::Element& last = fields.back();
  if (last.tag == kUnsignedAttrsTag) {
    // The field carries [1] in place of the SET tag, so the tag is put back before the set is
    // decoded as a type of its own.
    const auto attrs = TryDecode<UnsignedAttributes>(ber::Retagged(ber::kSet, last.encoding));
    if (attrs && EachHasAValue(*attrs)) return std::nullopt;
  } else if (last.tag != ber::ContextPrimitive(1)) {
    return std::nullopt;
  }
  // Unsigned attributes can only be the last field of a SignerInfo, so dropping the last element
  // leaves the bytes of the others as they were.
  fields.pop_back();
  return Rebuilt(signer.tag, fields);
}

/// The detached message with the unsigned attributes of each signer that ReadSignerInfo would leave out
/// removed, noting their indexes; unchanged when its frame is not that of a SignedContent.
Bytes WithoutUnreadableAttributes(ByteView message, std::vector<uint32_t>& lost) {
  const auto outer = ber::ReadElement(message);
  std::vector<ber::Element> info = ber::Children(message);
  if (!outer || info.size() != 2) return ToBytes(message);
  const std::vector<ber::Element> explicitData = ber::Children(info[1].encoding);
  if (explicitData.size() != 1) return ToBytes(message);
  std::vector<ber::Element> data = ber::Children(explicitData[0].encoding);
  if (data.empty()) return ToBytes(message);

  // Rewritten from the inside out, as each length covers what lies within: taking 40 bytes from a
  // signer also shortens signerInfos, SignedData, the explicit tag and ContentInfo.
  Bytes signerInfos;
  uint32_t index = 0;
  for (const ber::Element& signer : ber::Children(data.back().encoding)) {
    const std::optional<Bytes> readable = WithoutUnreadableAttributes(signer);
    if (readable) lost.push_back(index);
    Append(signerInfos, readable ? ByteView(*readable) : signer.encoding);
    // Counts unchanged signers too, so that a noted index is the one that SignerAt takes.
    ++index;
  }
  const Bytes newSignerInfos = ber::WriteElement(data.back().tag, signerInfos);
  data.back() = {data.back().tag, newSignerInfos, {}};
  const Bytes newData = Rebuilt(explicitData[0].tag, data);
  const Bytes newExplicit = ber::WriteElement(info[1].tag, newData);
  info[1] = {info[1].tag, newExplicit, {}};
  return Rebuilt(outer->tag, info);
}

}  // namespace

// The decode reads encoding_, which must therefore stay declared ahead of value_.
SignedMessage::SignedMessage(const SignedDataFields& fields)
    : encoding_(fields.DetachedMessage()),
      value_(TryDecode<SignedContent>(encoding_)),
      wasAttached_(fields.hasContent),
      contentSize_(fields.contentSize) {
  // Anyone may spoil the unsigned attributes of a signer; that must not take the other signers with it.
  if (!value_ || AnySignerHasAttributeWithoutValue(*value_)) {
    readable_ = WithoutUnreadableAttributes(encoding_, lostUnsignedAttributes_);
    // A message that failed for some other reason is still malformed after the cut and raises
    // here.
    value_ = DecodeOrFail<SignedContent>(readable_);
  }
}

bool SignedMessage::LostUnsignedAttributes(uint32_t index) const {
  return std::ranges::find(lostUnsignedAttributes_, index) != lostUnsignedAttributes_.end();
}

// Decodes the bytes as they came and not readable_, so nothing is dropped unnoticed from a message
// to be written out; it raises if they do not decode.
AsnObject<SignedContent> SignedMessage::Copy() const {
  return DecodeOrFail<SignedContent>(encoding_);
}

AsnObject<SignedContent> SignedMessage::CopyForHashing() const {
  AsnObject<SignedContent> copy = readable_.empty() ? Copy() : DecodeOrFail<SignedContent>(readable_);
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
            // Compared first, so that onHead is not called for a message of another type.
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
    // The flag decides, not the size: attached content of zero bytes gives an empty eContent,
    // while a detached message stays without the field.
    if (message.WasAttached())
      SetBytes(Ensure(whole->signedData.value.encapContentInfo.eContent).value, content);
    return whole;
  });
}

AsnObject<SignedData> SignedDataOf(const ContentInfo& info) {
  if (!IsOid(info.contentType, oid::kSignedData)) return {};
  return TryDecode<SignedData>(BytesOf(info.content));
}

ReadSigner ReadSignerInfo(ByteView ber) {
  ReadSigner read{TryDecode<SignerInfo>(ber)};
  if (read.value && (!read.value->unsignedAttrs || EachHasAValue(*read.value->unsignedAttrs))) return read;
  const auto element = ber::ReadElement(ber);
  const std::optional<Bytes> readable = element ? WithoutUnreadableAttributes(*element) : std::nullopt;
  // With nothing to cut, the fault lies in another field and a second decode would fail as well.
  if (!readable) return {};
  // The flag is set even if this decode fails, so look at `value` first.
  return {TryDecode<SignerInfo>(*readable), true};
}

SignerInfo& SignerAt(SignedData& data, uint32_t index) {
  // Casting const away is sound because `data` came in as non-const.
  return const_cast<SignerInfo&>(SignerAt(std::as_const(data), index));
}

const SignerInfo& SignerAt(const SignedData& data, uint32_t index) {
  const auto signers = Items(data.signerInfos);
  Require(index < signers.size(), Error::IndexOutOfRange);
  return signers[index];
}
