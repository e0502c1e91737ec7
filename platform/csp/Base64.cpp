#include "platform/csp/Base64.h"

#include <array>
#include <optional>
#include <string>

namespace {

constexpr char kPad = '=';
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupCharacters = 4;
constexpr size_t kLineBytes = 48;
constexpr int kDigitBits = 6;
constexpr uint8_t kDigitMask = 0x3F;

constexpr std::string_view kLineBreaks = "\r\n";
constexpr std::string_view kDashes = "-----";
constexpr std::string_view kBegin = "-----BEGIN";
constexpr std::string_view kEnd = "-----END";

// What a character that is no digit stands for.
constexpr uint8_t kPadding = 0x40;
constexpr uint8_t kLineBreak = 0x41;
constexpr uint8_t kForeign = 0x42;

constexpr auto kValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kForeign);
  for (size_t digit = 0; digit < kBase64Alphabet.size(); ++digit) values[kBase64Alphabet[digit]] = digit;
  values[kPad] = kPadding;
  values['\r'] = values['\n'] = kLineBreak;
  return values;
}();

uint8_t ValueOf(char character) {
  return kValues[static_cast<uint8_t>(character)];
}

/// Collects decoded bytes while there is room for them, and counts all.
class Output {
 public:
  Output(uint8_t* bytes, size_t room) : bytes_(bytes), room_(bytes ? room : 0) {}

  /// Takes the first `count` bytes of a 24-bit group.
  void PutGroup(uint32_t group, size_t count) {
    if (size_ + count <= room_) {
      for (size_t i = 0; i < count; ++i) bytes_[size_ + i] = static_cast<uint8_t>(group >> (16 - 8 * i));
    }
    size_ += count;
  }

  size_t Size() const { return size_; }

 private:
  uint8_t* bytes_;
  size_t room_;
  size_t size_ = 0;
};

/// Consumes groups of four plain digits, which is nearly all of any text.
void TakePlainGroups(std::string_view& text, Output& output) {
  for (; text.size() >= kGroupCharacters; text.remove_prefix(kGroupCharacters)) {
    const uint32_t a = ValueOf(text[0]), b = ValueOf(text[1]), c = ValueOf(text[2]), d = ValueOf(text[3]);
    if ((a | b | c | d) > kDigitMask) return;
    output.PutGroup(a << 3 * kDigitBits | b << 2 * kDigitBits | c << kDigitBits | d, kGroupBytes);
  }
}

/// Consumes one group, which may be padded or broken across lines, or the line breaks that end the text.
bool TakeAnyGroup(std::string_view& text, Output& output) {
  uint32_t group = 0;
  size_t digits = 0;
  size_t pads = 0;
  for (; !text.empty() && digits + pads < kGroupCharacters; text.remove_prefix(1)) {
    const uint8_t value = ValueOf(text.front());
    if (value <= kDigitMask && pads == 0) {
      group = group << kDigitBits | value;
      ++digits;
    } else if (value == kPadding && digits >= 2) {
      group <<= kDigitBits;
      ++pads;
    } else if (value != kLineBreak) {
      return false;
    }
  }
  if (digits + pads < kGroupCharacters) return digits == 0;
  output.PutGroup(group, kGroupBytes - pads);
  return true;
}

/// The decoded size, whether or not it had room; nothing for text that is not Base64 or holds no data.
std::optional<size_t> DecodeBody(std::string_view text, uint8_t* bytes, size_t room) {
  Output output(bytes, room);
  while (!text.empty()) {
    TakePlainGroups(text, output);
    if (!TakeAnyGroup(text, output)) return std::nullopt;
  }
  return output.Size() == 0 ? std::nullopt : std::optional(output.Size());
}

/// Empty for a format without armour.
std::string_view LabelOf(uint32_t format) {
  switch (format) {
    case CRYPT_STRING_BASE64HEADER:
      return "CERTIFICATE";
    case CRYPT_STRING_BASE64REQUESTHEADER:
      return "NEW CERTIFICATE REQUEST";
    case CRYPT_STRING_BASE64X509CRLHEADER:
      return "X509 CRL";
    default:
      return {};
  }
}

std::string ArmourLine(std::string_view opening, std::string_view label) {
  return std::string(opening).append(" ").append(label).append(kDashes);
}

bool IsControl(char character) {
  return static_cast<uint8_t>(character) < ' ' && character != '\t' && ValueOf(character) != kLineBreak;
}

struct Armoured {
  std::string_view header;
  std::string_view body;
  /// From the start of the closing line to the end of the text.
  std::string_view trailer;
};

