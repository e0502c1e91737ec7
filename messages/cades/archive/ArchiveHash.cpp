/*
 * Feeds the pieces of an archive stamp's imprint to the digests in a fixed order: content type and
 * content headers, content, certificates, CRLs, then one encoded SignerInfo. The constructor
 * encodes what lies on either side of the content, and HashUpToSigner streams all of it. Each
 * imprint starts from DigestUpToSigner, which hands out a digest that lacks only the signer.
 * EncodeInStoredOrder gives a second encoding of a signer, for imprints made over unsorted
 * attributes.
 */
#include "messages/cades/archive/ArchiveHash.h"

#include <span>

#include "crypto/CryptoApi.h"
#include "crypto/facade/BackEnd.h"
#include "messages/cms/SignedMessage.h"
#include "runtime/files/InputFile.h"

namespace {

/// The [0] and OCTET STRING headers that eContent would have in DER.
Bytes ContentHeaders(uint64_t contentSize) {
  // The outer length counts the inner header too: 200 bytes of content give 04 81 C8 inside, so
  // the outer header is A0 81 CB, for 203 bytes.
  const Bytes inner = ber::WriteHeader(ber::kOctetString, contentSize);
  Bytes headers = ber::WriteHeader(ber::Context(0), inner.size() + contentSize);
  Append(headers, inner);
  return headers;
}

uint64_t SizeOfFile(const std::wstring& path) {
  Zorv_file file;
  Require(file.open(path.c_str(), "rb", FileKinds::Regular));
  return static_cast<uint64_t>(file.getFileSize().value());
}

}  // namespace

ContentSource ContentSource::OfDataFile(const std::wstring& path) {
  return {SizeOfFile(path),
          [path](const ByteSink& sink) { Require(StreamFile(path.c_str(), FileForm::Raw, sink)); }};
}

ContentSource ContentSource::OfSignatureFile(const std::wstring& path, uint64_t contentSize) {
  Require(SizeOfFile(path) >= contentSize);
  return {contentSize,
          [path](const ByteSink& sink) { Require(ReadSignedFile(path.c_str(), sink).WasAttached()); }};
}

ArchiveHasher::ArchiveHasher(const SignedData& message, ContentSource content, std::set<std::string> hashOids)
    : content_(std::move(content)),
      hashOids_(std::move(hashOids)),
      beforeContent_(EncodeOrFail(message.encapContentInfo)) {
  Append(beforeContent_, ContentHeaders(content_.size));
  // On their own, both sets are encoded as SET OF, not under their tags [0] and [1].
  if (message.certificates) Append(afterContent_, EncodeOrFail(*message.certificates));
  if (message.crls) Append(afterContent_, EncodeOrFail(*message.crls));
}

Bytes ArchiveHasher::CalculateHashForArchiveTimeStamp(const SignerInfo& signer, const std::string& hashOid) {
  return CalculateHashForArchiveTimeStamp(EncodeOrFail(signer), hashOid);
}

Bytes ArchiveHasher::CalculateHashForArchiveTimeStamp(ByteView signer, const std::string& hashOid) {
  const AutoLogger trace(__func__);
  const std::unique_ptr<CommonHashParam> digest = DigestUpToSigner(hashOid);
  Require(Common::DigestUpdate(*digest, signer));
  return Common::DigestFinal(*digest).value();
}

std::unique_ptr<CommonHashParam> ArchiveHasher::DigestUpToSigner(const std::string& hashOid) {
  // The map is a temporary, so its only digest can be moved out; with a token, the content is thus
  // read anew on each call.
  if (UsesToken()) return std::move(HashUpToSigner({hashOid}).at(hashOid));
  if (shared_.empty()) shared_ = HashUpToSigner(hashOids_);
  auto copy = std::make_unique<CommonHashParam>();
  // Finishing a digest uses it up, so the shared one is only copied. An algorithm that the
  // constructor was not given makes at() throw.
  copy->apiParam = API::DigestCopy(shared_.at(hashOid)->apiParam.value());
  return copy;
}

ArchiveHasher::Digests ArchiveHasher::HashUpToSigner(const std::set<std::string>& hashOids) const {
  Digests digests;
  for (const std::string& hashOid : hashOids) Require(digests[hashOid] = Common::DigestInit(hashOid));
  const auto update = [&](ByteView piece) {
    for (const auto& [hashOid, digest] : digests) Require(Common::DigestUpdate(*digest, piece));
  };

  update(beforeContent_);
  uint64_t size = 0;
  content_.readTo([&](ByteView piece) {
    size += piece.size();
    update(piece);
  });
  // The size was hashed in the headers before the first byte was read, so content of another
  // length would give an imprint that matches no message.
  Require(size == content_.size);
  update(afterContent_);
  return digests;
}

Bytes EncodeInStoredOrder(const SignerInfo& signer) {
  Bytes sorted = EncodeOrFail(signer);
  if (!signer.unsignedAttrs) return sorted;
  // The unsigned attributes are the last field.
  const std::vector<ber::Element> fields = ber::Children(sorted);
  Require(!fields.empty());
  Bytes content;
  for (const ber::Element& field : std::span(fields).first(fields.size() - 1))
    Append(content, field.encoding);
  Bytes attributes;
  // The attributes are taken as listed; encoding the whole signer at once would sort them.
  for (const Attribute& attribute : Items(signer.unsignedAttrs)) Append(attributes, EncodeOrFail(attribute));
  Append(content, ber::WriteElement(ber::Context(1), attributes));
  return ber::WriteElement(ber::kSequence, content);
}
