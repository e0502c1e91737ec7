// Whether a file or folder that the library reads could have been planted by someone else.
//
// The rule, judged from "/" down, for every folder F that the kernel passes on the way (each link taken one
// at a time) and every entry E that it takes from F:
// - E belongs to this user or root;
// - F belongs to this user or root, and either no one but its owner may write it (a group that has no member
//   but the owner counts as the owner's: a umask of 002 on a system that gives each user such a group makes
//   nothing unsafe), or F has the sticky bit, with which the kernel lets only E's owner, F's owner or root
//   rename or remove E: so /tmp protects what this user keeps below it;
// - in a sticky folder that others may write, a regular file E with more than one link was perhaps linked
//   there by someone else, and is refused whatever fs.protected_hardlinks says;
// - the file or folder that is read belongs to this user or root, and neither others nor a group with another
//   member may write it.
// What the library makes in a sticky folder it makes exclusively and then judges, so a name that another user
// took first belongs to that user and is refused.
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

}  // namespace file_trust

/// Whether no user but `owner` belongs to group `gid`, as its primary group or as its listed member. A group
/// that cannot be read counts as shared.
inline bool IsPrivateGroup(gid_t gid, uid_t owner) {
  std::vector<char> texts(kTrustEntrySize);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, texts.data(), texts.size(), &found) != 0 || !found) return false;
  for (char** name = found->gr_mem; name && *name; ++name) {
    std::vector<char> userTexts(kTrustEntrySize);
    passwd user{};
    passwd* known = nullptr;
    if (getpwnam_r(*name, &user, userTexts.data(), userTexts.size(), &known) != 0 || !known ||
        known->pw_uid != owner)
      return false;
  }
  return !file_trust::PrimaryMembersOf(gid, owner).others;
}

/// For the file or folder that is read: nothing when only this user or root can have written it.
inline std::optional<PassedOver> Distrust(const struct stat& status) {
  if (status.st_uid != geteuid() && status.st_uid != 0) return PassedOver::ForeignOwner;
  if ((status.st_mode & S_IWOTH) != 0) return PassedOver::OpenToAll;
  if ((status.st_mode & S_IWGRP) != 0 && !IsPrivateGroup(status.st_gid, status.st_uid))
    return PassedOver::SharedGroup;
  return std::nullopt;
}

/// For a folder that the way passes: nothing when no one else can rename or remove what it holds.
inline std::optional<PassedOver> DistrustPassedFolder(const struct stat& folder) {
  if ((folder.st_mode & S_ISVTX) == 0) return Distrust(folder);
  if (folder.st_uid != geteuid() && folder.st_uid != 0) return PassedOver::ForeignOwner;
  return std::nullopt;
}

/// For an entry that the way takes from `folder`: nothing when it cannot have been put there by someone else.
inline std::optional<PassedOver> DistrustEntry(const struct stat& folder, const struct stat& entry) {
  if (entry.st_uid != geteuid() && entry.st_uid != 0) return PassedOver::ForeignOwner;
  const bool othersMayWrite = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (othersMayWrite && S_ISREG(entry.st_mode) && entry.st_nlink > 1) return PassedOver::OpenToAll;
  return std::nullopt;
}

inline void TellPassedOver(const std::filesystem::path& path, PassedOver reason) {
  if (reason != PassedOver::TooLarge) ++untrustedPathCount;
  if (const auto observer = untrustedPathObserver.load()) observer(path, reason);
}

/// The file or folder alone, without the way to it, telling the observer when it fails.
inline bool IsTrustworthy(const struct stat& status, const std::filesystem::path& path) {
  const auto reason = Distrust(status);
  if (reason) TellPassedOver(path, *reason);
  return !reason;
}

