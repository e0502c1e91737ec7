/*
 * Captures the small fields of a signed message in fields_ while the content streams past to the
 * caller. The head is reported through EndHead at one of two points, depending on whether there is
 * content.
 */
#include "asn1/cms/SignedDataReader.h"

#include <utility>

using namespace ber;

Bytes SignedDataFields::DetachedMessage() const {
  // Absent certificates or crls are empty here and add no bytes. The inner SEQUENCE holds the
  // content type alone, which makes the signature detached.
  const Bytes signedData = WriteElement(
      kSequence,
      {version, digestAlgorithms, WriteElement(kSequence, eContentType), certificates, crls, signerInfos});
  // Writing the header of [0] as a part of its own avoids one more copy of signedData.
  return WriteElement(kSequence, {contentType, WriteHeader(Context(0), signedData.size()), signedData});
}

SignedDataReader::SignedDataReader(HeadHandler onHead, ByteSink onContent)
    : onHead_(std::move(onHead)), reader_(Layout(std::move(onContent))) {}

Field SignedDataReader::Layout(ByteSink onContent) {
  // Fields after the encapsulated content, such as the certificates, are still empty when the head
  // handler runs.
  const Field signedData = Constructed(kSequence, {
                                                      Captured(kInteger, fields_.version),
                                                      Captured(kSet, fields_.digestAlgorithms),
                                                      EncapsulatedContentLayout(std::move(onContent)),
                                                      Optional(Captured(Context(0), fields_.certificates)),
                                                      Optional(Captured(Context(1), fields_.crls)),
                                                      Captured(kSet, fields_.signerInfos),
                                                  });
  return Constructed(kSequence, {Captured(kOid, fields_.contentType), Constructed(Context(0), {signedData})});
}

Field SignedDataReader::EncapsulatedContentLayout(ByteSink onContent) {
  const auto counted = [this, onContent = std::move(onContent)](ByteView piece) {
    // Counted first, so a handler that looks at contentSize finds its own piece included.
    fields_.contentSize += piece.size();
    if (onContent) onContent(piece);
  };
  // Runs at the header of the OCTET STRING, so empty content is reported as present too.
  const Field content = OnBegin(Streamed(kOctetString, counted), [this] { EndHead(true); });
  const Field info = Constructed(
      kSequence, {Captured(kOid, fields_.eContentType), Optional(Constructed(Context(0), {content}))});
  return OnEnd(info, [this] {
    // With no content the call above never came, and the end of this SEQUENCE is the first proof
    // of it.
    if (!hasHead_) EndHead(false);
  });
}

void SignedDataReader::EndHead(bool hasContent) {
  fields_.hasContent = hasContent;
  // Set before the handler runs, so HasHead already holds inside it and stays true if it throws.
  hasHead_ = true;
  if (onHead_) onHead_(fields_);
}
