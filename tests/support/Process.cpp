/*
 * Runs child programs for tests and searches this process's own memory for leftover secrets. The
 * Process constructor flattens the command into words, merges the environment, points the child's
 * three standard streams at files and spawns it. Wait then collects the exit status and reads the
 * output files back; pid_ is the state that it shares with the destructor, and zero means that no
 * child is left to reap. The memory search is separate: it walks the writable mappings, asks which
 * pages are resident, and reads just those.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "base/ScopeExit.h"
#include "tests/support/Files.h"

namespace {

// The given entries come first, so an inherited variable of the same name is left out.
std::vector<std::string> Environment(std::vector<std::string> entries) {
  for (char** entry = environ; *entry; ++entry) {
    // The name keeps its '=', so that a set "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=1"
    // alone.
    const std::string_view inherited = *entry;
    const auto name = inherited.substr(0, inherited.find('=') + 1);
    if (std::ranges::none_of(entries, [&](const std::string& set) { return set.starts_with(name); })) {
      entries.emplace_back(inherited);
    }
  }
  return entries;
}

// The pointers lead into `words`, which must outlive them and stay unchanged; exec-style calls
// find the end by the null.
std::vector<char*> NullTerminated(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// The runs of pages of [from, to) that are in memory, in order; `from` and `to` are page-aligned. A page
/// that was never touched holds nothing, and a sanitizer reserves terabytes of them.
std::vector<std::pair<uintptr_t, uintptr_t>> ResidentRuns(uintptr_t from, uintptr_t to) {
  // One status byte a page: with pages of 4 KiB, one call covers 256 MiB of addresses.
  constexpr size_t kPagesAtOnce = 1 << 16;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<std::pair<uintptr_t, uintptr_t>> runs;
  std::vector<unsigned char> resident(kPagesAtOnce);
  static const std::vector<unsigned char> kNone(kPagesAtOnce);
  for (uintptr_t at = from; at < to; at += kPagesAtOnce * page) {
    const size_t length = std::min<size_t>(kPagesAtOnce * page, to - at);
    // A range that cannot be asked about is read whole.
    if (mincore(reinterpret_cast<void*>(at), length, resident.data()) != 0) {
      // Marks each page as resident, so that the loop below yields the whole range.
      std::fill(resident.begin(), resident.end(), 1);
    } else if (std::memcmp(resident.data(), kNone.data(), length / page) == 0) {
      continue;  // in one call, for speed also in a build without optimisation
    }
    // Flags 0 1 1 0 1 give the runs [1, 3) and [4, 5), counted in pages from `at`.
    for (size_t i = 0; i < length / page;) {
      // Only the lowest bit has a meaning, and the others are clear.
      const auto first = std::find_if(resident.begin() + i, resident.begin() + length / page,
                                      [](unsigned char flags) { return flags != 0; });
      const auto last = std::find(first, resident.begin() + length / page, 0);
      if (first == last) break;
      const uintptr_t runFrom = at + (first - resident.begin()) * page;
      const uintptr_t runTo = at + (last - resident.begin()) * page;
      // A run that goes on across two windows is joined again; otherwise a secret that straddles
      // the border would be split between two reads and missed.
      if (!runs.empty() && runs.back().second == runFrom) {
        runs.back().second = runTo;
      } else {
        runs.emplace_back(runFrom, runTo);
      }
      i = last - resident.begin();
    }
  }
  return runs;
}

}  // namespace

// Quotes have no meaning here, and runs of blanks count as one. A word that is empty or holds a
// blank has to come as a std::string.
Arg::Arg(const char* literal) {
  std::istringstream text(literal);
  for (std::string word; text >> word;) words.push_back(word);
}

Arg::Arg(ByteView content) : words{ScratchFile(content)} {}

bool ProcessResult::Says(std::string_view text) const {
  return output.find(text) != std::string::npos || errors.find(text) != std::string::npos;
}

// Standard output is cut to its first 4000 bytes to keep failure messages readable; the errors are
// shown whole.
std::ostream& operator<<(std::ostream& stream, const ProcessResult& result) {
  return stream << "status " << result.status << "\n" << result.output.substr(0, 4000) << result.errors;
}

// Files instead of pipes take the output, so a child that writes much cannot block while nobody
// reads. An empty command raises from words.at(0).
Process::Process(const Command& command, const ProcessOptions& options)
    : outputFile_(ScratchPath()), errorFile_(ScratchPath()), patience_(options.patience) {
  std::vector<std::string> words;
  for (const Arg& arg : command) words.insert(words.end(), arg.words.begin(), arg.words.end());
  auto environment = Environment(options.environment);
  const std::string inputFile = options.input.empty() ? "/dev/null" : ScratchFile(AsBytes(options.input));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Runs on the throwing path too.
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
  // After Wait there is nothing to do, and kill with a pid of 0 would hit our whole process group.
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  // Reaps the killed child, which would otherwise stay a zombie.
  waitpid(pid_, nullptr, 0);
}

// Without patience one blocking waitpid does the work. With it, the child is polled every 10 ms,
// and after the deadline it is killed but still polled until it has been reaped, so `status` then
// tells of the signal.
ProcessResult Process::Wait() {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (patience_.count() != 0 && waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (patience_.count() == 0) waitpid(pid_, &status, 0);
  // The child is reaped and its number may be used again, so the destructor must not signal it.
  pid_ = 0;
  // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadText(outputFile_),
          ReadText(errorFile_)};
}

// The secret must be shorter than the 64 MiB buffer, because the reads advance by the difference
// of the two sizes.
bool MemoryHolds(ByteView secret) {
  // Read through a buffer of its own mapping, which the search skips, so that no copy is found.
  constexpr size_t kRoom = 64 << 20;
  void* room = mmap(nullptr, kRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) throw std::runtime_error("no room to read memory");
  const ScopeExit unmap([&] { munmap(room, kRoom); });
  // Reading through this file makes an unreadable address an error of pread, where a plain load
  // would crash.
  const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0) throw std::runtime_error("memory unreadable");
  const ScopeExit close([&] { ::close(memory); });

  const std::string_view needle = AsText(secret);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    uintptr_t from = 0, to = 0;
    char permissions[5] = {};
    // Permissions look like "rw-p", so index 1 is the write flag.
    if (sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) != 3 || permissions[1] != 'w' ||
        from == reinterpret_cast<uintptr_t>(room)) {
      continue;
    }
    for (const auto& [runFrom, runTo] : ResidentRuns(from, to)) {
      // Successive reads overlap by the secret's size, so a copy across the end of one read lies
      // whole in the next.
      for (uintptr_t at = runFrom; at < runTo; at += kRoom - secret.size()) {
        const ssize_t got = pread(memory, room, std::min<size_t>(kRoom, runTo - at), static_cast<off_t>(at));
        if (got <= 0) break;
        const std::string_view bytes(static_cast<const char*>(room), static_cast<size_t>(got));
        for (size_t found = bytes.find(needle); found != std::string_view::npos;
             found = bytes.find(needle, found + 1)) {
          // `at + found` is the match's address in this process; the caller's own copy doesn't
          // count, and the search goes on one byte later.
          if (at + found != reinterpret_cast<uintptr_t>(secret.data())) return true;
        }
        // A short read has reached the end of the run; another step would only read its tail
        // again.
        if (static_cast<size_t>(got) < kRoom) break;
      }
    }
  }
  return false;
}
