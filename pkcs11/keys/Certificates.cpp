#include "pkcs11/keys/Certificates.h"

#include "certdata/Der.h"
#include "pkcs11/keys/Containers.h"
#include "pkcs11/keys/PublicKeys.h"

namespace pkcs11 {
namespace {

Template StoredCertificate(std::string_view store, std::initializer_list<TemplateEntry> entries) {
  Template attributes{{CKA_CLASS, CKO_CERTIFICATE}, {CKA_TOKEN, true}, {CKA_LABEL, AsBytes(store)}};
  for (const TemplateEntry& entry : entries) attributes.Add(entry);
  return attributes;
}

CK_RV Create(HardwareEDS& token, const Template& attributes) {
  CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
  return token.Call(&CK_FUNCTION_LIST::C_CreateObject, attributes.data(), attributes.size(), &object);
}

Bytes IdOfKey(HardwareEDS& token, std::string_view container, const Bytes& keyValue) {
  const auto key = FindContainer(token, container);
  Bytes id = key && AttributeOrEmpty(token, *key, CKA_VALUE) == keyValue
                 ? AttributeOrEmpty(token, *key, CKA_ID)
                 : Bytes();
  Require(!id.empty(), Error::TokenKeysMissing);
  return id;
}

CK_RV CreateOwnCertificate(HardwareEDS& token, ByteView der, std::string_view container) {
  const auto cert = DecodeOrFail<Certificate>(der, Error::TokenDecodeFailed);
  const auto& fields = cert->tbsCertificate;
  const auto keyValue = WrappedKeyValue(fields.subjectPublicKeyInfo);
  Require(keyValue && !keyValue->empty(), Error::TokenDecodeFailed);
  Require(!container.empty());

  const TemplateEntry id{CKA_ID, IdOfKey(token, container, *keyValue)};
  const TemplateEntry value{CKA_VALUE, der};
  const TemplateEntry type{CKA_CERTIFICATE_TYPE, CKC_X_509};
  const CK_RV result = Create(token, StoredCertificate(kOwnStore, {id, value, type}));
  if (result != CKR_TEMPLATE_INCOMPLETE) return result;
  return Create(token, StoredCertificate(kOwnStore, {id,
                                                     value,
                                                     {CKA_SUBJECT, EncodeOrFail(fields.subject)},
                                                     {CKA_SERIAL_NUMBER, BytesOf(fields.serialNumber)},
                                                     {CKA_ISSUER, EncodeOrFail(fields.issuer)},
                                                     type}));
}

}  // namespace

void installCertToStore(HardwareEDS& token, ByteView der, std::string_view store,
                        std::string_view container) {
  const AutoLogger trace(__func__);
  Require(store == kOwnStore || store == "ROOT" || store == "AddressBook", Error::TokenUnknownStore);
  Check(store == kOwnStore ? CreateOwnCertificate(token, der, container)
                           : Create(token, StoredCertificate(store, {{CKA_VALUE, der}})),
        Error::TokenObjectCreateFailed);
}

Bytes getCertificateByContainerName(HardwareEDS& token, std::string_view label) {
  const AutoLogger trace(__func__);
  Require(!label.empty(), Error::TokenUnknownParameters);
  const auto cert = CertificateOf(token, label);
  Require(cert.has_value(), Error::TokenPrivateKeyNotFound);
  return ReadAttribute(token, *cert, CKA_VALUE);
}

void deleteCertificate(HardwareEDS& token, ByteView der) {
  const AutoLogger trace(__func__);
  Require(!der.empty());
  const Template wanted{{CKA_CLASS, CKO_CERTIFICATE}, {CKA_VALUE, der}};
  Require(DestroyObject(token, FindFirst(token, wanted, Error::TokenPrivateKeyNotFound)));
}

TokenCertificates::TokenCertificates(HardwareEDS& token, std::string_view store)
    : token_(token),
      objectHandles_(FindObjects(token, {{CKA_CLASS, CKO_CERTIFICATE}, {CKA_LABEL, AsBytes(store)}})) {}

Bytes TokenCertificates::getNextTokenCert() {
  Require(next_ < objectHandles_.size());
  return ReadAttribute(token_, objectHandles_[next_++], CKA_VALUE);
}

}  // namespace pkcs11
