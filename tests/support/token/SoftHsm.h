// SoftHSM 2: a real PKCS #11 module with RSA and SHA, but no GOST. Everything here raises when it fails.
#pragma once

#include "tests/support/Process.h"

inline constexpr wchar_t kSoftHsmPath[] = L"/usr/lib/softhsm/libsofthsm2.so";

/// A new token in the test's own token folder. Make all of them before the first is opened.
class SoftHsm {
 public:
  explicit SoftHsm(std::string label = "test token", const std::wstring& pin = L"hsm-user-4711");

  /// Opens the calling thread's session on it, through `module` when that stands in front of SoftHSM.
  void Open(const wchar_t* module = kSoftHsmPath) const;

  /// Runs pkcs11-tool on it, logged in, and gives the output: `hsm.Tool({"--list-objects"})`.
  std::string Tool(Command arguments) const;

  const std::string label;
  const std::wstring pin;
  const std::wstring officerPin = L"hsm-officer-0815";
  std::string serialNumber;
};
