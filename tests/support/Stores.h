// Filling and reading stores through the C interface. Everything here raises when it fails.
#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/Pki.h"
#include "tests/support/Results.h"

void InstallCert(const wchar_t* store, ByteView der);
void InstallCrl(ByteView der, const wchar_t* store = L"CA");

inline void Trust(const TestCert& root) {
  InstallCert(L"ROOT", root.der);
}

/// The DER of what a store holds, in its order. Both refresh the store's cache.
std::vector<Bytes> StoredCerts(const wchar_t* store);
std::vector<Bytes> StoredCrls(const wchar_t* store = L"CA");

/// The library's data directory, which is also the default root of the directory store.
std::filesystem::path DataDirectory();

/// The values are those of SetLocalStoreFlag.
enum class StoreBackEnd { System = 0, Directory = 1 };

void PrintTo(StoreBackEnd backEnd, std::ostream* stream);

/// A fixture whose tests run once on each back end, after `INSTANTIATE_ON_BOTH_STORES(Fixture);`.
class OnBothStores : public testing::TestWithParam<StoreBackEnd> {
 protected:
  OnBothStores() { SetLocalStoreFlag(static_cast<int32_t>(GetParam())); }
  ~OnBothStores() override { SetLocalStoreFlag(0); }
};

#define INSTANTIATE_ON_BOTH_STORES(Fixture)                                                             \
  INSTANTIATE_TEST_SUITE_P(On, Fixture, testing::Values(StoreBackEnd::System, StoreBackEnd::Directory), \
                           testing::PrintToStringParamName())
