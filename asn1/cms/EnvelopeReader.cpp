/*
 * Describes the envelope as a tree of fields, which ber::StreamReader then matches against the
 * input. Recipients and content algorithm are decoded into members as their elements pass, while
 * the ciphertext goes to the caller's sink without being collected.
 */
#include "asn1/cms/EnvelopeReader.h"

#include "base/Oids.h"

namespace {

void RequireEnvelopedData(const Bytes& contentType) {
  const auto element = ber::ReadElement(contentType);
  if (!element || OidText(element->content) != oid::kEnvelopedData) throw ber::MalformedInput();
}

template <class T>
ber::Field Decoded(ber::Tag tag, AsnObject<T>& value) {
  // The handler holds a reference to a member of EnvelopeReader. It stays valid because the
  // StreamReader inside cannot be copied or moved, and so neither can its owner.
  return ber::Captured(tag, [&value](const Bytes& element) {
    value = TryDecode<T>(element);
    if (!value) throw ber::MalformedInput();
  });
}

}  // namespace

EnvelopeReader::EnvelopeReader(ByteSink onContent) : reader_(Layout(std::move(onContent))) {}

const KeyTransRecipientInfo* EnvelopeReader::KeyTransRecipient(size_t index) const {
  const auto recipients = Items(Recipients());
  if (index >= recipients.size()) return nullptr;
  const RecipientInfo& recipient = recipients[static_cast<std::ptrdiff_t>(index)];
  // `present` tells which member of the union is set; reading ktri for another kind would
  // misinterpret its bytes.
  return recipient.present == RecipientInfo_PR_ktri ? &recipient.choice.ktri : nullptr;
}

ber::Field EnvelopeReader::Layout(ByteSink onContent) {
  using namespace ber;
  // Without a handler the inner content type has to be there, but its value is not compared.
  const Field contentType = Captured(kOid);
  const Field encryptedContentInfo =
      Constructed(kSequence, {contentType, Decoded(kSequence, contentEncryption_),
                              Streamed(ContextPrimitive(0), std::move(onContent))});

  const Field version = Captured(kInteger);
  const Field originatorInfo = Optional(Captured(Context(0)));
  const Field unprotectedAttrs = Optional(Captured(Context(1)));
  const Field envelopedData = Constructed(kSequence, {version, originatorInfo, Decoded(kSet, recipients_),
                                                      encryptedContentInfo, unprotectedAttrs});

  return Constructed(kSequence,
                     {Captured(kOid, RequireEnvelopedData), Constructed(Context(0), {envelopedData})});
}
