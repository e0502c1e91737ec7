/*
 * Checks that a digest context works only under the back end it was created with, and that a
 * worker thread uses a token only after borrowing it from a lender.
 */
#include "crypto/facade/BackEnd.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/Oids.h"
#include "certdata/Common.h"
#include "crypto/contexts/CommonParams.h"

namespace {

TEST(BackEnd, AWorkerThreadBorrowsItAndContextsStayWithTheirOwn) {
  const auto hash = Common::DigestInit(oid::kSha1);
  ASSERT_TRUE(hash);
  {
    int selector = 1;
    const BorrowedBackEnd token({&selector, nullptr});
    EXPECT_FALSE(Common::DigestUpdate(*hash, AsBytes("data")));
    EXPECT_FALSE(Common::DigestFinal(*hash));

    // The init-capture runs on the spawning thread; called inside the body, OfThisThread would
    // give the worker's own parameters.
    std::thread([lender = PkcsParam::OfThisThread()] {
      EXPECT_FALSE(UsesToken());
      const BorrowedBackEnd borrowed(lender);
      EXPECT_TRUE(UsesToken());
    }).join();
  }
  EXPECT_TRUE(Common::DigestFinal(*hash));
}

}  // namespace
