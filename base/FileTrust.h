// Whether a file or folder that the library reads could have been planted by someone else.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

/// Only this user or root can have written it: one of them owns it, and neither its group nor others may
/// write to it.
inline bool IsOwnAndUnshared(const struct stat& status) {
  return (status.st_uid == geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/// Told the path of each file or folder that is passed over for failing that test. The runtime points it at
/// the trace log when the library loads.
inline std::atomic<void (*)(const std::filesystem::path&)> untrustedPathObserver{nullptr};

/// IsOwnAndUnshared, telling the observer when it fails.
inline bool IsTrustworthy(const struct stat& status, const std::filesystem::path& path) {
  if (IsOwnAndUnshared(status)) return true;
  if (const auto observer = untrustedPathObserver.load()) observer(path);
  return false;
}

/// `top` and each folder between it and `folder`, which lies below it, as far as they exist: a missing folder
/// hides nothing. Links are followed, so a folder that leads elsewhere is judged by where it leads.
inline bool IsTrustworthyFolder(const std::filesystem::path& top, const std::filesystem::path& folder) {
  std::filesystem::path path = top;
  const auto judge = [&path] {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return errno == ENOENT;
    return IsTrustworthy(status, path);
  };
  if (!judge()) return false;
  for (const auto& part : folder.lexically_relative(top)) {
    if (part == ".") continue;
    path /= part;
    if (!judge()) return false;
  }
  return true;
}
