// Importing, making and exporting keys, and the certificate kept with one.
#include "platform/csp/api/SizeConvention.h"
#include "platform/csp/keys/PublicKeyInfo.h"
#include "platform/csp/providers/ProviderContext.h"

using namespace csp;

namespace {

// The upper half of the flags holds the key length in bits: 0x08000000 gives 2048, and 0 leaves
// the choice to the provider.
constexpr int kKeyLengthShift = 16;

OpenContainer* ContainerOf(HCRYPTPROV provider) {
  return provider ? provider->Container() : nullptr;
}

/// Null for an imported key, and for another parameter.
OpenContainer* CertificateHolder(HCRYPTKEY key, uint32_t param) {
  // The certificate is kept in the container, not in the key object, so the handle reaches it
  // through its provider.
  return key && !key->imported && param == KP_CERTIFICATE ? key->provider->Container() : nullptr;
}

/// Lays the record out with its text and bytes behind it.
bool DeliverKeyInfo(const CERT_PUBLIC_KEY_INFO& source, CERT_PUBLIC_KEY_INFO* info, uint32_t* size) {
  // Counts the terminating zero, so that the copied OID is still a C string.
  const ByteView oid = AsBytes({source.Algorithm.pszObjId, std::strlen(source.Algorithm.pszObjId) + 1});
  const ByteView parameters = source.Algorithm.Parameters;
  const ByteView bits = source.PublicKey.bytes;
  // The size covers the record and all that follows it. An RSA key with a 21-byte OID, 2 bytes of
  // parameters and 270 bytes of key needs 293 bytes beyond the record. A failure here leaves the
  // caller's buffer unwritten.
  if (!AnnounceSize(sizeof source + oid.size() + parameters.size() + bits.size(), info, size)) return false;
  if (!info) return true;

  auto* next = reinterpret_cast<uint8_t*>(info + 1);
  // Copies the bytes to the next free place and returns a view of the copy. The braces below
  // evaluate from left to right, so OID, parameters and bits follow in that order. The record then
  // points into its own buffer, and copying it elsewhere byte by byte would leave its pointers
  // aimed at the old one.
  const auto place = [&next](ByteView bytes) {
    const ByteView placed(next, bytes.size());
    next = std::ranges::copy(bytes, next).out;
    return placed;
  };
  *info = {{AsText(place(oid)).data(), place(parameters)}, {place(bits), source.PublicKey.cUnusedBits}};
  return true;
}

}  // namespace

bool CryptImportPublicKeyInfo(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO* info, HCRYPTKEY* key) {
  if (!provider || !info || !key) return false;
  PublicKeyPtr imported = provider->Kind().importKey(*info);
  if (!imported) return false;
  *key = new KeyObject{ShareProvider(provider), std::move(imported)};
  return true;
}

bool CryptExportPublicKeyInfo(HCRYPTPROV provider, uint32_t keySpec, CERT_PUBLIC_KEY_INFO* info,
                              uint32_t* size) {
  const OpenContainer* container = ContainerOf(provider);
  if (!container) return false;
  // Has to stay alive until DeliverKeyInfo has copied from it, since the parsed parts point into
  // it.
  const Bytes der = container->PublicKeyInfo(keySpec);
  const auto parsed = ParsePublicKeyInfo(der);
  return parsed && DeliverKeyInfo(parsed->Record(), info, size);
}

bool CryptGenKey(HCRYPTPROV provider, uint32_t keySpec, uint32_t flags, HCRYPTKEY* key) {
  OpenContainer* container = ContainerOf(provider);
  // The key pointer is tested before anything is generated, so a null one cannot leave a new key
  // in the container without a handle.
  return container && key && container->GenerateKey(keySpec, flags >> kKeyLengthShift) &&
         CryptGetUserKey(provider, keySpec, key);
}

bool CryptGetUserKey(HCRYPTPROV provider, uint32_t keySpec, HCRYPTKEY* key) {
  const OpenContainer* container = ContainerOf(provider);
  // The public key is enough to get a handle, even while the private key is locked. Leaving the
  // imported key unset marks the handle as one for the container.
  if (!container || !key || container->PublicKeyInfo(keySpec).empty()) return false;
  *key = new KeyObject{ShareProvider(provider)};
  return true;
}

void CryptDestroyKey(HCRYPTKEY key) {
  delete key;
}

bool CryptGetKeyParam(HCRYPTKEY key, uint32_t param, uint8_t* data, uint32_t* size) {
  const OpenContainer* container = CertificateHolder(key, param);
  const Bytes certificate = container ? container->Certificate() : Bytes();
  return !certificate.empty() && Deliver(certificate, data, size);
}

bool CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteView value) {
  OpenContainer* container = CertificateHolder(key, param);
  // An empty value is refused because an empty certificate stands for having none.
  return container && !value.empty() && container->SetCertificate(value);
}
