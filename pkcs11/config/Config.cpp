/*
 * Answers lookups in pkcs11config.ini from records loaded once, in the constructor, so a later
 * edit of the file does not reach an existing object. The lookups end in Text; Number turns its
 * answer into a number, and the other methods choose the section and the entry, by algorithm class
 * or by key-generation section.
 */
#include "pkcs11/config/Config.h"

#include <cstdlib>

#include "asn1/ObjectIdentifier.h"
#include "crypto/CStore.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/objects/Template.h"
#include "runtime/errors/Failure.h"

namespace pkcs11 {
namespace {

struct ClassSections {
  const char* mechanismByOid;
  const char* oidByMechanism;
};

/// In the order of AlgClass.
constexpr ClassSections kClassSections[] = {
    {section::hashOids, section::hashMechanism},
    {section::edsOids, section::edsMechanism},
    {"", section::hashEdsMechanism},
    {section::encryptOids, section::encryptMechanism},
};

// The class is the index, without a range check: HashEds is 2 and takes the third row. A new
// AlgClass needs its row at the same position.
const ClassSections& SectionsOf(AlgClass algClass) {
  return kClassSections[static_cast<size_t>(algClass)];
}

}  // namespace

Config::Config() {
  CIniFile::Load(CStore::getPkcs11CongigFilePath(), records_);
}

std::string Config::Text(std::string_view section, std::string_view key) const {
  return CIniFile::GetValue(key, section, records_);
}

std::string Config::Text(std::string_view section, unsigned long key) const {
  return Text(section, std::to_string(key));
}

unsigned long Config::Number(std::string_view section, std::string_view key, unsigned long absent) const {
  constexpr int kDecimal = 10;
  const std::string text = Text(section, key);
  // `absent` stands in for empty text only: "12x" gives 12, and "x" gives 0.
  return text.empty() ? absent : std::strtoul(text.c_str(), nullptr, kDecimal);
}

unsigned long Config::getMechanismByOid(std::string_view oid, AlgClass algClass) const {
  const AutoLogger trace(__func__);
  return Number(SectionsOf(algClass).mechanismByOid, oid);
}

unsigned long Config::RequireMechanismByOid(std::string_view oid, AlgClass algClass) const {
  // Tests the text, because a missing row and mechanism 0 both read as the number 0.
  Require(!Text(SectionsOf(algClass).mechanismByOid, oid).empty(), Error::NoSuitableAlgorithm);
  return getMechanismByOid(oid, algClass);
}

std::string Config::getOidByMechanism(AlgClass algClass, unsigned long mechanism) const {
  const AutoLogger trace(__func__);
  return Text(SectionsOf(algClass).oidByMechanism, mechanism);
}

KeyGenMechanism Config::getMechanismParamForKeyGeneration(std::string_view section, uint32_t keyBits) const {
  const AutoLogger trace(__func__);
  // With the switch on, 2048 bits read "mechParam2048", otherwise "mechParam"; neither falls back
  // to the other.
  const std::string length = IsOn(section, key::mechParamKeyLengthDepend) ? std::to_string(keyBits) : "";
  return {Number(section, key::mechanism), ToBytes(AsBytes(Text(section, key::mechParam + length)))};
}

KeyGenAttribute Config::getKeyParamForKeyGeneration(std::string_view section, uint32_t keyBits) const {
  const AutoLogger trace(__func__);
  KeyGenAttribute attribute{.type = Number(section, key::keyParam),
                            .publicKeyOnly = IsOn(section, key::keyParamPublicKeyOnly)};
  const std::string typeText = Text(section, key::keyParam);
  if (typeText.empty()) return attribute;

  const bool byLength = IsOn(section, key::keyParamKeyLengthDepend);
  // With the switch off, the attribute type doubles as the name of the entry that holds the value:
  // a "keyParam" of "400" leads to entry "400". With it on, 256 bits lead to "keyParam256".
  const std::string value = Text(section, byLength ? key::keyParam + std::to_string(keyBits) : typeText);
  if (value.empty() || !IsOn(section, key::keyParamOid)) {
    attribute.value = ToBytes(AsBytes(value));
  } else {
    if (OidContent(value).empty()) RecordError(Error::BadObjectIdentifier);
    attribute.value = EncodedOid(value);
  }
  return attribute;
}

}  // namespace pkcs11
