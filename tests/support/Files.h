// Files in the test's working directory, which is its temporary HOME.
#pragma once

#include <filesystem>
#include <string>

#include "base/Bytes.h"

/// Both raise when they fail.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, ByteView content);

inline std::string ReadText(const std::filesystem::path& path) {
  return std::string(AsText(ReadFile(path)));
}

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  WriteFile(path, AsBytes(text));
}

/// An absolute path that no earlier call gave; nothing is created.
std::string ScratchPath();

/// A new file with this content.
std::string ScratchFile(ByteView content);

/// A file of the source tree.
std::filesystem::path SourcePath(const std::string& relative);

/// `size` bytes that look random and are the same on every run.
Bytes SampleBytes(size_t size, uint32_t seed = 1);

std::string ToHex(ByteView bytes);

/// Blanks between the digits are ignored.
Bytes FromHex(std::string_view digits);

/// UTF-8 as wide text, and back.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);
