#include "platform/csp/certificates/Contexts.h"

namespace csp {
namespace {

template <class Object, class Parse>
// The check misses the move into a member of a dependent type.
std::unique_ptr<Object> ParseInto(Bytes der, Parse parse) {  // NOLINT(performance-unnecessary-value-param)
  auto object = std::make_unique<Object>();
  object->der = std::move(der);
  auto parts = parse(object->der);
  if (!parts) return nullptr;
  object->parts = std::move(*parts);
  object->Encoded = object->parts.frame.encoding;
  return object;
}

}  // namespace

std::unique_ptr<CertificateContext> CertificateContext::Create(StoreEntry entry) {
  auto object = ParseInto<CertificateContext>(std::move(entry.der), ParseCertificate);
  if (!object) return nullptr;
  object->parts.info.SubjectPublicKeyInfo = object->parts.key.Record();
  object->pCertInfo = &object->parts.info;
  object->property = std::move(entry.property);
  return object;
}

std::unique_ptr<CrlContext> CrlContext::Create(StoreEntry entry) {
  return ParseInto<CrlContext>(std::move(entry.der), ParseCrl);
}

}  // namespace csp

PCCERT_CONTEXT CertCreateCertificateContext(ByteView der) {
  return csp::CertificateContext::Create({ToBytes(der)}).release();
}

PCCRL_CONTEXT CertCreateCRLContext(ByteView der) {
  return csp::CrlContext::Create({ToBytes(der)}).release();
}

void CertFreeCertificateContext(PCCERT_CONTEXT certificate) {
  delete csp::ObjectOf(certificate);
}

void CertFreeCRLContext(PCCRL_CONTEXT crl) {
  delete csp::ObjectOf(crl);
}
