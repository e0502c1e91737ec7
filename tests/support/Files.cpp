/*
 * Reads and writes whole files in binary, hands out scratch paths and converts test data between
 * bytes, hex and wide text.
 */
#include "tests/support/Files.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  // An empty file sets failbit on `content` here, which does no harm: the view is then empty.
  content << file.rdbuf();
  return ToBytes(AsBytes(content.view()));
}

void WriteFile(const std::filesystem::path& path, ByteView content) {
  std::ofstream file(path, std::ios::binary);
  // The flush brings out late errors, such as a full disk, before the check; the destructor would
  // swallow them.
  if (!(file << AsText(content) << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

std::string ScratchPath() {
  static std::atomic<int> counter;
  // The process id keeps parallel test processes apart, the atomic counter the threads within one.
  return std::filesystem::absolute("scratch-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
}

std::string ScratchFile(ByteView content) {
  std::string path = ScratchPath();
  WriteFile(path, content);
  return path;
}

std::filesystem::path SourcePath(const std::string& relative) {
  return std::filesystem::path(ZORV_SOURCE_DIR) / relative;
}

Bytes SampleBytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

std::string ToHex(ByteView bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

Bytes FromHex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  // "0A ff" is packed to "0Aff" and gives 10 and 255.
  for (size_t i = 0; i < packed.size(); i += 2) bytes.push_back(std::stoi(packed.substr(i, 2), nullptr, 16));
  return bytes;
}

std::wstring Wide(std::string_view text) {
  // On Linux wchar_t has 32 bits, so each code point fills exactly one unit.
  const std::u32string units = std::filesystem::path(text).u32string();
  return {units.begin(), units.end()};
}

std::string Narrow(std::wstring_view text) {
  return std::filesystem::path(std::u32string(text.begin(), text.end()));
}
