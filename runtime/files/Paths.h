// The data directory, the program's own path, unique names and a caller's paths as the system takes them.
#pragma once

#include <string>
#include <string_view>

/// The data directory, $HOME/.<program name>, made closed to others when it is missing. Prints the "pwd = "
/// line each time.
std::wstring getPath();

/// The running program's path; empty when the system does not tell it.
std::string getexepath();

/// What stands before the last "/"; empty when there is none.
std::string getdir(std::string_view path);

/// "zorv-" and the text of a new UUID.
std::wstring getUID();

/// A caller's path as the operating system takes it: UTF-8, and empty for null.
std::string NativePath(const wchar_t* path);

/// Whether both names lead to one existing file, through whatever links.
bool IsSameFile(const wchar_t* a, const wchar_t* b);
