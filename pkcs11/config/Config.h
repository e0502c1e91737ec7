#pragma once

#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "runtime/files/IniFile.h"

namespace pkcs11 {

/// What a mechanism does, or what an identifier names.
enum class AlgClass { Hash, Eds, HashEds, Encrypt };

/// How a key-generation section calls C_GenerateKeyPair.
struct KeyGenMechanism {
  unsigned long type = 0;
  Bytes parameter;
};

/// The one attribute that a key-generation section adds; there is none when `value` is empty.
struct KeyGenAttribute {
  unsigned long type = 0;
  Bytes value;
  bool publicKeyOnly = false;
};

/// pkcs11config.ini as it is now; the default file is written when there is none. Make one for each
/// operation, so that an edit takes effect at once. What is missing reads as empty, or as 0.
class Config {
 public:
  Config();

  std::string Text(std::string_view section, std::string_view key) const;
  std::string Text(std::string_view section, unsigned long key) const;

  /// The decimal number with which the value begins, or 0; `absent` for an empty value.
  unsigned long Number(std::string_view section, std::string_view key, unsigned long absent = 0) const;

  /// 0 when the tables have no row for it.
  unsigned long getMechanismByOid(std::string_view oid, AlgClass algClass) const;
  /// Fails with Error::NoSuitableAlgorithm when they have none. Mechanism 0 is one too.
  unsigned long RequireMechanismByOid(std::string_view oid, AlgClass algClass) const;
  std::string getOidByMechanism(AlgClass algClass, unsigned long mechanism) const;

  KeyGenMechanism getMechanismParamForKeyGeneration(std::string_view section, uint32_t keyBits) const;
  KeyGenAttribute getKeyParamForKeyGeneration(std::string_view section, uint32_t keyBits) const;

 private:
  bool IsOn(std::string_view section, std::string_view key) const { return !Text(section, key).empty(); }

  CIniFile::Records records_;
};

}  // namespace pkcs11
