/*
 * Puts libcrypto's SHA functions and the project's own GOST hash behind one interface. Start tries
 * GOST first and asks ShaFunction about anything else, so a null from there becomes a null digest.
 * The caller then feeds data through Update and closes the state with Finish; to get a value
 * midway, it finishes a Copy. DigestOf runs that whole course over a single buffer.
 */
#include "platform/csp/keys/Digest.h"

#include <openssl/evp.h>

#include "crypto/primitives/GostHash.h"
#include "platform/csp/Libcrypto.h"

namespace csp {
namespace {

class ShaDigest final : public Digest {
 public:
  explicit ShaDigest(const EVP_MD* function) : context_(Checked(EVP_MD_CTX_new())) {
    const LibcryptoScope scope;
    Checked(EVP_DigestInit_ex2(context_.get(), function, nullptr));
  }

  // Copy comes here through make_unique. The running state is duplicated into a context of its
  // own, so both digests can go on independently.
  ShaDigest(const ShaDigest& other) : context_(Checked(EVP_MD_CTX_new())) {
    Checked(EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()));
  }

  std::unique_ptr<Digest> Copy() const override { return std::make_unique<ShaDigest>(*this); }
  size_t Size() const override { return static_cast<size_t>(EVP_MD_CTX_get_size(context_.get())); }
  void Update(ByteView data) override { Checked(EVP_DigestUpdate(context_.get(), data.data(), data.size())); }

  Bytes Finish() override {
    // The buffer must have the full size beforehand, because libcrypto writes the whole value and
    // is given no length to check.
    Bytes value(Size());
    Checked(EVP_DigestFinal_ex(context_.get(), value.data(), nullptr));
    return value;
  }

 private:
  LibcryptoPtr<EVP_MD_CTX, EVP_MD_CTX_free> context_;
};

class GostDigester final : public Digest {
 public:
  std::unique_ptr<Digest> Copy() const override { return std::make_unique<GostDigester>(*this); }
  size_t Size() const override { return kGostDigestSize; }
  void Update(ByteView data) override { hash_block(context_, data); }
  Bytes Finish() override { return ToBytes(finish_hash(context_)); }

 private:
  GostHashContext context_;
};

const EVP_MD* Fetch(const char* name) {
  return EVP_MD_fetch(nullptr, name, nullptr);
}

}  // namespace

const EVP_MD* ShaFunction(ALG_ID algorithm) {
  // Opened ahead of the table, because the first call to arrive does the fetches while the local
  // static is initialised.
  const LibcryptoScope scope;
  // Fetching costs more than hashing a short text. Never freed: the host may shut libcrypto down before us.
  static const std::pair<ALG_ID, const EVP_MD*> kFunctions[] = {
      {CALG_SHA1, Fetch("SHA1")},
      {CALG_SHA_256, Fetch("SHA2-256")},
      {CALG_SHA_384, Fetch("SHA2-384")},
      {CALG_SHA_512, Fetch("SHA2-512")},
  };
  for (const auto& [id, function] : kFunctions) {
    // A fetch that failed left null in its row, so a function that libcrypto does not offer gets
    // the same answer as an unknown algorithm.
    if (id == algorithm) return function;
  }
  return nullptr;
}

std::unique_ptr<Digest> Digest::Start(ALG_ID algorithm) {
  if (algorithm == CALG_GOST_HASH) return std::make_unique<GostDigester>();
  const EVP_MD* function = ShaFunction(algorithm);
  return function ? std::make_unique<ShaDigest>(function) : nullptr;
}

Bytes DigestOf(ALG_ID algorithm, ByteView data) {
  const auto digest = Digest::Start(algorithm);
  if (!digest) return {};
  digest->Update(data);
  return digest->Finish();
}

}  // namespace csp
