#include <p11-kit/pkcs11.h>

#include "base/Oids.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/config/DefaultConfig.h"
#include "pkcs11/config/NamedMechanisms.h"
#include "pkcs11/objects/Template.h"

namespace pkcs11 {
namespace {

constexpr NamedMechanism gostKeyPairGen = Mechanism(section::gostKeyPairGen);
constexpr NamedMechanism rsaKeyPairGen = Mechanism(section::rsaKeyPairGen);
constexpr NamedMechanism stb2011KeyPairGen = Mechanism("CKM_STB_P_34_101_45_2011_BIGN_GENKEYPAIR");
constexpr NamedMechanism stb99KeyPairGen = Mechanism("CKM_STB11762_99_KEY_PAIR_GEN");
constexpr NamedMechanism dstuKeyPairGen = Mechanism(section::dstuKeyPairGen);
constexpr NamedMechanism bignKeyPairGen = Mechanism("CKM_BIGN_KEY_PAIR_GEN");
constexpr NamedMechanism bdsKeyPairGen = Mechanism("CKM_BDS_KEY_PAIR_GEN");

// Token makers' key types and attribute types.
constexpr unsigned long kStb99KeyType = 34;
constexpr unsigned long kStb2011KeyType = 35;
constexpr unsigned long kStbParamsAttribute = 0x357;
constexpr unsigned long kBdsParamsAttribute = 0x8E100002;

constexpr char kOn[] = "1";

/// The key of a value that holds for one key length.
std::string Sized(const char* key, int bits) {
  return key + std::to_string(bits);
}

/// A CK_ULONG as it lies in memory.
std::string Raw(CK_ULONG value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string RawOid(const char* dotted) {
  return std::string(AsText(EncodedOid(dotted)));
}

ConfigSection KeyGeneration(const NamedMechanism& mechanism, std::vector<ConfigEntry> entries) {
  entries.insert(entries.begin(), ConfigEntry{key::mechanism, mechanism.number});
  return {mechanism.name, std::move(entries)};
}

ConfigSection Gost() {
  return KeyGeneration(gostKeyPairGen, {{key::mechParam, ""},
                                        {key::keyType, CKK_GOSTR3410},
                                        {key::keyParam, CKA_GOSTR3410_PARAMS},
                                        {CKA_GOSTR3410_PARAMS, RawOid(oid::kGostCurveXchA)}});
}

ConfigSection Rsa() {
  ConfigSection rsa = KeyGeneration(rsaKeyPairGen, {{key::mechParam, ""},
                                                    {key::keyType, CKK_RSA},
                                                    {key::keyParam, CKA_MODULUS_BITS},
                                                    {key::keyParamKeyLengthDepend, kOn},
                                                    {key::keyParamPublicKeyOnly, kOn}});
  for (const int bits : {512, 1024, 2048, 4096})
    rsa.entries.push_back({Sized(key::keyParam, bits), Raw(bits)});
  return rsa;
}

ConfigSection Stb2011() {
  return KeyGeneration(stb2011KeyPairGen, {{key::mechParamKeyLengthDepend, kOn},
                                           {Sized(key::mechParam, 256), Raw(0x343)},
                                           {key::keyType, kStb2011KeyType},
                                           {key::keyParam, kStbParamsAttribute},
                                           {key::keyParamKeyLengthDepend, kOn},
                                           {Sized(key::keyParam, 256), Raw(3)}});
}

ConfigSection Stb99() {
  return KeyGeneration(stb99KeyPairGen, {{key::mechParamKeyLengthDepend, kOn},
                                         {key::mechParam, ""},
                                         {Sized(key::mechParam, 1022), Raw(0x346)},
                                         {Sized(key::mechParam, 1534), Raw(0x347)},
                                         {Sized(key::mechParam, 2462), Raw(0x348)},
                                         {key::keyType, kStb99KeyType},
                                         {key::keyParam, kStbParamsAttribute},
                                         {key::keyParamKeyLengthDepend, kOn},
                                         {Sized(key::keyParam, 1022), Raw(0x29)},
                                         {Sized(key::keyParam, 1534), Raw(0x30)},
                                         {Sized(key::keyParam, 2462), Raw(0x31)}});
}

/// Keys whose public template names a parameter set, by an OID for each key length.
ConfigSection ByParameterSet(const NamedMechanism& mechanism, unsigned long attribute,
                             std::initializer_list<std::pair<int, const char*>> sets) {
  ConfigSection keys = KeyGeneration(mechanism, {{key::mechParam, ""},
                                                 {key::keyType, ""},
                                                 {key::keyParam, attribute},
                                                 {key::keyParamKeyLengthDepend, kOn},
                                                 {key::keyParamPublicKeyOnly, kOn},
                                                 {key::keyParamOid, kOn}});
  for (const auto& [bits, oid] : sets) keys.entries.push_back({Sized(key::keyParam, bits), oid});
  return keys;
}

ConfigSection Bign() {
  return ByParameterSet(bignKeyPairGen, CKA_EC_PARAMS,
                        {{128, "1.2.112.0.2.0.34.101.45.3.1"},
                         {192, "1.2.112.0.2.0.34.101.45.3.2"},
                         {256, "1.2.112.0.2.0.34.101.45.3.3"}});
}

ConfigSection Bds(const NamedMechanism& mechanism) {
  return ByParameterSet(mechanism, kBdsParamsAttribute,
                        {{1022, "1.2.112.0.2.0.1176.2.3.3.1"},
                         {1534, "1.2.112.0.2.0.1176.2.3.6.1"},
                         {2462, "1.2.112.0.2.0.1176.2.3.10.1"}});
}

}  // namespace

std::vector<ConfigSection> DefaultKeySections() {
  return {
      Gost(),
      Rsa(),
      Stb2011(),
      Stb99(),
      KeyGeneration(dstuKeyPairGen, {{key::mechParam, ""}, {key::keyType, ""}, {key::keyParam, ""}}),
      Bign(),
      Bds(bdsKeyPairGen),
      Bds(Mechanism("CKM_BDS_WITH_HASH_KEY_PAIR_GEN")),
      Bds(Mechanism("CKM_BDH_KEY_PAIR_GEN")),
      Bds(Mechanism("CKM_COMPOUND_BDS_KEY_PAIR_GEN")),
      Bds(Mechanism("CKM_COMPOUND_BDS_WITH_HASH_KEY_PAIR_GEN")),
      {section::GenKeypairMechanismByKeyType,
       {{CKK_GOSTR3410, gostKeyPairGen.name},
        {CKK_RSA, rsaKeyPairGen.name},
        {kStb99KeyType, stb99KeyPairGen.name},
        {kStb2011KeyType, stb2011KeyPairGen.name}}},
      {section::KeyTypeByOid, {{oid::kGostR3410, CKK_GOSTR3410}}},
      {section::KeyParamByOid, {}},
      {section::OidByKeyType,
       {{CKK_GOSTR3410, oid::kGostR3410},
        {0x8E100003UL, oid::kBignKey},
        {0x8E100004UL, oid::kStb1176PreKey},
        {0x8E100005UL, oid::kStb1176PreKey},
        {0x8E100006UL, oid::kStb1176PreKey},
        {kStb2011KeyType, oid::kBignKey},
        {3UL, oid::kBignKey},
        {4UL, oid::kStb1176PreKey},
        {kStb99KeyType, oid::kStb1176PreKey}}},
      {section::KeyParamByGenAlgorithm,
       {{stb2011KeyPairGen.name, kStbParamsAttribute},
        {stb99KeyPairGen.name, kStbParamsAttribute},
        {bignKeyPairGen.name, CKA_EC_PARAMS},
        {bdsKeyPairGen.name, kBdsParamsAttribute}}},
      {section::KeyOidByAlgorithm, {{"RSA", oid::kRsa}}},
  };
}

}  // namespace pkcs11
