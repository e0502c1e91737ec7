// The default contents of pkcs11config.ini.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pkcs11 {

/// Text, a number written in decimal, or raw bytes.
struct ConfigText {
  ConfigText(std::string value) : text(std::move(value)) {}
  ConfigText(std::string_view value) : text(value) {}
  ConfigText(const char* value) : text(value) {}
  ConfigText(unsigned long number) : text(std::to_string(number)) {}

  std::string text;
};

struct ConfigEntry {
  ConfigText key;
  ConfigText value;
};

struct ConfigSection {
  std::string_view name;
  std::vector<ConfigEntry> entries;
};

/// The sections that relate algorithms and mechanisms.
std::vector<ConfigSection> DefaultMechanismSections();

/// The sections that say how key pairs are generated and what their key types mean.
std::vector<ConfigSection> DefaultKeySections();

}  // namespace pkcs11
