#include "pkcs11/keys/KeyPairs.h"

#include <mutex>
#include <string>

#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/keys/Containers.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

constexpr int kKeyLengthShift = 16;

/// Keeps a name and an ID free from the moment they are checked until the pair has them.
std::mutex newContainerMutex;

struct PairTemplates {
  Template publicKey;
  Template privateKey;

  void AddToBoth(const TemplateEntry& entry) {
    publicKey.Add(entry);
    privateKey.Add(entry);
  }
};

std::string LabelOf(std::wstring_view name) {
  std::string label = ContainerLabel(name);
  Require(!label.empty(), Error::TokenTextConversionFailed);
  return label;
}

PairTemplates ContainerTemplates(ByteView id, std::string_view label, uint32_t keySpec) {
  const auto keyOfClass = [&](CK_OBJECT_CLASS keyClass) {
    return Template{{CKA_CLASS, keyClass},
                    {CKA_ID, id},
                    {CKA_TOKEN, true},
                    {CKA_PRIVATE, keyClass == CKO_PRIVATE_KEY},
                    {CKA_LABEL, AsBytes(label)}};
  };
  PairTemplates templates{keyOfClass(CKO_PUBLIC_KEY), keyOfClass(CKO_PRIVATE_KEY)};
  // Whatever the token's defaults are, the private key never leaves it.
  templates.privateKey.Add({CKA_SENSITIVE, true});
  templates.privateKey.Add({CKA_EXTRACTABLE, false});
  if (keySpec & (ZORV_KEY_EXCHANGE | ZORV_KEY_SIGNATURE)) {
    templates.publicKey.Add({CKA_VERIFY, true});
    templates.privateKey.Add({CKA_SIGN, true});
  }
  if (keySpec & ZORV_KEY_EXCHANGE) templates.AddToBoth({CKA_DERIVE, true});
  return templates;
}

void AddAttribute(PairTemplates& templates, const KeyGenAttribute& attribute) {
  if (attribute.value.empty()) return;
  templates.publicKey.Add({attribute.type, attribute.value});
  if (!attribute.publicKeyOnly) templates.privateKey.Add({attribute.type, attribute.value});
}

KeyPair Generate(HardwareEDS& token, KeyGenMechanism configured, const PairTemplates& templates) {
  // The parameter is always one CK_ULONG.
  if (!configured.parameter.empty()) configured.parameter.resize(sizeof(CK_ULONG));
  CK_MECHANISM mechanism = MakeMechanism(configured.type, configured.parameter);
  CK_OBJECT_HANDLE publicKey = CK_INVALID_HANDLE;
  CK_OBJECT_HANDLE privateKey = CK_INVALID_HANDLE;
  Check(token.Call(&CK_FUNCTION_LIST::C_GenerateKeyPair, &mechanism, templates.publicKey.data(),
                   templates.publicKey.size(), templates.privateKey.data(), templates.privateKey.size(),
                   &publicKey, &privateKey),
        Error::TokenKeyPairFailed);
  return {{token, publicKey}, {token, privateKey}};
}

}  // namespace

KeyPair generateKeyPair(HardwareEDS& token, const Config& config, const KeyParam& request,
                        std::string_view gostCurve) {
  const AutoLogger trace(__func__);
  const std::string label =
      LabelOf(TextOrEmpty(request.containerName).empty() ? getUID() : request.containerName);
  const std::string section = ToUtf8(TextOrEmpty(request.keyGenSection));
  const uint32_t keyBits = request.genKeyFlags >> kKeyLengthShift;

  const std::lock_guard lock(newContainerMutex);
  const Bytes id = ChooseContainerId(token);
  Require(checkKeyContainerName(token, label), Error::TokenContainerNameTaken);
  PairTemplates templates = ContainerTemplates(id, label, request.keySpec);
  if (!config.Text(section, key::keyType).empty()) {
    templates.AddToBoth({CKA_KEY_TYPE, config.Number(section, key::keyType)});
  }
  AddAttribute(templates, gostCurve.empty() ? config.getKeyParamForKeyGeneration(section, keyBits)
                                            : KeyGenAttribute{CKA_GOSTR3410_PARAMS, EncodedOid(gostCurve)});
  return Generate(token, config.getMechanismParamForKeyGeneration(section, keyBits), templates);
}

CK_OBJECT_HANDLE getPublicKeyByName(HardwareEDS& token, const KeyParam& request) {
  const AutoLogger trace(__func__);
  Require(!TextOrEmpty(request.containerName).empty(), Error::TokenUnknownParameters);
  const auto publicKey = FindContainer(token, LabelOf(request.containerName));
  if (!publicKey) FailOnToken(CKR_OK, Error::TokenSearchFailed);
  return *publicKey;
}

}  // namespace pkcs11
