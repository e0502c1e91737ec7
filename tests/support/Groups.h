// Groups that a test makes and deletes, for the rules about what a group may write. Tests run as root.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Process.h"

/// A group that lives as long as the object, with these members listed, and optionally a user of its own
/// who has it as primary group.
class TestGroup {
 public:
  explicit TestGroup(const std::vector<std::string>& members, bool primaryOfAnother = false)
      : name_("zorv" + std::to_string(getpid()) + "g" + std::to_string(++count_)),
        primary_(primaryOfAnother) {
    MustRun({"groupadd", name_});
    for (const std::string& member : members) MustRun({"gpasswd", "-a", member, name_});
    if (primary_) MustRun({"useradd", "-M", "-N", "-g", name_, "-s", "/usr/sbin/nologin", User()});
    gid_ = getgrnam(name_.c_str())->gr_gid;
  }
  TestGroup(const TestGroup&) = delete;
  TestGroup& operator=(const TestGroup&) = delete;
  ~TestGroup() {
    if (primary_) RunProcess({"userdel", User()});
    RunProcess({"groupdel", name_});
  }

  /// Gives the group `path` and lets it write there.
  void Own(const std::filesystem::path& path) const { Give(path, gid_); }

  /// Gives `path` back to root's group, which may no longer write there.
  static void Disown(const std::filesystem::path& path) {
    Give(path, 0);
    std::filesystem::permissions(path, std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::remove);
  }

 private:
  static void MustRun(const Command& command) {
    const ProcessResult result = RunProcess(command);
    if (!result.ok()) throw std::runtime_error(command.front().words.front() + ": " + result.errors);
  }

  static void Give(const std::filesystem::path& path, gid_t gid) {
    if (lchown(path.c_str(), static_cast<uid_t>(-1), gid) != 0) throw std::runtime_error("cannot chgrp");
    if (gid != 0)
      std::filesystem::permissions(path, std::filesystem::perms::group_write,
                                   std::filesystem::perm_options::add);
  }

  std::string User() const { return name_ + "u"; }

  static inline int count_ = 0;
  std::string name_;
  bool primary_;
  gid_t gid_ = 0;
};
