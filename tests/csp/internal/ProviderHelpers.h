// The provider's calls in the short form that its tests want. A failure shows as an empty result.
#pragma once

#include <gmock/gmock.h>

#include "platform/csp/CryptoApi.h"
#include "platform/csp/keys/PublicKeyInfo.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

// Name and type select the provider; the hash is the one used when a helper signs or verifies for
// it. Tests pair one provider with several hashes by changing the last member alone.
struct TestProvider {
  const wchar_t* name;
  uint32_t type;
  ALG_ID hash;
};

inline constexpr TestProvider kGost{L"Zorv GOST Provider", PROV_GOST_2001, CALG_GOST_HASH};
inline constexpr TestProvider kRsa{L"Zorv RSA Provider", PROV_RSA_AES, CALG_SHA_256};
inline constexpr TestProvider kDsa{L"Zorv DSA Provider", PROV_DSS_DH, CALG_SHA1};

inline const Bytes kMessage = SampleBytes(1000);

// The call's result is dropped, since a failure leaves the holder empty and callers test that.
inline HCRYPTPROV_ptr Acquire(const TestProvider& kind, const std::wstring& container, uint32_t flags = 0) {
  HCRYPTPROV_ptr provider;
  CryptAcquireContextW(provider.put(), container.c_str(), kind.name, kind.type, flags);
  return provider;
}

// CRYPT_VERIFYCONTEXT asks for a context without a stored key, enough for hashing and for public
// keys.
inline HCRYPTPROV_ptr Verifier(const TestProvider& kind) {
  return Acquire(kind, L"", CRYPT_VERIFYCONTEXT | CRYPT_SILENT);
}

// Deleting a container yields no handle to release, hence the plain variable instead of a holder.
inline bool DeleteKey(const TestProvider& kind, const std::wstring& container) {
  HCRYPTPROV none = nullptr;
  return CryptAcquireContextW(&none, container.c_str(), kind.name, kind.type, CRYPT_DELETEKEYSET);
}

inline bool SetPin(const HCRYPTPROV_ptr& provider, std::string_view pin) {
  return CryptSetProvParam(provider.get(), PP_SIGNATURE_PIN, AsBytes(pin));
}

// The upper 16 bits of the flags carry the key length: 2048 becomes 0x08000000, and 0 leaves the
// choice to the provider. The handle is dropped at once, while the key stays in its container.
inline bool Generate(const HCRYPTPROV_ptr& provider, uint32_t keySpec = AT_SIGNATURE, uint32_t bits = 0) {
  HCRYPTKEY_ptr key;
  return CryptGenKey(provider.get(), keySpec, bits << 16, key.put());
}

// The steps run in order: create the container, set the PIN, generate the key. If either of the
// last two fails, the caller gets an empty holder.
inline HCRYPTPROV_ptr NewKey(const TestProvider& kind, const std::wstring& container,
                             std::string_view pin = "", uint32_t keySpec = AT_SIGNATURE) {
  HCRYPTPROV_ptr provider = Acquire(kind, container, CRYPT_NEWKEYSET);
  if (!SetPin(provider, pin) || !Generate(provider, keySpec)) provider.reset();
  return provider;
}

/// The DER SubjectPublicKeyInfo.
inline Bytes ExportKey(const HCRYPTPROV_ptr& provider, uint32_t keySpec = AT_SIGNATURE) {
  const auto record = QueryBytes([&](uint8_t* data, uint32_t* size) {
    return CryptExportPublicKeyInfo(provider.get(), keySpec, reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(data),
                                    size);
  });
  // The record holds pointers into the same buffer, so it is encoded while that buffer still
  // exists.
  return record ? csp::EncodePublicKeyInfo(*reinterpret_cast<const CERT_PUBLIC_KEY_INFO*>(record->data()))
                : Bytes();
}

inline HCRYPTKEY_ptr ImportKey(const HCRYPTPROV_ptr& provider, ByteView publicKeyInfo) {
  HCRYPTKEY_ptr key;
  // The parsed parts stay alive until the import is done. Input that does not parse and a key that
  // the provider refuses both end as an empty handle.
  if (const auto parts = csp::ParsePublicKeyInfo(publicKeyInfo)) {
    const CERT_PUBLIC_KEY_INFO record = parts->Record();
    CryptImportPublicKeyInfo(provider.get(), &record, key.put());
  }
  return key;
}

// An empty handle means that the provider does not offer the algorithm, which tests use to check
// for absent hashes.
inline HCRYPTHASH_ptr HashOf(const HCRYPTPROV_ptr& provider, ALG_ID algorithm, ByteView data) {
  HCRYPTHASH_ptr hash;
  if (CryptCreateHash(provider.get(), algorithm, hash.put())) CryptHashData(hash.get(), data);
  return hash;
}

/// Over kMessage, in the provider's byte order.
inline Bytes SignMessage(const HCRYPTPROV_ptr& provider, ALG_ID algorithm, uint32_t keySpec = AT_SIGNATURE) {
  const HCRYPTHASH_ptr hash = HashOf(provider, algorithm, kMessage);
  return QueryBytes(
             [&](uint8_t* data, uint32_t* size) { return CryptSignHashA(hash.get(), keySpec, data, size); })
      .value_or(Bytes());
}

// Works in a keyless context of its own, so the result rests on the given public key and not on a
// container. The temporary hash and key live until the end of the full expression, past the call
// that uses them.
inline bool Verifies(const TestProvider& kind, ByteView publicKeyInfo, ByteView signature,
                     ByteView data = kMessage) {
  const HCRYPTPROV_ptr provider = Verifier(kind);
  return CryptVerifySignatureA(HashOf(provider, kind.hash, data).get(), signature,
                               ImportKey(provider, publicKeyInfo).get());
}

inline bool CanSign(const TestProvider& kind, const HCRYPTPROV_ptr& provider) {
  return Verifies(kind, ExportKey(provider), SignMessage(provider, kind.hash));
}

/// Every file and folder that the provider keeps for the user.
inline std::vector<std::filesystem::path> UserFiles(const std::string& extension = "") {
  // The path is relative, so the result depends on the working directory, and the iterator throws
  // if the folder does not exist. An empty extension matches every entry, folders too. The order
  // of the entries is not fixed.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".local/share/zorv")) {
    if (entry.path().native().ends_with(extension)) files.push_back(entry.path());
  }
  return files;
}
