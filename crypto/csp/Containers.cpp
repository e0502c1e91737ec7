// Deleting a key container, and the certificate kept with its key.
#include "certdata/Der.h"
#include "crypto/CryptoApi.h"
#include "crypto/csp/InstalledProviders.h"
#include "runtime/errors/Failure.h"

namespace {

/// The exchange key or, without one, the signature key.
HCRYPTKEY_ptr FirstKeyOf(HCRYPTPROV container) {
  HCRYPTKEY_ptr key;
  // A container with both keys yields the exchange key, so installing and reading a certificate
  // address the same key.
  for (const uint32_t keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    if (CryptGetUserKey(container, keySpec, key.put())) return key;
  }
  return {};
}

}  // namespace

bool API::DeleteContainer(const DeviceInfo& device) {
  const InstalledProvider* provider = FindProviderOrRecord(device.provName);
  // The call needs a place for a handle, although with CRYPT_DELETEKEYSET it deletes the container
  // and opens nothing.
  HCRYPTPROV_ptr none;
  return provider && CryptAcquireContextW(none.put(), device.containerName, device.provName, provider->type,
                                          CRYPT_DELETEKEYSET);
}

bool API::InstallCertToDevice(const Certificate& cert, const DeviceInfo& device) {
  // Encoding comes first, so a certificate that cannot be encoded fails before any container is
  // searched.
  const Bytes der = Common::GetEncode(cert);
  if (der.empty()) return false;
  // The certificate's own public key goes into the search, so `device` may leave the provider or
  // the container open.
  const auto container = GetHProvByDeviceInfoAndCert(cert.tbsCertificate.subjectPublicKeyInfo, device);
  if (!container) return false;
  const auto key = FirstKeyOf(container.get());
  return key && CryptSetKeyParam(key.get(), KP_CERTIFICATE, der);
}

std::optional<Bytes> API::GetCertFromDevice(const DeviceInfo& device) {
  // Unlike installing, reading has no public key to search by, so both names must be given.
  if (!device.provName || !device.containerName) {
    RecordError(Error::BadArgument);
    return std::nullopt;
  }
  const InstalledProvider* provider = FindProviderOrRecord(device.provName);
  if (!provider) return std::nullopt;
  const auto container = provider->OpenContainer(device.containerName);
  if (!container) {
    RecordError(Error::ProviderContextFailed);
    return std::nullopt;
  }
  const auto key = FirstKeyOf(container.get());
  // A container with neither key gives nothing, and no code is recorded at this point.
  if (!key) return std::nullopt;
  return QueryBytes(
      [&](uint8_t* data, uint32_t* size) { return CryptGetKeyParam(key.get(), KP_CERTIFICATE, data, size); });
}
