#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>
#include <utility>

#include "base/ScopeExit.h"
#include "tests/support/Files.h"

namespace {

std::vector<std::string> Environment(std::vector<std::string> entries) {
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view inherited = *entry;
    const auto name = inherited.substr(0, inherited.find('=') + 1);
    if (std::ranges::none_of(entries, [&](const std::string& set) { return set.starts_with(name); })) {
      entries.emplace_back(inherited);
    }
  }
  return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Arg::Arg(const char* literal) {
  std::istringstream text(literal);
  for (std::string word; text >> word;) words.push_back(word);
}

Arg::Arg(ByteView content) : words{ScratchFile(content)} {}

bool ProcessResult::Says(std::string_view text) const {
  return output.find(text) != std::string::npos || errors.find(text) != std::string::npos;
}

std::ostream& operator<<(std::ostream& stream, const ProcessResult& result) {
  return stream << "status " << result.status << "\n" << result.output.substr(0, 4000) << result.errors;
}

Process::Process(const Command& command, const ProcessOptions& options)
    : outputFile_(ScratchPath()), errorFile_(ScratchPath()), patience_(options.patience) {
  std::vector<std::string> words;
  for (const Arg& arg : command) words.insert(words.end(), arg.words.begin(), arg.words.end());
  auto environment = Environment(options.environment);
  const std::string inputFile = options.input.empty() ? "/dev/null" : ScratchFile(AsBytes(options.input));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const ScopeExit release([&] { posix_spawn_file_actions_destroy(&actions); });
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile_.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT, 0600);
  if (posix_spawnp(&pid_, words.at(0).c_str(), &actions, nullptr, NullTerminated(words).data(),
                   NullTerminated(environment).data()) != 0) {
    throw std::runtime_error("cannot start " + words[0]);
  }
}

Process::~Process() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ProcessResult Process::Wait() {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (patience_.count() != 0 && waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (patience_.count() == 0) waitpid(pid_, &status, 0);
  pid_ = 0;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadText(outputFile_),
          ReadText(errorFile_)};
}
