/*
 * Checks how the cryptographic providers are listed and described, and how a list of trusted ones
 * limits hashing. Descriptions come back as records that the library allocates and `Description`
 * pairs with their free function. The trusted list outlasts the call that sets it, so the last
 * test ends by lifting it again.
 */
#include <span>

#include "base/Oids.h"
#include "tests/support/ProviderNames.h"
#include "tests/support/Results.h"

namespace {

using Description = OutRecord<CryptoProvParam, FreeCryptoProvParam>;

Description Describe(const wchar_t* name) {
  Description description;
  MustSucceed(GetCryptoProvParam(name, &description.pointer));
  return description;
}

// The result points into `provider`, so its record has to stay alive while the reference is used.
// That is why the key exchange check below keeps `rsa` in a variable.
const CPAlgInfo& FirstOfKind(const CryptoProvParam& provider, uint32_t kind) {
  for (const CPAlgInfo* algorithm : std::span(provider.algs, provider.algCount)) {
    if (algorithm->kind == kind) return *algorithm;
  }
  throw std::runtime_error("no algorithm of kind " + std::to_string(kind));
}

// False if either step fails, in which case the codes stay queued for the caller to take.
bool CanHash(const char* algorithm) {
  OutBuffer digest;
  return InitHashFile(algorithm) && GetResultHashFile(&digest.data, &digest.size);
}

TEST(ProviderInfo, ListsTheBuiltInProviders) {
  wchar_t** names = nullptr;
  const int32_t count = GetCryptoProvNames(&names);
  ASSERT_GE(count, 0);
  EXPECT_THAT(std::vector<std::wstring>(names, names + count),
              testing::UnorderedElementsAre(kGostProvider, kRsaProvider, kDsaProvider));
  FreeCryptoProvNames(&names, count);
  EXPECT_EQ(names, nullptr);
  // A second release with the old count must do no harm, now that the pointer is null.
  FreeCryptoProvNames(&names, count);
}

TEST(ProviderInfo, DescribesTypeAndAlgorithms) {
  const struct {
    const wchar_t* name;
    int32_t type;
    const char* hash;
    const char* key;
  } kProviders[] = {{kGostProvider, 75, oid::kGostR3411, oid::kGostR3410},
                    {kRsaProvider, 24, oid::kSha256, oid::kRsa},
                    {kDsaProvider, 13, oid::kSha1, oid::kDsa}};
  for (const auto& [name, type, hash, key] : kProviders) {
    SCOPED_TRACE(type);
    const Description provider = Describe(name);
    EXPECT_EQ(provider->provType, type);
    EXPECT_EQ(provider->containerCount, 0u);
    EXPECT_STREQ(FirstOfKind(*provider, ZORV_ALG_HASH).oid, hash);
    EXPECT_STREQ(FirstOfKind(*provider, ZORV_ALG_SIGNATURE).oid, key);
  }
  EXPECT_STREQ(FirstOfKind(*Describe(kGostProvider), ZORV_ALG_ENCRYPTION).oid, oid::kGost28147);

  const Description rsa = Describe(kRsaProvider);
  const CPAlgInfo& exchange = FirstOfKind(*rsa, ZORV_ALG_KEY_EXCHANGE);
  EXPECT_EQ(exchange.defaultLen, 2048u);
  EXPECT_LT(exchange.minLen, exchange.maxLen);
  EXPECT_THAT(exchange.name, testing::HasSubstr("RSA"));
  EXPECT_THAT(exchange.longName, testing::HasSubstr("RSA"));
}

TEST(ProviderInfo, AnUnknownNameIsNoFailureButAMissingOneIs) {
  const Description unknown = Describe(L"zorv gost provider");
  EXPECT_EQ(TakeErrors(), Codes{});
  // An unknown name still yields a record; type -1 and empty lists say that there is no such
  // provider.
  EXPECT_EQ(unknown->provType, -1);
  EXPECT_EQ(unknown->algCount + unknown->containerCount, 0u);

  for (const wchar_t* name : {L"", static_cast<const wchar_t*>(nullptr)}) {
    Description none;
    EXPECT_EQ(GetCryptoProvParam(name, &none.pointer), 0);
    EXPECT_EQ(TakeErrors(), (Codes{17001, 1006}));
    EXPECT_EQ(none.pointer, nullptr);
  }
  EXPECT_EQ(GetCryptoProvParam(kGostProvider, nullptr), 0);
  EXPECT_EQ(TakeErrors(), (Codes{17001, 1006}));
  EXPECT_EQ(GetCryptoProvNames(nullptr), -1);
  EXPECT_EQ(TakeErrors(), (Codes{17000, 1006}));
}

TEST(TrustedProviders, OnlyTheNamedOnesServe) {
  // A null entry and a repeated name must neither end the list nor spoil it.
  const wchar_t* const names[] = {kRsaProvider, nullptr, kRsaProvider};
  SetTrustedCSP(names, 3);
  EXPECT_TRUE(CanHash(oid::kSha256));
  EXPECT_FALSE(CanHash(oid::kGostR3411));
  EXPECT_EQ(TakeErrors(), (Codes{2003, 2001}));

  // Passes the null entry alone. A list that names no one trusts no one, so even SHA-256 fails,
  // unlike the null list below.
  SetTrustedCSP(names + 1, 1);
  EXPECT_FALSE(CanHash(oid::kSha256));

  // A null list lifts the restriction whatever the count says, and leaves the later tests with all
  // providers.
  SetTrustedCSP(nullptr, 3);
  EXPECT_TRUE(CanHash(oid::kGostR3411));
}

}  // namespace
