// The iPAddress alternative of GeneralName. It should hold 4 or 16 octets, but certificates exist that have
// the address as text there; octets that spell an address are therefore read as that text.
#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"

/// Whether an IPv4 or IPv6 address has this many octets.
bool IsIpAddressSize(size_t size);

/// The octets of an IPv4 or IPv6 address, if `text` is one.
std::optional<Bytes> ParseIpAddress(std::string_view text);

/// For an alternative name: "192.0.2.1". Octets that are no address are read as UTF-8.
std::wstring IpAddressText(ByteView octets);

/// For a subtree, which is an address and a mask: "192.0.2.0/255.255.255.0". Otherwise as IpAddressText.
std::wstring IpRangeText(ByteView octets);

/// False also when the two are of different families or malformed.
bool IsInIpRange(ByteView address, ByteView range);
