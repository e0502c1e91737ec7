// Load and unload. This is the one place that fixes their order; all other process-wide state starts empty.
#include <pthread.h>

#include <algorithm>
#include <array>

#include "base/FileTrust.h"
#include "crypto/primitives/GostKernels.h"
#include "runtime/Console.h"
#include "runtime/files/NamedFile.h"
#include "runtime/http/Curl.h"
#include "runtime/log/LoggerRouting.h"
#include "runtime/log/ZorvLogger.h"
#include "runtime/text/Text.h"
#include "zorv/slots.h"

uint32_t tlsHashingFileClassIndex = 0;
uint32_t tlsZorvTreskErrorClassIndex = 0;
uint32_t tlsCreateEDSClassIndex = 0;
uint32_t tlsVerifyEDSClassIndex = 0;
uint32_t tlsMsgConvertContextClassIndex = 0;
uint32_t tlsEncryptClassIndex = 0;
uint32_t tlsDecryptClassIndex = 0;
uint32_t tlsAddSignByHashClassIndex = 0;
uint32_t tlsCachingContainerClassIndex = 0;
uint32_t tlsHardwareEDSClassIndex = 0;
uint32_t tlsCryptoSystemTypeIndex = 0;
uint32_t tlsCreateXAdESClassIndex = 0;

namespace {

/// The earliest priority open to programs: constructed before, and destroyed after, every other static
/// object.
constexpr int kOutermost = 101;

/// Reads as null and refuses to store, where 0 would be somebody else's key.
constexpr uint32_t kNoKey = UINT32_MAX;

constexpr std::array kSlotKeys = {
    &tlsHashingFileClassIndex, &tlsZorvTreskErrorClassIndex,    &tlsCreateEDSClassIndex,
    &tlsVerifyEDSClassIndex,   &tlsMsgConvertContextClassIndex, &tlsEncryptClassIndex,
    &tlsDecryptClassIndex,     &tlsAddSignByHashClassIndex,     &tlsCachingContainerClassIndex,
    &tlsHardwareEDSClassIndex, &tlsCryptoSystemTypeIndex,       &tlsCreateXAdESClassIndex,
};

bool allocValue(uint32_t& key) {
  return pthread_key_create(&key, nullptr) == 0;
}

/// A new slot is null on every thread. When the keys run out, the exports that need one fail.
void initialize() {
  for (uint32_t* key : kSlotKeys) *key = kNoKey;
  for (uint32_t* key : kSlotKeys) {
    if (!allocValue(*key)) return;
  }
}

/// A process has only 1024 keys, which a host that keeps reloading the library would use up. At exit this
/// runs after the host's own clean-up, which may still want to close its operations.
[[gnu::destructor(kOutermost)]] void ReturnSlotKeys() {
  for (const uint32_t* key : kSlotKeys) pthread_key_delete(*key);
}

/// The GOST rounds choose their path before the log is open, and cannot write to it.
void TraceIgnoredGostPath() {
  const char* ignored = IgnoredGostPathSetting();
  if (!ignored) return;
  std::wstring value = FromUtf8(ignored);
  std::ranges::replace_if(
      value, [](wchar_t c) { return c < L' '; }, L'?');
  LoggerRouting::AddTraceMessage(
      __func__, L" ZORV_GOST_PATH \"" + value + L"\" is not scalar, ssse3 or avx2, and is ignored");
}

struct LoadUnloadHandler {
  LoadUnloadHandler() {
    zorvLogger.Start();
    TraceIgnoredGostPath();
    untrustedPathObserver = TraceUntrustedPath;
    PrintLine("load zorvlib");
    initialize();
    PrintLine("curl_global_init");
    StartCurl();
  }

  ~LoadUnloadHandler() {
    PrintLine("curl_global_cleanup");
    StopCurl();
    PrintLine("unload zorvlib");
    zorvLogger.Stop();
  }
};

[[gnu::init_priority(kOutermost)]] const LoadUnloadHandler dynamic_library_load_unload_handler;

}  // namespace
