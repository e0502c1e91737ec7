// Key containers and their certificates. Each operation leaves the token logged in or out as it found it.
#include "certdata/Der.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/keys/Certificates.h"
#include "pkcs11/keys/Containers.h"
#include "pkcs11/keys/KeyInfo.h"
#include "pkcs11/keys/KeyPairs.h"
#include "pkcs11/pkcs11Exp.h"
#include "pkcs11/session/Login.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

std::string LabelOf(const DeviceInfo& device) {
  return ContainerLabel(TextOrEmpty(device.containerName));
}

template <class Work>
bool AttemptLoggedIn(const char* name, const DeviceInfo& device, Work&& work) {
  return AttemptOnToken(name, [&](HardwareEDS& token) {
    Login login(token, device.pin);
    work(token);
    login.End();
    return true;
  });
}

}  // namespace

AsnObject<SubjectPublicKeyInfo> pkcs11Exp::GenCryptKeyPair(const KeyParam& param) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    Login login(token, param.pin);
    const Config config;
    KeyPair made = param.createNew ? generateKeyPair(token, config, param) : KeyPair();
    const CK_OBJECT_HANDLE publicKey =
        param.createNew ? made.publicKey.get() : getPublicKeyByName(token, param);
    auto info = fillSubjectPublicKeyInfo(token, config, param, publicKey);
    login.End();
    made.Keep();
    return info;
  });
}

bool pkcs11Exp::DeleteContainer(const DeviceInfo& device) {
  return AttemptLoggedIn(__func__, device,
                         [&](HardwareEDS& token) { deleteKeyContainer(token, LabelOf(device)); });
}

bool pkcs11Exp::InstallCertToDevice(const Certificate& cert, const DeviceInfo& device) {
  return AttemptLoggedIn(__func__, device, [&](HardwareEDS& token) {
    installCertToStore(token, EncodeOrFail(cert), kOwnStore, LabelOf(device));
  });
}

bool pkcs11Exp::DeleteCertFromDevice(const Certificate& cert, const DeviceInfo& device) {
  return AttemptLoggedIn(__func__, device,
                         [&](HardwareEDS& token) { deleteCertificate(token, EncodeOrFail(cert)); });
}

std::optional<Bytes> pkcs11Exp::GetCertFromDevice(const DeviceInfo& device) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    Login login = TextOrEmpty(device.pin).empty() ? Login() : Login(token, device.pin);
    const std::string label = LabelOf(device);
    Require(!label.empty());
    std::optional cert = getCertificateByContainerName(token, label);
    login.End();
    return cert;
  });
}

}  // namespace pkcs11
