#include "base/Oids.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/config/DefaultConfig.h"
#include "pkcs11/config/NamedMechanisms.h"

namespace pkcs11 {
namespace {

using namespace oid;

constexpr auto kGostDigest = Mechanism("CKM_GOSTR3411").number;
constexpr auto kGostSign = Mechanism("CKM_GOSTR3410").number;
constexpr auto kGostCipher = Mechanism("CKM_GOST28147").number;
constexpr auto kSha1Digest = Mechanism("CKM_SHA_1").number;
constexpr auto kRsaSign = Mechanism("CKM_RSA_PKCS").number;
constexpr auto kStbDigest = Mechanism("CKM_STB11761_99_HASH").number;
constexpr auto kStbSign = Mechanism("CKM_STB11762_99_SIGN").number;

// Token makers' mechanisms for which we have no name.
constexpr unsigned long kBignSign = 0x2025;
constexpr unsigned long kBeltDigest = 0x8E100011;
constexpr unsigned long kDstuDigest = 0x80420021;
constexpr unsigned long kDstuSign = 0x80420031;

/// Any identifier of a family, be it of the hash, the key or the signature, leads to the family's mechanisms.
struct Family {
  const char* oids[3];
  unsigned long digest;
  unsigned long sign;
};

constexpr Family kFamilies[] = {
    {{kGostR3411, kGostR3410, kGostR3411WithGostR3410}, kGostDigest, kGostSign},
    {{kSha1, kSha1WithRsa, kRsa}, kSha1Digest, kRsaSign},
    {{kStb1176Key, kStb1176Signature, kStb1176Hash}, kStbDigest, kStbSign},
    {{kDstu4145, kDstuGost3411, kDstuPolynomialBasis}, kDstuDigest, kDstuSign},
};

struct MechanismOids {
  unsigned long mechanism;
  const char* hash;
  const char* key;
  const char* signature;
};

constexpr MechanismOids kMechanismOids[] = {
    {kGostDigest, kGostR3411, kGostR3410, kGostR3411WithGostR3410},
    {kGostSign, kGostR3411, kGostR3410, kGostR3411WithGostR3410},
    {kGostCipher, kGostR3411, kGostR3410, kGostR3411WithGostR3410},
    {kSha1Digest, kSha1, kSha1WithRsa, kSha1WithRsa},
    {kRsaSign, kSha1, kRsa, kSha1WithRsa},
    {kStbDigest, kStb1176Hash, kStb1176Signature, kStb1176Signature},
    {kStbSign, kStb1176Hash, kStb1176Signature, kStb1176Signature},
    {Mechanism("CKM_STB_11762_99_PRE_SIGN").number, kBeltHash, kStb1176PreSignature, kStb1176PreSignature},
    {Mechanism("CKM_STB_34_101_31_2011_BELT_HASH256").number, kBeltHash, kBignWithBelt, kBignWithBelt},
    {kBignSign, kBeltHash, kBignWithBelt, kBignWithBelt},
    {kBeltDigest, kBeltHash, kBignWithBelt, kBignWithBelt},
    {Mechanism("CKM_BIGN").number, kBeltHash, kBignWithBelt, kBignWithBelt},
    {Mechanism("CKM_BIGN_WITH_HBELT").number, kBeltHash, kBignWithBelt, kBignWithBelt},
    {Mechanism("CKM_BDS").number, kBeltHash, kStb1176PreSignature, kStb1176PreSignature},
    {kDstuDigest, kDstuGost3411, kDstu4145, kDstu4145},
    {kDstuSign, kDstuGost3411, kDstu4145, kDstu4145},
};

struct KeyAlgorithms {
  const char* key;
  const char* hash;
  const char* signature;
};

constexpr KeyAlgorithms kKeyAlgorithms[] = {
    {kStb1176Key, kStb1176Hash, kStb1176Signature},
    {kStb1176PreKey, kBeltHash, kStb1176PreSignature},
    {kStb1176Signature, kStb1176Hash, kStb1176Signature},
    {kStb1176PreSignature, kBeltHash, kStb1176PreSignature},
    {kStb1176Hash, kStb1176Hash, kStb1176Signature},
    {kBignKey, kBeltHash, kBignWithBelt},
    {kBeltHash, kBeltHash, kBignWithBelt},
    {kBignWithBelt, kBeltHash, kBignWithBelt},
    {kGostR3410, kGostR3411, kGostR3410},
};

std::vector<ConfigEntry> MechanismsByOid(unsigned long Family::*mechanism) {
  std::vector<ConfigEntry> entries;
  for (const Family& family : kFamilies) {
    for (const char* oid : family.oids) entries.push_back({oid, family.*mechanism});
  }
  return entries;
}

/// Two columns of a table.
template <class Table, class Key, class Value>
std::vector<ConfigEntry> Columns(const Table& table, Key key, Value value) {
  std::vector<ConfigEntry> entries;
  for (const auto& row : table) entries.push_back({row.*key, row.*value});
  return entries;
}

}  // namespace

std::vector<ConfigSection> DefaultMechanismSections() {
  return {
      {section::hashOids, MechanismsByOid(&Family::digest)},
      {section::edsOids, MechanismsByOid(&Family::sign)},
      {section::encryptOids,
       {{kGostR3411, kGostCipher},
        {kGostR3410, kGostCipher},
        {kGostR3411WithGostR3410, kGostCipher},
        {kGost28147, kGostCipher}}},
      {section::hashMechanism, Columns(kMechanismOids, &MechanismOids::mechanism, &MechanismOids::hash)},
      {section::edsMechanism, Columns(kMechanismOids, &MechanismOids::mechanism, &MechanismOids::key)},
      {section::hashEdsMechanism,
       Columns(kMechanismOids, &MechanismOids::mechanism, &MechanismOids::signature)},
      {section::algClassHash, Columns(kKeyAlgorithms, &KeyAlgorithms::key, &KeyAlgorithms::hash)},
      {section::algClassSignature, Columns(kKeyAlgorithms, &KeyAlgorithms::key, &KeyAlgorithms::signature)},
      {section::AlgorithmInfoByMechanism,
       Columns(kNamedMechanisms, &NamedMechanism::number, &NamedMechanism::name)},
      {section::OidByMechanism,
       {{kGostSign, kGostR3410},
        {kGostDigest, kGostR3411},
        {kGostCipher, kGost28147},
        {Mechanism("CKM_MD5").number, kMd5},
        {kSha1Digest, kSha1},
        {Mechanism("CKM_RSA_PKCS_KEY_PAIR_GEN").number, kRsa},
        {kRsaSign, kRsa}}},
  };
}

}  // namespace pkcs11
