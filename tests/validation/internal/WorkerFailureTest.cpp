// Replaces the allocator of this test program by one that can be made to refuse blocks of one size.
#include <atomic>
#include <cstdlib>

#include "certdata/ParsedCert.h"
#include "tests/support/Stores.h"
#include "validation/analysis/AnalysisParts.h"

namespace {

std::atomic<size_t> refusedSize = SIZE_MAX;
std::atomic<int> refusals = 0;

}  // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (size != refusedSize) return std::malloc(std::max<size_t>(size, 1));
  ++refusals;
  return nullptr;
}

void* operator new(size_t size) {
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}

// Not inlined, or the compiler takes them for a mismatch of new and free.
[[gnu::noinline]] void operator delete(void* block) noexcept {
  std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept {
  std::free(block);
}

TEST(WorkerFailure, ExceptionLeavesThePartUndetermined) {
  const std::string url = "http://127.0.0.1:1/" + std::string(1234, 'x');
  const TestCert root = TestCert::Root();
  const TestCert user = root.Issue(
      {.extensions = "authorityInfoAccess=OCSP;URI:" + url + "\ncrlDistributionPoints=URI:" + url + "\n"});
  Trust(root);
  const CertPtr cert = ParsedCert::Parse(user.der);
  ASSERT_TRUE(cert->Extensions()->crlDistrPoints);

  // Each worker makes a copy of its address.
  refusedSize = (url.size() + 1) * sizeof(wchar_t);
  const ScopeExit restore([] { refusedSize = SIZE_MAX; });
  EXPECT_EQ(GetOCSPProof(cert)->status->status, ZORV_ANALYSIS_UNDETERMINED);
  EXPECT_GT(refusals.exchange(0), 0);
  EXPECT_EQ(GetCRLProof(cert)->status->status, ZORV_ANALYSIS_UNDETERMINED);
  EXPECT_GT(refusals.exchange(0), 0);
  ErrorRouting::DeleteZorvTreskError();
}
