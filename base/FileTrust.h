// Whether a file or folder that the library reads could have been planted by someone else.
//
// The rule: the file, and every folder on its way from the home folder down (from "/" down for a path outside
// it), including each folder that holds a link on that way, must be owned by this user or root, and neither
// others nor a group with another member may write to them. Folders above the home are not judged. A group
// that only the owner belongs to is the owner's private group: a umask of 002 on a system that gives each
// user such a group makes nothing unsafe.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ForkLock.h"

/// Why a file or folder is passed over.
enum class PassedOver {
  /// Someone but this user or root owns it.
  ForeignOwner,
  /// Its group may write to it, and that group is not its owner's private group.
  SharedGroup,
  /// Anyone may write to it.
  OpenToAll,
  /// Too large to be read whole; it may be trusted.
  TooLarge,
};

/// Room for one entry of the user or group list.
inline constexpr size_t kTrustEntrySize = 16384;

/// Told of each file or folder that is passed over, and why. The runtime points it at the trace log and the
/// thread's error record when the library loads.
inline std::atomic<void (*)(const std::filesystem::path&, PassedOver)> untrustedPathObserver{nullptr};

/// How many files and folders this thread has found untrustworthy so far, so that a cache can tell a list
/// that lacks something from a whole one.
inline thread_local unsigned untrustedPathCount = 0;

/// $HOME, or the user's entry where it is not set; not in a set-user-ID program, whose caller must not
/// choose it. Empty when there is none.
inline std::filesystem::path HomeFolder() {
  const char* home = secure_getenv("HOME");
  if (home && *home) return home;
  std::vector<char> texts(kTrustEntrySize);
  passwd entry{};
  passwd* found = nullptr;
  getpwuid_r(geteuid(), &entry, texts.data(), texts.size(), &found);
  return found && found->pw_dir ? found->pw_dir : "";
}

namespace file_trust {

/// getpwent_r walks one list for the whole process.
inline std::mutex userListMutex;
inline const bool kUserListRenewed = (RenewAfterFork<userListMutex>(), true);

/// Who has a group as primary group. A list that cannot be read to its end counts as naming others.
struct PrimaryMembers {
  bool owner = false;
  bool others = false;
};

inline PrimaryMembers PrimaryMembersOf(gid_t gid, uid_t owner) {
  const std::lock_guard lock(userListMutex);
  std::vector<char> texts(kTrustEntrySize);
  passwd entry{};
  passwd* user = nullptr;
  PrimaryMembers members;
  setpwent();
  while (!members.others) {
    const int error = getpwent_r(&entry, texts.data(), texts.size(), &user);
    if (error != 0 || !user) {
      members.others = error != ENOENT;
      break;
    }
    if (user->pw_gid != gid) continue;
    (user->pw_uid == owner ? members.owner : members.others) = true;
  }
  endpwent();
  return members;
}

/// The folders that the kernel passes on its way to `path`, each given to `judge` as it is reached, with
/// every link taken one at a time: so the folder that holds a link is judged as well as where the link
/// leads, since whoever may write the one may point the other elsewhere between this walk and the open.
/// From the home folder down when `path` really lies there, and from "/" down otherwise. `path` itself is
/// judged too unless `judgeLast` is false, and a part that does not exist yet hides nothing.
template <class Judge>
bool JudgeFolders(const std::filesystem::path& path, Judge judge, bool judgeLast = true) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return false;
  const fs::path real = fs::weakly_canonical(absolute, error);
  if (error) return false;
  const fs::path given = HomeFolder();
  const fs::path home = given.empty() ? given : fs::weakly_canonical(given, error);
  const fs::path below = home.empty() || error ? fs::path() : real.lexically_relative(home);
  const bool inHome = !below.empty() && *below.begin() != "..";
  // Those above the home are not judged for what lies in it.
  const auto isJudged = [&](const fs::path& folder) {
    if (!inHome) return true;
    const fs::path down = home.lexically_relative(folder);
    return down.empty() || down == "." || *down.begin() == "..";
  };

