/*
 * Runs one blocking HTTP request per call on a fresh libcurl handle. perform() collects the
 * settings in a Transfer, which remembers the first one refused, then runs it; libcurl calls back
 * on the same thread with body pieces and debug records. The body gathers in a local Answer and
 * reaches the caller only after a complete transfer with the expected status.
 */
#include "runtime/http/HttpDownloader.h"

#include <curl/curl.h>

#include <memory>

#include "runtime/http/Curl.h"
#include "runtime/http/HttpTrace.h"
#include "runtime/log/LoggerRouting.h"
#include "runtime/text/Text.h"

namespace {

constexpr long kStatusOk = 200;
constexpr char kUserAgent[] = "libcurl-agent/1.0";
constexpr char kTraceName[] = "perform";

struct Answer {
  size_t limit;
  Bytes body;
};

/// Taking fewer bytes than were delivered ends the transfer.
size_t WriteMemoryCallback(char* data, size_t size, size_t count, void* context) noexcept {
  auto& answer = *static_cast<Answer*>(context);
  const ByteView piece = AsBytes({data, size * count});
  // The body never exceeds the limit, so the subtraction can't wrap, as adding the sizes might.
  // With a limit of 10 and 8 bytes held, a piece of 3 exceeds the remaining 2 and is refused
  // whole.
  if (piece.size() > answer.limit - answer.body.size()) return 0;
  try {
    Append(answer.body, piece);
  } catch (const std::bad_alloc&) {
    LoggerRouting::AddTraceMessage(__func__, L"not enough memory (realloc returned NULL)");
    return 0;
  }
  return piece.size();
}

int debug_cb(CURL*, curl_infotype kind, char* data, size_t size, void*) noexcept {
  try {
    TraceCurlRecord(kind, {data, size});
  } catch (const std::bad_alloc&) {
    // The transfer goes on without this trace line.
  }
  return 0;
}

/// One easy handle. A setting that libcurl refuses fails the transfer, since some are safeguards.
class Transfer {
 public:
  template <class Value>
  void Set(CURLoption option, Value value) {
    // The first failure sticks: later settings are skipped and Run() returns it without touching
    // the network.
    if (result_ == CURLE_OK) result_ = curl_easy_setopt(handle_.get(), option, value);
  }

  CURLcode Run() { return result_ == CURLE_OK ? curl_easy_perform(handle_.get()) : result_; }

  long Status() const {
    long status = 0;
    curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

 private:
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_{curl_easy_init(), curl_easy_cleanup};
  // Must stay declared after `handle_`, which it reads while being initialized. Without a handle
  // it starts as a failure, so neither Set() nor Run() passes null to libcurl.
  CURLcode result_ = handle_ ? CURLE_OK : CURLE_FAILED_INIT;
};

void SetBody(Transfer& transfer, ByteView body) {
  transfer.Set(CURLOPT_POST, 1L);
  // The explicit size lets the body hold zero bytes. libcurl keeps only the pointer to the fields,
  // so the body must outlive Run().
  transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // Never null: without fields libcurl would read the body from standard input.
  transfer.Set(CURLOPT_POSTFIELDS, body.empty() ? "" : AsText(body).data());
}

void SetLimits(Transfer& transfer, const HttpLimits& limits) {
  const auto patience = static_cast<long>(limits.withoutProgress.count());
  transfer.Set(CURLOPT_PROTOCOLS_STR, "http,https");
  transfer.Set(CURLOPT_CONNECTTIMEOUT, patience);
  transfer.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Together with the limit above, this ends a transfer that stays below one byte per second for
  // that long. A slow but steady one has no total time limit.
  transfer.Set(CURLOPT_LOW_SPEED_TIME, patience);
  // Can refuse an announced size before the body arrives; WriteMemoryCallback counts what is
  // really delivered.
  transfer.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.answerSize));
  // Otherwise libcurl swaps signal handlers around each transfer, which races in a threaded host.
  transfer.Set(CURLOPT_NOSIGNAL, 1L);
}

void SetRoute(Transfer& transfer, const ProxySettings& proxy) {
  // An empty address also keeps libcurl from finding a proxy in the environment.
  transfer.Set(CURLOPT_PROXY, proxy.url.c_str());
  if (proxy.url.empty()) {
    LoggerRouting::AddTraceMessage(kTraceName, L"curl_easy_perform without proxy");
    return;
  }
  transfer.Set(CURLOPT_PROXYUSERPWD, proxy.credentials.c_str());
  transfer.Set(CURLOPT_PROXYAUTH, CURLAUTH_ANY);
}

bool RunToSuccess(Transfer& transfer) {
  if (const CURLcode result = transfer.Run(); result != CURLE_OK) {
    LoggerRouting::AddTraceMessage(
        kTraceName, L"\n Network error " + std::to_wstring(result) + L"! Curl couldn't connect\n");
    return false;
  }
  const long status = transfer.Status();
  if (status != kStatusOk) {
    LoggerRouting::AddTraceMessage(kTraceName,
                                   L"Network error! HTTP CODE :: " + std::to_wstring(status) + L"\n");
  }
  return status == kStatusOk;
}

}  // namespace

HttpDownloader::HttpDownloader(bool post, std::wstring_view url, ByteView body)
    : post_(post), url_(ToUtf8(url)), body_(post ? ToBytes(body) : Bytes()) {}

bool HttpDownloader::perform(Bytes& response, const HttpLimits& limits) const {
  const AutoLogger trace(kTraceName);
  Answer answer{.limit = limits.answerSize};
  Transfer transfer;
  transfer.Set(CURLOPT_URL, url_.c_str());
  transfer.Set(CURLOPT_USERAGENT, kUserAgent);
  transfer.Set(CURLOPT_VERBOSE, 1L);
  transfer.Set(CURLOPT_DEBUGFUNCTION, debug_cb);
  transfer.Set(CURLOPT_WRITEFUNCTION, WriteMemoryCallback);
  // `answer` is declared before `transfer`, so it outlives the handle that points to it.
  transfer.Set(CURLOPT_WRITEDATA, &answer);
  if (post_) SetBody(transfer, body_);
  SetLimits(transfer, limits);
  // The copy of the settings dies with this statement, which is fine because libcurl copies string
  // options.
  SetRoute(transfer, CurrentProxy());

  // A failed transfer drops the partial body and leaves `response` as it was.
  if (!RunToSuccess(transfer)) return false;
  response = std::move(answer.body);
  return true;
}
