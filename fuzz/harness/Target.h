#pragma once

#include <string_view>

#include "tests/support/Results.h"

struct Cast;

using Seeds = std::vector<Bytes>;

/// One kind of hostile input.
struct Target {
  std::string_view name;
  /// Runs once for a home.
  Seeds (*seeds)(const Cast& cast);
  /// Hands the input to the library, and leaves the home as it was. True when the library accepted it all the
  /// way, as it must every seed.
  bool (*run)(ByteView input);
};

std::span<const Target> Targets();

/// Raises, which is a finding, unless what `promise` says holds.
void Expect(bool holds, const char* promise);

/// Calls a function whose last two arguments receive a buffer; empty when it fails.
Bytes OutputOf(auto function, auto... arguments) {
  OutBuffer out;
  return function(arguments..., &out.data, &out.size) == 1 ? out.bytes() : Bytes();
}

/// Calls a function that describes `input` in a record, and releases that. True when it succeeds.
template <class Record>
bool Describes(int (*describe)(const uint8_t*, uint32_t, Record**), void (*release)(Record**),
               ByteView input) {
  Record* record = nullptr;
  const int result = describe(input.data(), input.size(), &record);
  release(&record);
  return result == 1;
}

/// A chunk size that varies with the input, and is small enough to cut through its headers.
inline size_t ChunkSizeFor(ByteView input) {
  constexpr size_t kMostChunks = 16;
  return 1 + input.size() / kMostChunks + input.size() % kMostChunks;
}