namespace file_trust {

inline constexpr int kMostLinks = 40;

/// The folders that the kernel passes on its way to `path`, from "/" down, and each entry that it takes from
/// them, with every link taken one at a time: so the folder that holds a link is judged as well as where the
/// link leads, since whoever may write the one may point the other elsewhere between this walk and the open.
/// The first that fails is given to `tell` with the reason. What `path` names is judged as a file or folder
/// that is read (Distrust); with `opened`, the status of the file that the caller holds open is judged in its
/// place. A part that does not exist yet hides nothing.
template <class Tell>
bool JudgeWay(const std::filesystem::path& path, const struct stat* opened, Tell tell) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return false;
  const auto fails = [&tell](const fs::path& where, std::optional<PassedOver> reason) {
    if (reason) tell(where, *reason);
    return reason.has_value();
  };
  // With `opened`, what the caller reads is the file that it opened, whatever the name leads to now.
  const auto judgeLast = [&](const fs::path& where, const struct stat& folder, const struct stat& named) {
    if (!opened) return !fails(where, Distrust(named));
    return !fails(where, DistrustEntry(folder, *opened)) && !fails(where, Distrust(*opened));
  };

  std::vector<fs::path> pending;
  const auto push = [&pending](const fs::path& text) {
    const size_t before = pending.size();
    for (const auto& part : text.relative_path()) {
      if (!part.empty() && part != ".") pending.push_back(part);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
  };
  fs::path reached = absolute.root_path();
  push(absolute);
  struct stat folder {};
  if (stat(reached.c_str(), &folder) != 0) return false;
  if (pending.empty()) return judgeLast(reached, folder, folder);
  if (fails(reached, DistrustPassedFolder(folder))) return false;
  for (int links = 0; !pending.empty();) {
    const fs::path part = std::move(pending.back());
    pending.pop_back();
    if (part == "..") {
      // The folder above was judged on the way here.
      reached = reached.parent_path();
      if (stat(reached.c_str(), &folder) != 0) return false;
      if (pending.empty()) return judgeLast(reached, folder, folder);
      continue;
    }
    const fs::path next = reached / part;
    struct stat entry {};
    if (lstat(next.c_str(), &entry) != 0)
      return errno == ENOENT && (!opened || judgeLast(next, folder, entry));
    if (fails(next, DistrustEntry(folder, entry))) return false;
    if (S_ISLNK(entry.st_mode)) {
      const fs::path target = fs::read_symlink(next, error);
      if (error || ++links > kMostLinks) return false;
      if (target.is_absolute()) {
        reached = target.root_path();
        if (stat(reached.c_str(), &folder) != 0) return false;
      }
      push(target);
      if (pending.empty()) return judgeLast(reached, folder, folder);
      continue;
    }
    if (pending.empty()) return judgeLast(next, folder, entry);
    if (!S_ISDIR(entry.st_mode)) return false;
    if (fails(next, DistrustPassedFolder(entry))) return false;
    reached = next;
    folder = entry;
  }
  return true;
}

}  // namespace file_trust

/// Whether `folder`, and the way to it, could only have been written by this user or root (see the rule at
/// the top); the first that fails is told to the observer. Folders that do not exist yet hide nothing.
inline bool IsTrustworthyFolder(const std::filesystem::path& folder) {
  return file_trust::JudgeWay(folder, nullptr, TellPassedOver);
}

/// The same, telling nobody: for what runs before the trace log is open.
inline bool IsOwnAndUnsharedFolder(const std::filesystem::path& folder) {
  return file_trust::JudgeWay(folder, nullptr, [](const std::filesystem::path&, PassedOver) {});
}

/// For a file that is open: its own status, and the way to where its name leads now.
inline bool IsTrustworthyFile(const struct stat& opened, const std::filesystem::path& path) {
  return file_trust::JudgeWay(path, &opened, TellPassedOver);
}

/// The same, telling nobody.
inline bool IsOwnAndUnsharedFile(const struct stat& opened, const std::filesystem::path& path) {
  return file_trust::JudgeWay(path, &opened, [](const std::filesystem::path&, PassedOver) {});
}
