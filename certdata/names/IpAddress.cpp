/*
 * Converts iPAddress octets to and from text and tests an address against a range. The size of the
 * octets tells the family, and ParseIpAddress also serves the readers, to detect octets that are
 * really a spelled-out address.
 */
#include "certdata/names/IpAddress.h"

#include <arpa/inet.h>

#include "certdata/names/NameText.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kIpv4Size = 4;
constexpr size_t kIpv6Size = 16;

// Any size other than 4 means IPv6 here, so callers check the size first.
int FamilyOf(size_t size) {
  return size == kIpv4Size ? AF_INET : AF_INET6;
}

std::wstring FormatAddress(ByteView address) {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(FamilyOf(address.size()), address.data(), text, sizeof text);
  return FromUtf8(text);
}

}  // namespace

bool IsIpAddressSize(size_t size) {
  return size == kIpv4Size || size == kIpv6Size;
}

std::optional<Bytes> ParseIpAddress(std::string_view text) {
  // inet_pton stops at a zero, so without this test whatever follows one would be ignored.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string terminated(text);
  for (const size_t size : {kIpv4Size, kIpv6Size}) {
    Bytes address(size);
    if (inet_pton(FamilyOf(size), terminated.c_str(), address.data()) == 1) return address;
  }
  return std::nullopt;
}

std::wstring IpAddressText(ByteView octets) {
  const bool isBinary = IsIpAddressSize(octets.size()) && !ParseIpAddress(AsText(octets));
  return isBinary ? FormatAddress(octets) : WidenName(kCodePageUtf8, octets);
}

std::wstring IpRangeText(ByteView octets) {
  const size_t half = octets.size() / 2;
  const bool isBinary = octets.size() % 2 == 0 && IsIpAddressSize(half) && !ParseIpAddress(AsText(octets));
  if (!isBinary) return IpAddressText(octets);
  return FormatAddress(octets.first(half)) + L'/' + FormatAddress(octets.last(half));
}

bool IsInIpRange(ByteView address, ByteView range) {
  if (!IsIpAddressSize(address.size()) || range.size() != 2 * address.size()) return false;
  const ByteView mask = range.last(address.size());
  for (size_t i = 0; i < address.size(); ++i) {
    if ((address[i] ^ range[i]) & mask[i]) return false;
  }
  return true;
}
