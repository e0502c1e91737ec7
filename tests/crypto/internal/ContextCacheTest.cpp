/*
 * Exercises the cache that holds one signing key open between calls. A start call finds the key
 * from its certificate, later signatures on the same thread draw on it, and an end call drops it.
 * The tests check what a PIN does to the held key, how a second start replaces the first, and what
 * a failed start leaves behind.
 */
#include <future>

#include "base/Oids.h"
#include "crypto/contexts/CommonParams.h"
#include "runtime/CallerMemory.h"
#include "tests/crypto/internal/OwnKey.h"
#include "tests/support/Pki.h"

namespace {

int StartCaching(const Bytes& cert) {
  return StartCachingContainerByCert(cert.data(), static_cast<int32_t>(cert.size()));
}

TEST(ContextCache, KeepsAKeyUnlockedForItsThreadUntilItEnds) {
  const OwnKey cached({kGostProvider, L"cached", L"пароль"});
  const OwnKey other({kGostProvider, L"other", nullptr});
  ASSERT_TRUE(Succeeded(StartCaching(cached.Certify())));

  EXPECT_FALSE(cached.Signs(nullptr));
  EXPECT_TRUE(other.Signs(L"not meant for the cached key"));
  EXPECT_TRUE(cached.Signs(L"пароль"));
  EXPECT_TRUE(cached.Signs(nullptr));
  // An explicit PIN is still checked although the key is already unlocked; only a null PIN relies
  // on the cache.
  EXPECT_FALSE(cached.Signs(L"секрет"));
  EXPECT_EQ(TakeErrors(), Codes{3002});
  // std::launch::async forces a second thread. A deferred task would run inside get() on this
  // thread, where the key is cached, and would sign.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return cached.Signs(nullptr); }).get());

  EXPECT_TRUE(Succeeded(EndCachingContainer()));
  EXPECT_FALSE(cached.Signs(nullptr));
  EXPECT_EQ(EndCachingContainer(), 0);
  EXPECT_EQ(TakeErrors(), Codes{1009});
}

TEST(ContextCache, HoldsOnlyTheLastKeyAndNamesItsAlgorithms) {
  const OwnKey first({kGostProvider, L"first", nullptr});
  const OwnKey second({kGostProvider, L"second", nullptr});
  ASSERT_TRUE(Succeeded(StartCaching(first.Certify())));

  const Bytes cert = second.Certify();
  char* hashOid = nullptr;
  char* keyOid = nullptr;
  // The first key is still cached here; this start replaces it without an end call in between.
  ASSERT_TRUE(Succeeded(StartCachingContainerByCertCVK(cert.data(), cert.size(), &hashOid, &keyOid)));
  EXPECT_STREQ(hashOid, oid::kGostR3411);
  EXPECT_STREQ(keyOid, oid::kGostR3410);
  FreeAndClear(hashOid, keyOid);

  // With no provider trusted, only the cache can give a key.
  const wchar_t* const trusted[] = {L"Unknown Provider"};
  SetTrustedCSP(trusted, 1);
  // These checks are EXPECT, not ASSERT, so that a failure still reaches the lines that lift the
  // provider restriction and end the caching.
  EXPECT_FALSE(Common::SignInit(*first.publicKey, nullptr));
  EXPECT_TRUE(Common::SignInit(*second.publicKey, nullptr));
  SetTrustedCSP(nullptr, 0);
  EXPECT_TRUE(Succeeded(EndCachingContainer()));
}

TEST(ContextCache, AFailedStartLeavesNothingCached) {
  const Bytes cert = OwnKey({kGostProvider, L"key", nullptr}).Certify();
  const struct {
    const char* name;
    std::function<int()> start;
    Codes codes;
  } kFailures[] = {
      {"null", [] { return StartCachingContainerByCert(nullptr, 1); }, {1008, 1006}},
      {"negative length", [&] { return StartCachingContainerByCert(cert.data(), -1); }, {1008, 1006}},
      {"no outputs",
       [&] { return StartCachingContainerByCertCVK(cert.data(), cert.size(), nullptr, nullptr); },
       {1008, 1006}},
      {"truncated", [&] { return StartCachingContainerByCert(cert.data(), 100); }, {1008, 13009, 14001}},
      {"foreign key", [] { return StartCaching(TestCert::Root().der); }, {1008, 3002, 12004}},
  };
  for (const auto& [name, start, codes] : kFailures) {
    SCOPED_TRACE(name);
    // A good start comes first in each round, so the 0 from EndCachingContainer below shows that
    // the failed start also dropped the key cached before it.
    ASSERT_TRUE(Succeeded(StartCaching(cert)));
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(TakeErrors(), codes);
    EXPECT_EQ(EndCachingContainer(), 0);
  }
}

}  // namespace
