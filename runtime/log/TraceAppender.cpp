#include "runtime/log/TraceAppender.h"

#include <log4cplus/layout.h>

namespace {

constexpr char kPattern[] = "%d{[%d.%m.%Y %H:%M:%S]} [%t] %-5p -'%m' %n%n";
constexpr long kMaxFileSize = 50L << 20;
constexpr int kBackupCount = 1;

}  // namespace

TraceAppender::TraceAppender(const std::string& path)
    : RollingFileAppender(path, kMaxFileSize, kBackupCount) {
  setName("zorvAppender");
  setLayout(std::make_unique<log4cplus::PatternLayout>(kPattern));
}

TraceAppender::~TraceAppender() {
  destructorImpl();
}

void TraceAppender::OpenFile() {
  open(std::ios::out | std::ios::ate | std::ios::app);
}

void TraceAppender::CloseFile() {
  out.close();
  out.clear();
}