  std::vector<fs::path> pending;
  const auto push = [&pending](const fs::path& text) {
    const size_t before = pending.size();
    for (const auto& part : text.relative_path()) pending.push_back(part);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
  };
  fs::path reached = absolute.root_path();
  push(absolute);
  struct stat status {};
  if (stat(reached.c_str(), &status) != 0 || (isJudged(reached) && !judge(status, reached))) return false;
  for (int links = 0; !pending.empty();) {
    const fs::path part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      reached = reached.parent_path();
      continue;
    }
    const fs::path next = reached / part;
    if (lstat(next.c_str(), &status) != 0) return errno == ENOENT;
    if (S_ISLNK(status.st_mode)) {
      const fs::path target = fs::read_symlink(next, error);
      if (error || ++links > 40) return false;
      if (target.is_absolute()) reached = target.root_path();
      push(target);
      continue;
    }
    reached = next;
    if ((judgeLast || !pending.empty()) && isJudged(reached) && !judge(status, reached)) return false;
  }
  return true;
}

}  // namespace file_trust

/// Whether `owner` is the one member of group `gid`, as its primary group or as its listed member. A group
/// without members is nobody's.
inline bool IsPrivateGroup(gid_t gid, uid_t owner) {
  std::vector<char> texts(kTrustEntrySize);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, texts.data(), texts.size(), &found) != 0 || !found) return false;
  bool listed = false;
  for (char** name = found->gr_mem; name && *name; ++name) {
    std::vector<char> userTexts(kTrustEntrySize);
    passwd user{};
    passwd* known = nullptr;
    if (getpwnam_r(*name, &user, userTexts.data(), userTexts.size(), &known) != 0 || !known ||
        known->pw_uid != owner)
      return false;
    listed = true;
  }
  const file_trust::PrimaryMembers primary = file_trust::PrimaryMembersOf(gid, owner);
  return !primary.others && (listed || primary.owner);
}

/// Nothing when only this user or root can have written it; see the rule at the top.
inline std::optional<PassedOver> Distrust(const struct stat& status) {
  if (status.st_uid != geteuid() && status.st_uid != 0) return PassedOver::ForeignOwner;
  if ((status.st_mode & S_IWOTH) != 0) return PassedOver::OpenToAll;
  if ((status.st_mode & S_IWGRP) != 0 && !IsPrivateGroup(status.st_gid, status.st_uid))
    return PassedOver::SharedGroup;
  return std::nullopt;
}

/// The file or folder alone, without those above it.
inline bool IsOwnAndUnshared(const struct stat& status) {
  return !Distrust(status);
}

inline void TellPassedOver(const std::filesystem::path& path, PassedOver reason) {
  if (reason != PassedOver::TooLarge) ++untrustedPathCount;
  if (const auto observer = untrustedPathObserver.load()) observer(path, reason);
}

/// IsOwnAndUnshared, telling the observer when it fails.
inline bool IsTrustworthy(const struct stat& status, const std::filesystem::path& path) {
  const auto reason = Distrust(status);
  if (reason) TellPassedOver(path, *reason);
  return !reason;
}

/// Whether `folder` and each folder on the way to it, from the home folder down when it really lies there and
/// from "/" down otherwise, could only have been written by this user or root; the first that fails is told
/// to the observer. Folders that do not exist yet hide nothing. A link is judged by the folder that holds it
/// and by the way to where it leads.
inline bool IsTrustworthyFolder(const std::filesystem::path& folder) {
  return file_trust::JudgeFolders(folder, IsTrustworthy);
}

/// The same, telling nobody: for what runs before the trace log is open.
inline bool IsOwnAndUnsharedFolder(const std::filesystem::path& folder) {
  return file_trust::JudgeFolders(folder, [](const struct stat& status, const std::filesystem::path&) {
    return IsOwnAndUnshared(status);
  });
}

/// For a file that is open: its own status, and the folders on the way to where its name leads now.
inline bool IsTrustworthyFile(const struct stat& opened, const std::filesystem::path& path) {
  return file_trust::JudgeFolders(path, IsTrustworthy, /*judgeLast=*/false) && IsTrustworthy(opened, path);
}
