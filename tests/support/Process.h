#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Bytes.h"

/// Part of a command line. A literal is split at blanks, a string or path stays one word, and bytes
/// become the name of a scratch file that holds them.
struct Arg {
  Arg(const char* literal);
  Arg(std::string word) : words{std::move(word)} {}
  Arg(const std::filesystem::path& path) : words{path.string()} {}
  Arg(ByteView content);
  Arg(const Bytes& content) : Arg(ByteView(content)) {}

  std::vector<std::string> words;
};

using Command = std::vector<Arg>;

struct ProcessOptions {
  /// "NAME=value" entries that are added to ours, or replace them.
  std::vector<std::string> environment;
  std::string input;
  /// Zero: wait as long as it runs. Otherwise it is killed after this time.
  std::chrono::seconds patience{0};
};

struct ProcessResult {
  /// The exit status, or 128 plus the signal.
  int status = 0;
  std::string output;
  std::string errors;

  bool ok() const { return status == 0; }
  /// Whether either stream holds `text`.
  bool Says(std::string_view text) const;
};

std::ostream& operator<<(std::ostream& stream, const ProcessResult& result);

/// A running child; killed when it is dropped before Wait. A missing program raises.
class Process {
 public:
  explicit Process(const Command& command, const ProcessOptions& options = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  ProcessResult Wait();

 private:
  std::string outputFile_;
  std::string errorFile_;
  std::chrono::seconds patience_;
  pid_t pid_ = 0;
};

inline ProcessResult RunProcess(const Command& command, const ProcessOptions& options = {}) {
  return Process(command, options).Wait();
}

/// Whether a writable mapping of this process holds `secret` anywhere but where `secret` itself lies: freed
/// blocks and dead stack frames included.
bool MemoryHolds(ByteView secret);
