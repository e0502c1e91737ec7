// The exports that reach a key container or ask the thread's back end about a certificate's key.
#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "runtime/ExportGuard.h"
#include "zorv/stores.h"

int GetCertFromDevice(const DeviceInfo* device, uint8_t** der, uint32_t* length) {
  return GuardExport(__func__, Error::CertFromDeviceFailed, [&] {
    Require(device && der && length, Error::BadArgument);
    const auto cert = Common::GetCertFromDevice(*device);
    // The caller's der and length are written only after this check, so a device without a
    // certificate leaves them as they were.
    Require(cert);
    HandOut(*cert, *der, *length);
  });
}

int InstallCertToDevice(const uint8_t* der, uint32_t length, const DeviceInfo* device) {
  return GuardExport(__func__, Error::DeviceInstallFailed, [&] {
    Require(der && length && device, Error::BadArgument);
    // Parsed before the device is asked for anything, so bytes that are no certificate fail here
    // with their own error and the container stays untouched.
    const CertPtr cert = ParsedCert::ParseOrFail({der, length}, Error::BadCertificateData);
    Require(Common::InstallCertToDevice(cert->Value(), *device));
  });
}

int DeleteContainer(const DeviceInfo* device) {
  return GuardExport(__func__, Error::ContainerDeleteFailed, [&] {
    // The order matters: the device pointer is tested before its fields are read. Both names must
    // be given, as together they pick the container.
    Require(device && device->provName && device->containerName, Error::BadArgument);
    Require(Common::DeleteContainer(*device));
  });
}

// Hands back a string instead of a status, so the guard's result is dropped. The null that oid
// starts with is what the caller sees when a check or the parsing fails.
const char* GetOIDByCertAndType(const uint8_t* der, uint32_t length, uint32_t algorithmClass) {
  const char* oid = nullptr;
  GuardExport(__func__, Error::NoSuitableAlgorithm, [&] {
    Require(der && length && algorithmClass, Error::BadArgument);
    const CertPtr cert = ParsedCert::ParseOrFail({der, length}, Error::BadCertificateData);
    oid = Common::GetAvailableCryptoprovAlgByCertOpenKey(cert->PublicKey(), algorithmClass);
    Require(oid);
  });
  return oid;
}

int PfxExportCert(const uint8_t* der, uint32_t length, const wchar_t*, uint8_t** pfx, uint32_t* pfxLength) {
  return GuardExport(__func__, Error::None, [&] {
    // Wrong arguments are told apart from the refusal that follows. Neither output is written in
    // either case.
    Require(der && length && pfx && pfxLength, Error::BadArgument);
    // No back end lets a private key out.
    Fail(Error::PrivateKeyAccessFailed);
  });
}
