#include "crypto/csp/TrustedProviders.h"

#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <string>

#include "base/ForkLock.h"
#include "runtime/ExportGuard.h"
#include "zorv/providers.h"

namespace {

using ProviderNames = std::set<std::wstring, std::less<>>;

std::mutex trusted_mutex;
ProviderNames trustedCSP;
bool onlyTrustedCSP = false;
[[maybe_unused]] const bool kForkSafe = (HoldAcrossFork<trusted_mutex>(), true);

}  // namespace

bool IsProviderTrusted(std::wstring_view provName) {
  const std::lock_guard lock(trusted_mutex);
  return !onlyTrustedCSP || trustedCSP.contains(provName);
}

void SetTrustedCSP(const wchar_t* const* names, uint32_t count) {
  TraceExport(__func__, [&] {
    const std::span given(names, names ? count : 0);
    ProviderNames trusted;
    for (const wchar_t* name : given) {
      if (name) trusted.emplace(name);
    }
    const std::lock_guard lock(trusted_mutex);
    trustedCSP.swap(trusted);
    onlyTrustedCSP = !given.empty();
  });
}
