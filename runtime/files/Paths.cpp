/*
 * Paths cross here between the callers' wide strings and the system's UTF-8, and file system
 * errors come back as an empty string or false, or are left to a later call.
 */
#include "runtime/files/Paths.h"

#include <sys/stat.h>
#include <uuid/uuid.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/Console.h"
#include "runtime/files/NamedFile.h"
#include "runtime/text/Text.h"

std::wstring getPath() {
  const std::string program = getexepath();
  PrintLine("pwd = " + program + ";");

  const std::string home(TextOrEmpty(std::getenv("HOME")));
  // "/usr/bin/tool" gives "/.tool" after the home folder; without a slash, npos + 1 wraps to 0 and
  // keeps the whole name.
  const std::string directory = home + "/." + program.substr(program.rfind('/') + 1);
  MakePrivateFolder(directory);  // A failure shows at the directory's first use.
  return FromUtf8(directory);
}

std::string getexepath() {
  std::error_code unreadable;
  return std::filesystem::read_symlink("/proc/self/exe", unreadable);
}

std::string getdir(std::string_view path) {
  // "/a/b" gives "/a", but "/b" gives nothing, just as "b" does.
  const size_t slash = path.rfind('/');
  return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash));
}

std::wstring getUID() {
  uuid_t uuid;
  uuid_generate(uuid);
  char text[UUID_STR_LEN];
  uuid_unparse(uuid, text);
  return L"zorv-" + FromUtf8(text);
}

std::string NativePath(const wchar_t* path) {
  return ToUtf8(TextOrEmpty(path));
}

bool IsSameFile(const wchar_t* a, const wchar_t* b) {
  std::error_code missing;
  return std::filesystem::equivalent(NativePath(a), NativePath(b), missing);
}
