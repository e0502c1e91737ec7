// The names in pkcs11config.ini that the library looks up. A key-generation section is named after its
// mechanism.
#pragma once

namespace pkcs11::section {

inline constexpr char certificates[] = "certificates";

// Algorithm OID -> mechanism.
inline constexpr char hashOids[] = "hashOids";
inline constexpr char edsOids[] = "edsOids";
inline constexpr char encryptOids[] = "encryptOids";

// Mechanism -> OID of the hash, of the public key and of the signature.
inline constexpr char hashMechanism[] = "hashMechanism";
inline constexpr char edsMechanism[] = "edsMechanism";
inline constexpr char hashEdsMechanism[] = "hashEdsMechanism";
/// Mechanism -> OID of the cipher. The default file has no such section.
inline constexpr char encryptMechanism[] = "encryptMechanism";

// OID of a key's algorithm -> OID of the hash and of the signature to use with it.
inline constexpr char algClassHash[] = "algClassHash";
inline constexpr char algClassSignature[] = "algClassSignature";

// Mechanism -> its name, and its OID.
inline constexpr char AlgorithmInfoByMechanism[] = "AlgorithmInfoByMechanism";
inline constexpr char OidByMechanism[] = "OidByMechanism";

// The key-generation sections whose keys have an encoding of their own.
inline constexpr char gostKeyPairGen[] = "CKM_GOSTR3410_KEY_PAIR_GEN";
inline constexpr char rsaKeyPairGen[] = "CKM_RSA_PKCS_KEY_PAIR_GEN";
inline constexpr char dstuKeyPairGen[] = "CKM_DSTU4145_KEY_PAIR_GEN";

/// Key type -> key-generation section.
inline constexpr char GenKeypairMechanismByKeyType[] = "GenKeypairMechanismByKeyType";
/// Public-key OID -> key type.
inline constexpr char KeyTypeByOid[] = "GetKeyTypeByOid";
/// Public-key OID -> attribute type of the domain parameters.
inline constexpr char KeyParamByOid[] = "GetKeyParamByOid";
/// Key type -> public-key OID.
inline constexpr char OidByKeyType[] = "GetOidByKeyType";
/// Key-generation section -> attribute type of the domain parameters.
inline constexpr char KeyParamByGenAlgorithm[] = "KeyParamByGenAlgorithm";
inline constexpr char KeyOidByAlgorithm[] = "KeyOidByAlgorithm";

}  // namespace pkcs11::section

namespace pkcs11::key {

/// In [certificates]: the root of the directory store.
inline constexpr char path[] = "path";

// In a key-generation section. `mechParam` and `keyParam` are followed by the key length when their
// "KeyLengthDepend" switch is on; a switch is on when it is not empty.
inline constexpr char mechanism[] = "mechanism";
inline constexpr char mechParam[] = "mechParam";
inline constexpr char mechParamKeyLengthDepend[] = "mechParamKeyLengthDepend";
inline constexpr char keyType[] = "keyType";
inline constexpr char keyParam[] = "keyParam";
inline constexpr char keyParamKeyLengthDepend[] = "keyParamKeyLengthDepend";
inline constexpr char keyParamPublicKeyOnly[] = "keyParamPublicKeyOnly";
inline constexpr char keyParamOid[] = "keyParamOid";

}  // namespace pkcs11::key
