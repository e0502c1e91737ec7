/*
 * Hands provider names and provider descriptions to C callers, each getter paired with a function
 * that frees its result. The guard turns a failure into the error named at the call.
 */
#include "base/ScopeExit.h"
#include "certdata/Common.h"
#include "crypto/csp/InstalledProviders.h"
#include "crypto/info/CryptoProvInfo.h"
#include "runtime/ExportGuard.h"

int32_t GetCryptoProvNames(wchar_t*** names) {
  // The result is a count, so failure needs -1: zero means that no provider is installed.
  return GuardExport(__func__, {.failure = Error::ProviderNamesFailed, .failureResult = -1}, [&] {
    Require(names, Error::BadArgument);
    *names = nullptr;
    int32_t count = 0;
    // Until Dismiss, an exception frees the names copied so far. `count` is captured by reference,
    // so the release sees its value at that moment.
    ScopeExit release([&] { FreeArray(*names, count); });
    FillArray(*names, count, InstalledProviders(),
              [](const auto& provider) { return CopyText(provider.name); });
    release.Dismiss();
    return count;
  });
}

void FreeCryptoProvNames(wchar_t*** names, int32_t count) {
  TraceExport(__func__, [&] {
    if (names) FreeArray(*names, count);
  });
}

int GetCryptoProvParam(const wchar_t* provName, CryptoProvParam** param) {
  return GuardExport(__func__, Error::ProviderParametersFailed, [&] {
    Require(param, Error::BadArgument);
    auto record = Common::GetCryptoProvParam(provName);
    Require(record);
    *param = record.release();
  });
}

void FreeCryptoProvParam(CryptoProvParam** param) {
  FreeExport(__func__, param);
}
