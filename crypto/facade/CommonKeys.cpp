// The facade's keys, containers and provider information.
#include "asn1/AsnObject.h"
#include "certdata/Common.h"
#include "crypto/CryptoApi.h"
#include "crypto/facade/BackEnd.h"
#include "crypto/info/CryptoProvInfo.h"
#include "pkcs11/pkcs11Exp.h"
#include "runtime/text/Text.h"

using pkcs11::pkcs11Exp;

AsnObject<SubjectPublicKeyInfo> Common::GenCryptKeyPair(const KeyParam& param) {
  // Before any container exists: one that is written would be sealed under another PIN, or under none.
  if (!CheckPinText(param.pin)) return {};
  if (UsesToken()) return pkcs11Exp::GenCryptKeyPair(param);
  if (API::checkIsCNGProvider(param.provName)) return {};
  return API::GenCryptKeyPair(param);
}

bool Common::DeleteContainer(const DeviceInfo& device) {
  if (!CheckPinText(device.pin)) return false;
  if (UsesToken()) return pkcs11Exp::DeleteContainer(device);
  return !API::checkIsCNGProvider(device.provName) && API::DeleteContainer(device);
}

bool Common::InstallCertToDevice(const Certificate& cert, const DeviceInfo& device) {
  if (!CheckPinText(device.pin)) return false;
  return UsesToken() ? pkcs11Exp::InstallCertToDevice(cert, device) : API::InstallCertToDevice(cert, device);
}

std::optional<Bytes> Common::GetCertFromDevice(const DeviceInfo& device) {
  if (!CheckPinText(device.pin)) return std::nullopt;
  return UsesToken() ? pkcs11Exp::GetCertFromDevice(device) : API::GetCertFromDevice(device);
}

const char* Common::GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key,
                                                           uint32_t algClass) {
  return UsesToken() ? pkcs11Exp::GetAvailableCryptoprovAlgByCertOpenKey(key, algClass)
                     : API::GetAvailableCryptoprovAlgByCertOpenKey(key, algClass);
}

const wchar_t* Common::GetNameByOID(std::string_view oid) {
  return UsesToken() ? pkcs11Exp::GetNameByOID(oid) : API::GetNameByOID(oid);
}

RecordPtr<CryptoProvParam> Common::GetCryptoProvParam(const wchar_t* provName) {
  return UsesToken() ? pkcs11Exp::GetProvParam() : API::GetProvParam(provName);
}
