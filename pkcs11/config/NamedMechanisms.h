#pragma once

#include <string_view>

namespace pkcs11 {

struct NamedMechanism {
  unsigned long number;
  std::string_view name;
};

/// The mechanisms that the default configuration names: those of the PKCS#11 standard first, then token
/// makers' own.
inline constexpr NamedMechanism kNamedMechanisms[] = {
    {0x1200, "CKM_GOSTR3410_KEY_PAIR_GEN"},
    {0x1201, "CKM_GOSTR3410"},
    {0x1202, "CKM_GOSTR3410_WITH_GOSTR3411"},
    {0x1203, "CKM_GOSTR3410_KEY_WRAP"},
    {0x1204, "CKM_GOSTR3410_DERIVE"},
    {0x1210, "CKM_GOSTR3411"},
    {0x1211, "CKM_GOSTR3411_HMAC"},
    {0x1220, "CKM_GOST28147_KEY_GEN"},
    {0x1221, "CKM_GOST28147_ECB"},
    {0x1222, "CKM_GOST28147"},
    {0x1223, "CKM_GOST28147_MAC"},
    {0x1224, "CKM_GOST28147_KEY_WRAP"},
    {0x0, "CKM_RSA_PKCS_KEY_PAIR_GEN"},
    {0x1, "CKM_RSA_PKCS"},
    {0x9, "CKM_RSA_PKCS_OAEP"},
    {0x210, "CKM_MD5"},
    {0x220, "CKM_SHA_1"},
    {0x2024, "CKM_STB_P_34_101_45_2011_BIGN_GENKEYPAIR"},
    {0x2021, "CKM_STB_34_101_31_2011_BELT_HASH256"},
    {0x2009, "CKM_STB11762_99_KEY_PAIR_GEN"},
    {0x200A, "CKM_STB11762_99_SIGN"},
    {0x2023, "CKM_STB_11762_99_PRE_SIGN"},
    {0x2008, "CKM_STB11761_99_HASH"},
    {0x202C, "CKM_RUS_GOST34102001_KEY_PAIR_GEN"},
    {0x80420042, "CKM_DSTU4145_KEY_PAIR_GEN"},
    {0x8E100001, "CKM_BELT_KEY_GEN"},
    {0x8E100002, "CKM_BELT_ECB"},
    {0x8E100003, "CKM_BELT_CBC"},
    {0x8E100004, "CKM_BELT_CFB"},
    {0x8E100005, "CKM_BELT_CTR"},
    {0x8E100006, "CKM_BELT_MAC"},
    {0x8E100007, "CKM_BELT_DATA_WRAP"},
    {0x8E100008, "CKM_BELT_KEY_WRAP"},
    {0x8E100025, "CKM_BELT_ECB_WITH_CACHE"},
    {0x8E100026, "CKM_BELT_CBC_WITH_CACHE"},
    {0x8E100009, "CKM_GOST_28147_89_KEY_GEN"},
    {0x8E10000A, "CKM_GOST_28147_89_ECB"},
    {0x8E10000B, "CKM_GOST_28147_89_ECB_PAD"},
    {0x8E10000C, "CKM_GOST_28147_89_CTR"},
    {0x8E10000D, "CKM_GOST_28147_89_CFB"},
    {0x8E10000E, "CKM_GOST_28147_89_MAC"},
    {0x8E10000F, "CKM_GOST_28147_89_KEY_WRAP"},
    {0x8E100013, "CKM_BIGN_KEY_PAIR_GEN"},
    {0x8E100014, "CKM_BIGN"},
    {0x8E100015, "CKM_BIGN_WITH_HBELT"},
    {0x8E100016, "CKM_BIGN_KEY_WRAP"},
    {0x8E100017, "CKM_BDS_KEY_PAIR_GEN"},
    {0x8E100018, "CKM_BDS"},
    {0x8E100019, "CKM_BDS_WITH_HASH_KEY_PAIR_GEN"},
    {0x8E10001A, "CKM_BDS_WITH_BELT_HASH"},
    {0x8E10001B, "CKM_BDS_WITH_BHF"},
    {0x8E10001C, "CKM_BDH_KEY_PAIR_GEN"},
    {0x8E10001D, "CKM_BDH_NOAUTH"},
    {0x8E10001E, "CKM_BDH_AUTH"},
    {0x8E10001F, "CKM_BDH_ONESIDE"},
    {0x8E100020, "CKM_BDH_KEY_WRAP"},
    {0x8E100021, "CKM_COMPOUND_BDS_WITH_HASH_KEY_PAIR_GEN"},
    {0x8E100023, "CKM_AVTLS_BDH_MASTER_KEY_DERIVE"},
    {0x8E100024, "CKM_AVTLS_KEY_AND_MAC_DERIVE"},
    {0x8E100027, "CKM_PBE_BELT_MD"},
    {0x8E100028, "CKM_BEL_PBKDF"},
    {0x8E100029, "CKM_COMPOUND_BDS_KEY_PAIR_GEN"},
    {0x8E10002A, "CKM_BEL_PRIVATE_KEY_WRAP"},
    {0x8E10002B, "CKM_TLS_BELT_CTR_MAC"},
};

/// A row of the table; any other name does not compile.
consteval NamedMechanism Mechanism(std::string_view name) {
  for (const NamedMechanism& mechanism : kNamedMechanisms) {
    if (mechanism.name == name) return mechanism;
  }
  throw "unknown mechanism";
}

}  // namespace pkcs11
