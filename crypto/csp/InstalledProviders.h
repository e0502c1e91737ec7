#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csp/CryptoApi.h"

/// One provider of the CSP and what it offers.
struct InstalledProvider {
  std::wstring name;
  uint32_t type = 0;
  /// In the provider's order; empty when it cannot be opened.
  std::vector<PROV_ENUMALGS_EX> algorithms;

  bool Offers(ALG_ID algorithm) const;
  /// Whether `keyAlgorithm` is the provider's first algorithm of its class.
  bool Prefers(ALG_ID keyAlgorithm) const;
  /// The first algorithm of the class that has an OID, or 0.
  ALG_ID FirstWithOid(uint32_t algClass) const;

  /// Both give an empty holder on failure and record nothing.
  HCRYPTPROV_ptr OpenWithoutKeys() const;
  HCRYPTPROV_ptr OpenContainer(const wchar_t* container, uint32_t flags = 0) const;
};

/// In the order of enumeration. The providers are built in, so they are asked only once.
const std::vector<InstalledProvider>& InstalledProviders();

/// Compares exactly; null for an unknown or null name.
const InstalledProvider* FindProvider(const wchar_t* name);

/// FindProvider, which records 13001 when there is none.
const InstalledProvider* FindProviderOrRecord(const wchar_t* name);

/// The containers of an open provider as they are now; nothing when the list cannot be read.
std::optional<std::vector<std::wstring>> ListContainers(HCRYPTPROV provider);

/// The registry's entry for an OID, in any group; null when there is none.
const CRYPT_OID_INFO* FindOidInfo(std::string_view oid);
