/*
 * Wraps the CryptoAPI-style Base64 functions for buffers, files and strings. The file functions
 * first gather plain digits, leaving out armour lines and line breaks, and then use the same
 * decoder as the rest. An empty result stands for failure throughout, so callers that can meet
 * empty input must tell it apart beforehand.
 */
#include "runtime/text/Zorv_base64.h"

#include <string>

#include "runtime/errors/Failure.h"
#include "runtime/files/Zorv_file.h"

namespace {

constexpr size_t kProbeCharacters = 76;
constexpr size_t kArmourLineLimit = 100;
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupCharacters = 4;

/// The file's next `count` characters outside armour lines and line breaks; nothing on a read error.
std::optional<std::string> CollectCharacters(Zorv_file& file, size_t count) {
  std::string characters(count, '\0');
  size_t collected = 0;
  // `byte` is an `int`, so that EOF stays distinct from the byte 0xFF. The count is tested first,
  // so no character is read beyond the last one wanted.
  for (int byte = 0; collected < count && (byte = file.getByte()) != EOF;) {
    if (byte == '-') {
      file.getLine(kArmourLineLimit);
    } else if (byte != '\r' && byte != '\n') {
      characters[collected++] = static_cast<char>(byte);
    }
  }
  // EOF ends the loop for a read error as well as for the end of the file; only this test
  // separates them.
  if (file.failed()) return std::nullopt;
  // Text that was saved with its terminating zero.
  if (collected == 1 && characters.front() == '\0') collected = 0;
  characters.resize(collected);
  return characters;
}

bool Decodes(std::string_view text, uint32_t flags) {
  size_t size = 0;
  return CryptStringToBinaryA(text, flags, nullptr, size);
}

/// Empty on failure. One pass suffices, since no format decodes to more bytes than it has characters.
Bytes Decode(std::string_view text, uint32_t flags) {
  size_t size = text.size();
  Bytes decoded(size);
  // `size` goes in as the capacity and comes back as the number of bytes decoded, to which the
  // buffer is cut.
  decoded.resize(CryptStringToBinaryA(text, flags, decoded.data(), size) ? size : 0);
  return decoded;
}

/// With its terminating zero; empty on failure.
Bytes Encode(ByteView data, uint32_t flags) {
  size_t size = 0;
  // The first call, without a buffer, only asks for the size.
  if (!CryptBinaryToStringA(data, flags, nullptr, size)) return {};
  Bytes text(size);
  return CryptBinaryToStringA(data, flags, reinterpret_cast<char*>(text.data()), size) ? text : Bytes();
}

}  // namespace

bool Zorv_base64::IsDataBase64(ByteView data, uint32_t flags) {
  const AutoLogger trace(__func__);
  return Decodes(AsText(data), flags);
}

Bytes Zorv_base64::ConvertDataFromBase64(ByteView data, uint32_t flags) {
  Bytes decoded;
  GuardStep(__func__, Error::Base64DecodeFailed, [&] {
    decoded = Decode(AsText(data), flags);
    // Input that decodes to no bytes counts as a failure too.
    return !decoded.empty();
  });
  return decoded;
}

Bytes Zorv_base64::ConvertDataToBase64(ByteView data, uint32_t flags) {
  Bytes text;
  GuardStep(__func__, Error::Base64EncodeFailed, [&] {
    text = Encode(data, flags);
    return !text.empty();
  });
  return text;
}

bool Zorv_base64::IsFileBase64(Zorv_file& file) {
  const AutoLogger trace(__func__);
  const auto head = CollectCharacters(file, kProbeCharacters);
  // `seek` stands first so that the file is rewound even when reading failed.
  return file.seek(0) && head && Decodes(*head, CRYPT_STRING_BASE64);
}

std::optional<Bytes> Zorv_base64::GetPartDataFromBase64File(Zorv_file& file, size_t size) {
  // Four characters make three bytes: a `size` of 10 reads 12 characters for 9 bytes, and a `size`
  // of 2 still reads 4 for up to 3 bytes, more than was asked. Whole groups let each piece be
  // decoded alone, with the next call going on where this one stopped.
  const auto text = CollectCharacters(file, std::max<size_t>(size / kGroupBytes, 1) * kGroupCharacters);
  if (!text) return std::nullopt;
  // Must come before the conversion, which would record the end of the file as an error.
  if (text->empty()) return Bytes();
  Bytes piece = ConvertDataFromBase64(AsBytes(*text));
  if (piece.empty()) return std::nullopt;
  return piece;
}

std::string base64_encode(ByteView bytes) {
  const Bytes text = Encode(bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF);
  // Cuts the text at its terminating zero; after a failure there is none and the string is empty.
  return {text.begin(), std::ranges::find(text, 0)};
}

Bytes base64_decode(std::string_view text) {
  std::string digits(text.substr(0, text.find_first_not_of(kBase64Alphabet)));
  // Five digits become four here. A remainder of two or three is padded below with "==" or "=".
  if (digits.size() % kGroupCharacters == 1) digits.pop_back();  // Six bits make no byte.
  while (digits.size() % kGroupCharacters != 0) digits += '=';
  return Decode(digits, CRYPT_STRING_BASE64);
}

DerInput::DerInput(ByteView data, uint32_t flags) : original_(data) {
  if (!Zorv_base64::IsDataBase64(data, flags)) return;
  decoded_ = Zorv_base64::ConvertDataFromBase64(data, flags);
  // An empty `decoded_` makes `View` return the original, so Base64 text that passed the test but
  // did not decode would otherwise be taken for DER.
  Require(!decoded_.empty());
}
