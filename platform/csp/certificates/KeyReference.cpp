// The link from a certificate to the container of its private key.
#include "platform/csp/CallerName.h"
#include "platform/csp/certificates/Contexts.h"
#include "platform/csp/providers/ProviderContext.h"
#include "platform/csp/storage/Fields.h"

using namespace csp;

namespace {

HCRYPTPROV_ptr OpenNamedContainer(std::string_view providerName, uint32_t type,
                                  std::string_view containerName) {
  const Provider* provider = FindProvider(providerName, type);
  auto file = ContainerFile::Named(type, std::string(containerName));
  return provider && file ? ProviderContext::Open(*provider, std::move(*file)) : HCRYPTPROV_ptr();
}

bool HoldsKeyOf(const OpenContainer& container, uint32_t keySpec, const CERT_INFO& certificate) {
  const Bytes der = container.PublicKeyInfo(keySpec);
  const auto key = ParsePublicKeyInfo(der);
  return key && SameBytes(key->bits.bytes, certificate.SubjectPublicKeyInfo.PublicKey.bytes);
}

}  // namespace

bool CertSetCertificateContextProperty(PCCERT_CONTEXT certificate, uint32_t propertyId,
                                       const CRYPT_KEY_PROV_INFO* value) {
  if (!certificate || propertyId != CERT_KEY_PROV_INFO_PROP_ID || !value) return false;
  const std::string provider = CallerName(value->pwszProvName);
  const std::string container = CallerName(value->pwszContainerName);
  if (provider.empty() || container.empty()) return false;
  ObjectOf(certificate)->property = ToBytes(JoinFields({AsBytes(provider), NumberField(value->dwProvType),
                                                        AsBytes(container), NumberField(value->dwKeySpec)}));
  return true;
}

bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, uint32_t flags, HCRYPTPROV* provider,
                                       uint32_t* keySpec) {
  const auto fields = certificate ? SplitFields<4>(ObjectOf(certificate)->property) : std::nullopt;
  if (!fields || !provider || !keySpec) return false;
  const auto& [providerName, type, containerName, specField] = *fields;
  const auto spec = FieldNumber<uint32_t>(specField);

  HCRYPTPROV_ptr opened =
      OpenNamedContainer(AsText(providerName), FieldNumber<uint32_t>(type), AsText(containerName));
  if (!opened) return false;
  if ((flags & CRYPT_ACQUIRE_COMPARE_KEY_FLAG) &&
      !HoldsKeyOf(*opened->Container(), spec, *certificate->pCertInfo)) {
    return false;
  }
  *provider = opened.release();
  *keySpec = spec;
  return true;
}
