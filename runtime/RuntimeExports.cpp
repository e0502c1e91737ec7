#include "runtime/ExportGuard.h"
#include "runtime/http/Curl.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"
#include "zorv/runtime.h"

void GetZorvErrorInfo(ZorvErrorInfo* info) {
  TraceExport(__func__, [&] {
    if (info) ErrorRouting::TakeErrorInfo(*info);
  });
}

const wchar_t* GetZorvTreskErrorString(uint32_t code) {
  return ErrorRouting::GetTreskErrorInfo(static_cast<Error>(code));
}

void FreePtrMemory(void* buffer) {
  TraceExport(__func__, [&] { FreeAndClear(buffer); });
}

int SendHttpRequest(int post, const wchar_t* url, const uint8_t* body, uint32_t bodySize, uint8_t** answer,
                    uint32_t* answerSize) {
  return GuardExport(__func__, Error::NetworkFailed, [&] {
    Require(url && body && answer && answerSize, Error::BadArgument);
    Bytes response;
    Require(HttpDownloader(post != 0, url, {body, bodySize}).perform(response));
    HandOut(response, *answer, *answerSize);
  });
}

void SetProxyNameAndPassword(const wchar_t* user, const wchar_t* password) {
  // The check takes the capture for a use inside the lambda.
  TraceExport(__func__, [&, name = __func__] {  // NOLINT(bugprone-lambda-function-name)
    if (TextOrEmpty(user).empty() && TextOrEmpty(password).empty()) {
      LoggerRouting::AddTraceMessage(name, L" reset proxyauth, proxyURL");
      ResetProxy();
    } else {
      SetProxy(ToUtf8(TextOrEmpty(user)) + ":" + ToUtf8(TextOrEmpty(password)));
    }
  });
}

int SecureDeleteFile(const wchar_t*) {
  return 0;
}
