// A token described as a provider, and what the configuration says about algorithms.
#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "crypto/info/CryptoProvInfo.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/objects/Objects.h"
#include "pkcs11/pkcs11Exp.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

constexpr int32_t kTokenProviderType = 75;
constexpr CK_ULONG kGostKeyBits = 512;

struct DisplayName {
  std::string_view oid;
  const wchar_t* name;
};

constexpr DisplayName kDisplayNames[] = {
    {oid::kStb1176Key, L"STB11762_99_PUBLIC_KEY_1"},
    {oid::kStb1176PreKey, L"STB11762_99_PUBLIC_KEY_2"},
    {oid::kStb1176Signature, L"CKM_STB11762_99_SIGN"},
    {oid::kStb1176PreSignature, L"CKM_STB_11762_99_PRE_SIGN"},
    {oid::kStb1176Hash, L"CKM_STB11761_99_HASH"},
    {oid::kBignKey, L"STB_P_34_101_45_2011_PUBLIC_KEY"},
    {oid::kBeltHash, L"CKM_STB_34_101_31_2011_BELT_HASH256"},
    {oid::kBignWithBelt, L"CKM_STB_P_34_101_45_2011_BIGN_WITH_HBELT"},
    {oid::kGostR3411, L"CKM_GOSTR3411"},
    {oid::kGostR3410, L"CKM_GOSTR3410EL"},
    {oid::kGostR3411WithGostR3410, L"CKM_GOSTR3411_R3410EL"},
    {oid::kSha1, L"CKM_SHA_1"},
};

/// The first of these flags that a mechanism has gives its kind.
constexpr std::pair<CK_FLAGS, uint32_t> kKinds[] = {
    {CKF_GENERATE_KEY_PAIR, ZORV_ALG_KEY_GENERATION},
    {CKF_SIGN, ZORV_ALG_SIGNATURE},
    {CKF_DERIVE, ZORV_ALG_KEY_EXCHANGE},
    {CKF_ENCRYPT, ZORV_ALG_ENCRYPTION},
    {CKF_DIGEST, ZORV_ALG_HASH},
};

struct OfferedMechanism {
  CK_MECHANISM_TYPE type;
  CK_MECHANISM_INFO info;
};

/// A copy that lasts while the library is loaded; null for empty text.
const char* Interned(const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> texts;
  const std::lock_guard lock(mutex);
  return text.empty() ? nullptr : texts.insert(text).first->c_str();
}

uint32_t KindOf(CK_FLAGS flags) {
  for (const auto& [flag, kind] : kKinds) {
    if (flags & flag) return kind;
  }
  return ZORV_ALG_OTHER;
}

/// Empty when the label is empty or cannot be read.
std::wstring ContainerName(HardwareEDS& token, CK_OBJECT_HANDLE publicKey) {
  Bytes label;
  Passed(TryReadAttribute(token, publicKey, CKA_LABEL, label), Error::TokenAttributeReadFailed);
  return FromUtf8(AsText(label));
}

/// Each name once, in the order of the first public key that carries it; an empty one for each key without.
/// Two keys may carry one name, which then names no container that a call will act on.
std::vector<std::wstring> ContainerNames(HardwareEDS& token) {
  std::vector<std::wstring> names;
  for (const CK_OBJECT_HANDLE key : FindObjects(token, {{CKA_CLASS, CKO_PUBLIC_KEY}})) {
    std::wstring name = ContainerName(token, key);
    if (name.empty() || std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

/// Leaves out those about which the token gives no information.
std::vector<OfferedMechanism> OfferedMechanisms(const HardwareEDS& token) {
  const auto list = [&](CK_MECHANISM_TYPE* types, CK_ULONG* count) {
    return token.module().Call(&CK_FUNCTION_LIST::C_GetMechanismList, token.slotId(), types, count);
  };
  std::vector<OfferedMechanism> offered;
  for (const auto type : Fetch<std::vector<CK_MECHANISM_TYPE>>(Error::TokenMechanismListFailed, list)) {
    CK_MECHANISM_INFO info{};
    if (token.module().Call(&CK_FUNCTION_LIST::C_GetMechanismInfo, token.slotId(), type, &info) != CKR_OK)
      continue;
    if (type == CKM_GOSTR3410_KEY_PAIR_GEN && (info.ulMinKeySize == 0 || info.ulMaxKeySize == 0)) {
      info.ulMinKeySize = info.ulMaxKeySize = kGostKeyBits;
    }
    offered.push_back({type, info});
  }
  return offered;
}

RecordPtr<CPAlgInfo> getAlgorithmInfoByMechanism(const Config& config, const OfferedMechanism& mechanism) {
  const AutoLogger trace(__func__);
  auto record = MakeRecord<CPAlgInfo>();
  record->oid = Interned(config.Text(section::OidByMechanism, mechanism.type));
  record->algId = static_cast<uint32_t>(mechanism.type);
  record->kind = KindOf(mechanism.info.flags);
  record->minLen = static_cast<uint32_t>(mechanism.info.ulMinKeySize);
  record->defaultLen = record->maxLen = static_cast<uint32_t>(mechanism.info.ulMaxKeySize);
  if (const std::string name = config.Text(section::AlgorithmInfoByMechanism, mechanism.type);
      !name.empty()) {
    record->name = CopyText(name);
    record->longName = CopyText(name);
  }
  return record;
}

RecordPtr<CryptoProvParam> getCryptoProvParam(HardwareEDS& token) {
  const AutoLogger trace(__func__);
  auto record = MakeRecord<CryptoProvParam>();
  record->provType = kTokenProviderType;
  if (const std::vector<std::wstring> names = ContainerNames(token); !names.empty()) {
    FillArray(record->containers, record->containerCount, names,
              [](const std::wstring& name) { return CopyTextOrNull(name); });
  }
  if (const auto mechanisms = OfferedMechanisms(token); !mechanisms.empty()) {
    const Config config;
    FillArray(record->algs, record->algCount, mechanisms, [&](const auto& mechanism) {
      return getAlgorithmInfoByMechanism(config, mechanism).release();
    });
  }
  return record;
}

}  // namespace

RecordPtr<CryptoProvParam> pkcs11Exp::GetProvParam() {
  return AttemptOnToken(__func__, getCryptoProvParam);
}

const wchar_t* pkcs11Exp::GetNameByOID(std::string_view oid) {
  const AutoLogger trace(__func__);
  const auto row = std::ranges::find(kDisplayNames, oid, &DisplayName::oid);
  return row == std::end(kDisplayNames) ? nullptr : row->name;
}

const char* pkcs11Exp::GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key,
                                                              uint32_t algClass) {
  return Attempt(__func__, [&] {
    Require(algClass == ALG_CLASS_HASH || algClass == ALG_CLASS_SIGNATURE);
    const char* name = algClass == ALG_CLASS_HASH ? section::algClassHash : section::algClassSignature;
    return Interned(Config().Text(name, OidText(key.algorithm.algorithm)));
  });
}

}  // namespace pkcs11
