// Hashing, and signing and verifying a hash.
#include "platform/csp/api/SizeConvention.h"
#include "platform/csp/keys/Digest.h"
#include "platform/csp/providers/ProviderContext.h"

namespace csp {

/// Behind an HCRYPTHASH.
class HashObject {
 public:
  HashObject(HCRYPTPROV provider, ALG_ID algorithm, std::unique_ptr<Digest> digest)
      : provider_(ShareProvider(provider)), algorithm_(algorithm), digest_(std::move(digest)) {}

  ProviderContext& Owner() const { return *provider_.get(); }
  ALG_ID AlgorithmId() const { return algorithm_; }
  size_t Size() const { return digest_->Size(); }

  /// Null once the value has been read or set.
  HashObject* Duplicate() const {
    // Copies the running state, so the duplicate can be finished while the original takes more
    // data.
    return value_ ? nullptr : new HashObject(provider_.get(), algorithm_, digest_->Copy());
  }

  bool Update(ByteView data) {
    if (value_) return false;
    digest_->Update(data);
    return true;
  }

  bool SetValue(ByteView value) {
    // A value computed elsewhere replaces the digest, and data hashed earlier no longer counts.
    // The length must fit the algorithm, for example 32 bytes for SHA-256.
    if (value.size() != Size()) return false;
    value_ = ToBytes(value);
    return true;
  }

  ByteView Value() {
    // The digest is finished once and its value kept, so later reads agree. From here on Update
    // and Duplicate refuse.
    if (!value_) value_ = digest_->Finish();
    return *value_;
  }

 private:
  HCRYPTPROV_ptr provider_;
  ALG_ID algorithm_;
  std::unique_ptr<Digest> digest_;
  // Doubles as the state: empty while data may still be added, filled once the value is read or
  // set.
  std::optional<Bytes> value_;
};

}  // namespace csp

using namespace csp;

bool CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH* hash) {
  if (!provider || !hash || !provider->Kind().Offers(algorithm)) return false;
  auto digest = Digest::Start(algorithm);
  if (!digest) return false;
  *hash = new HashObject(provider, algorithm, std::move(digest));
  return true;
}

bool CryptDuplicateHash(HCRYPTHASH hash, HCRYPTHASH* copy) {
  if (!hash || !copy) return false;
  *copy = hash->Duplicate();
  return *copy != nullptr;
}

void CryptDestroyHash(HCRYPTHASH hash) {
  delete hash;
}

bool CryptHashData(HCRYPTHASH hash, ByteView data) {
  return hash && hash->Update(data);
}

bool CryptGetHashParam(HCRYPTHASH hash, uint32_t param, uint8_t* data, uint32_t* size) {
  if (!hash || param != HP_HASHVAL) return false;
  // Asking for the size leaves the digest unfinished, so the caller can go on hashing afterwards.
  return data ? Deliver(hash->Value(), data, size) : AnnounceSize(hash->Size(), data, size);
}

bool CryptSetHashParam(HCRYPTHASH hash, uint32_t param, ByteView value) {
  return hash && param == HP_HASHVAL && hash->SetValue(value);
}

bool CryptSignHashA(HCRYPTHASH hash, uint32_t keySpec, uint8_t* data, uint32_t* size) {
  const PrivateKeyPtr key = hash ? hash->Owner().UnlockedKey(keySpec) : nullptr;
  if (!key) return false;
  // A size query neither signs nor finishes the hash, but it does need an unlocked key.
  if (!data) return AnnounceSize(key->SignatureSize(), data, size);
  const auto signature = key->Sign(hash->AlgorithmId(), hash->Value());
  // Callers get the bytes in the reverse of the CMS order. CryptVerifySignatureA turns them back
  // through CarriedForm.
  return signature && Deliver(Reversed(*signature), data, size);
}

bool CryptVerifySignatureA(HCRYPTHASH hash, ByteView signature, HCRYPTKEY key) {
  // A handle from CryptGetUserKey has no imported key and is refused; verifying takes one from
  // CryptImportPublicKeyInfo.
  if (!hash || !key || !key->imported) return false;
  return key->imported->Verify(hash->AlgorithmId(), hash->Value(), key->imported->CarriedForm(signature));
}
