#include "runtime/log/ZorvLogger.h"

#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <chrono>
#include <mutex>
#include <utility>

#include "base/ForkLock.h"
#include "runtime/Console.h"
#include "runtime/log/Log4cplusUse.h"
#include "runtime/log/LogPath.h"
#include "runtime/log/TraceAppender.h"
#include "runtime/text/Text.h"

namespace {

// By zorvLogType.
constexpr log4cplus::LogLevel kLevels[] = {
    log4cplus::TRACE_LOG_LEVEL, log4cplus::DEBUG_LOG_LEVEL, log4cplus::INFO_LOG_LEVEL,
    log4cplus::WARN_LOG_LEVEL,  log4cplus::ERROR_LOG_LEVEL, log4cplus::FATAL_LOG_LEVEL,
};

constexpr std::chrono::microseconds kLongestSpin{50};

std::mutex logMutex;

/// An entry takes less time than sleeping and being woken, so a thread spins first. Threads that slept on
/// every entry would together be slower than one.
std::unique_lock<std::mutex> LockLog() {
  std::unique_lock lock(logMutex, std::try_to_lock);
  if (lock) return lock;
  const auto deadline = std::chrono::steady_clock::now() + kLongestSpin;
  while (std::chrono::steady_clock::now() < deadline) {
    if (lock.try_lock()) return lock;
  }
  lock.lock();
  return lock;
}

}  // namespace

/// The log4cplus objects. The hierarchy is our own, so a host's log4cplus neither gets nor stops our entries.
class ZorvLogger::Log {
 public:
  explicit Log(std::string path) : path_(std::move(path)), announcement_("{_" + path_ + "_}") {
    logger_.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
  }

  void Write(zorvLogType kind, std::string_view prefix, std::wstring_view text) {
    if (!open_) Init();
    if (!writing_) return;
    const auto level = static_cast<size_t>(kind);
    if (level >= std::size(kLevels)) return;
    message_.assign(prefix).append(ToUtf8(text));
    logger_.log(kLevels[level], message_, nullptr, 0, nullptr);
  }

  void Close() {
    if (std::exchange(open_, false) && writing_) appender_->CloseFile();
  }

 private:
  void Init() {
    PrintLine(announcement_);
    if (!appender_) {
      appender_ = new TraceAppender(path_);
      logger_.addAppender(log4cplus::SharedAppenderPtr(appender_.get()));
      writing_ = appender_->IsOpen();
    } else {
      writing_ = appender_->OpenFile();
    }
    open_ = true;
  }

  const std::string path_;
  const std::string announcement_;
  log4cplus::Hierarchy hierarchy_;
  log4cplus::Logger logger_ = hierarchy_.getInstance("zorvLogger");
  log4cplus::helpers::SharedObjectPtr<TraceAppender> appender_;
  bool open_ = false;
  /// Whether the file took this call's log.
  bool writing_ = false;
  /// Kept for its capacity.
  std::string message_;
};

constinit ZorvLogger zorvLogger;

void ZorvLogger::Start() {
  // log4cplus starts a pool of threads as it loads, and a forked child that exits waits for them in vain; our
  // appender needs none. But ending the pool ends it for the whole process, closes the appenders of
  // everybody's loggers, and an asynchronous appender would crash without it. So the pool is ours to end
  // only where log4cplus came with us and serves nobody else; a host of its own keeps it as it is.
  if (OnlyWeUseLog4cplus()) {
    log4cplus::initialize();
    log4cplus::deinitialize();
  }

  // No child may inherit an entry half written, with the locks of a thread that it does not have.
  HoldAcrossFork<logMutex>();

  const std::scoped_lock lock(logMutex);
  if (std::string path = ChooseLogPath(); !path.empty()) log_ = new Log(std::move(path));
}

void ZorvLogger::Stop() {
  const std::scoped_lock lock(logMutex);
  delete std::exchange(log_, nullptr);
}

void ZorvLogger::AddMessage(zorvLogType kind, std::string_view prefix, std::wstring_view text) {
  const auto lock = LockLog();
  if (log_) log_->Write(kind, prefix, text);
}

void ZorvLogger::Reset() {
  const auto lock = LockLog();
  if (log_) log_->Close();
}