/// The first armoured block. Explanatory text may precede it (RFC 7468, 5.2) but binary data may not, or a
/// DER value could pass for the PEM text that it carries inside.
std::optional<Armoured> FindArmoured(std::string_view text) {
  while (!text.starts_with(kBegin)) {
    if (text.empty() || IsControl(text.front())) return std::nullopt;
    text.remove_prefix(1);
  }
  const size_t body = text.find_first_of(kLineBreaks);
  const size_t trailer = text.find(kEnd, body);
  if (trailer == std::string_view::npos || ValueOf(text[trailer - 1]) != kLineBreak) return std::nullopt;
  return Armoured{text.substr(0, body), text.substr(body, trailer - body), text.substr(trailer)};
}

std::optional<std::string_view> LabelledBody(std::string_view text, std::string_view label) {
  const auto block = FindArmoured(text.substr(0, text.find_last_not_of(kLineBreaks) + 1));
  if (!block || block->header != ArmourLine(kBegin, label) || block->trailer != ArmourLine(kEnd, label)) {
    return std::nullopt;
  }
  return block->body;
}

/// The part of `text` that `format` wants to be Base64.
std::optional<std::string_view> BodyOf(std::string_view text, uint32_t format) {
  if (text.ends_with('\0')) text.remove_suffix(1);
  switch (format) {
    case CRYPT_STRING_BASE64:
      return text;
    case CRYPT_STRING_BASE64REQUESTHEADER:
    case CRYPT_STRING_BASE64X509CRLHEADER:
      return LabelledBody(text, LabelOf(format));
    case CRYPT_STRING_BASE64HEADER:
    case CRYPT_STRING_BASE64_ANY:
    case CRYPT_STRING_ANY:
      if (const auto block = FindArmoured(text)) return block->body;
      return format == CRYPT_STRING_BASE64HEADER ? std::nullopt : std::optional(text);
    default:
      return std::nullopt;
  }
}

void AppendDigits(std::string& text, ByteView bytes) {
  for (size_t at = 0; at < bytes.size(); at += kGroupBytes) {
    const size_t count = std::min(kGroupBytes, bytes.size() - at);
    uint32_t group = 0;
    for (size_t i = 0; i < kGroupBytes; ++i) group = group << 8 | (i < count ? bytes[at + i] : 0);
    for (size_t i = 0; i < kGroupCharacters; ++i) {
      text += i <= count ? kBase64Alphabet[group >> (kGroupBytes - i) * kDigitBits & kDigitMask] : kPad;
    }
  }
}

std::optional<std::string> Encode(ByteView bytes, uint32_t flags) {
  const uint32_t format = flags & ~(CRYPT_STRING_NOCR | CRYPT_STRING_NOCRLF);
  if (format == CRYPT_STRING_BINARY) return std::string(AsText(bytes));
  const std::string_view label = LabelOf(format);
  if (label.empty() && format != CRYPT_STRING_BASE64) return std::nullopt;
  const char* lineBreak = flags & CRYPT_STRING_NOCR ? "\n" : flags & CRYPT_STRING_NOCRLF ? "" : "\r\n";

  std::string text;
  if (!label.empty()) text += ArmourLine(kBegin, label) + lineBreak;
  for (size_t at = 0; at < bytes.size(); at += kLineBytes) {
    AppendDigits(text, bytes.subspan(at, std::min(kLineBytes, bytes.size() - at)));
    text += lineBreak;
  }
  if (!label.empty()) text += ArmourLine(kEnd, label) + lineBreak;
  return text;
}

}  // namespace

bool CryptStringToBinaryA(std::string_view text, uint32_t flags, uint8_t* bytes, size_t& size) {
  if (text.empty()) return false;
  const size_t room = size;
  const auto body = BodyOf(text, flags);
  if (const auto decoded = body ? DecodeBody(*body, bytes, room) : std::nullopt) {
    size = *decoded;
  } else if (flags == CRYPT_STRING_BINARY || flags == CRYPT_STRING_ANY) {
    size = text.size();
    if (bytes && size <= room) std::ranges::copy(AsBytes(text), bytes);
  } else {
    return false;
  }
  return !bytes || size <= room;
}

bool CryptBinaryToStringA(ByteView bytes, uint32_t flags, char* text, size_t& size) {
  const auto encoded = bytes.empty() ? std::nullopt : Encode(bytes, flags);
  if (!encoded) return false;
  const size_t needed = encoded->size() + 1;
  if (!text || size < needed) {
    size = needed;
    return !text;
  }
  std::copy_n(encoded->c_str(), needed, text);
  size = encoded->size();
  return true;
}
