#include "fuzz/harness/Rogue.h"

#include <openssl/pem.h>
#include <openssl/sha.h>

#include <memory>

#include "base/Oids.h"
#include "fuzz/harness/DerTree.h"
#include "fuzz/harness/Target.h"

namespace {

constexpr uint8_t kSignedAttrsTag = 0xA0;

EVP_PKEY* Key() {
  static const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(
          std::unique_ptr<BIO, decltype(&BIO_free)>(BIO_new_file(kRogueKeyFile, "r"), BIO_free).get(),
          nullptr, nullptr, nullptr),
      EVP_PKEY_free);
  return key.get();
}

Bytes Digest(ByteView data) {
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256(data.data(), data.size(), digest.data());
  return digest;
}

Bytes Signature(ByteView data) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t size = EVP_PKEY_get_size(Key());
  Bytes signature(size);
  Expect(EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, Key()) == 1 &&
             EVP_DigestSign(context.get(), signature.data(), &size, data.data(), data.size()) == 1,
         "the rogue key signs");
  return signature;
}

bool BeginsWithTags(const DerNode& node, std::initializer_list<uint8_t> tags) {
  return node.children.size() >= tags.size() &&
         std::ranges::equal(std::span(node.children).first(tags.size()), tags, {}, &DerNode::tag);
}

/// SIGNED{} of X.509, which a BasicOCSPResponse follows too.
void SignStructure(DerNode& node) {
  node[2].content = {0};
  Append(node[2].content, Signature(node[0].Encode()));
}

void SignAttributes(DerNode& signerInfo) {
  const DerNode attributes = DerNode::Constructed(kSetTag, signerInfo[3].children);
  signerInfo[5] = DerNode::Primitive(kOctetStringTag, Signature(attributes.Encode()));
}

/// The bytes of a string, which may be constructed or have been opened.
Bytes StringValue(const DerNode& string) {
  return DerNode::Parse(string.Encode()).Octets();
}

void SignSignedData(DerNode& signedData) {
  const DerNode& encapsulated = signedData[2];
  for (DerNode& signerInfo : signedData[-1].children) {
    try {
      if (signerInfo[3].tag != kSignedAttrsTag) continue;
      if (encapsulated.children.size() == 2) {
        signerInfo[3].WithOid(oid::kMessageDigest).At({1, 0}) =
            DerNode::Primitive(kOctetStringTag, Digest(StringValue(encapsulated.children[1])));
      }
      SignAttributes(signerInfo);
    } catch (const std::exception&) {
      // Too little is left of this signer.
    }
  }
}

}  // namespace

Bytes SignedByRogue(ByteView input) {
  constexpr uint8_t kIntegerTag = 0x02;
  std::optional<DerNode> root = ParseTree(input);
  if (!root) return ToBytes(input);
  for (DerNode* node : AllNodes(*root)) {
    if (BeginsWithTags(*node, {kSequenceTag, kSequenceTag, kBitStringTag})) SignStructure(*node);
    if (BeginsWithTags(*node, {kIntegerTag, kSetTag, kSequenceTag})) SignSignedData(*node);
  }
  return root->Encode();
}
