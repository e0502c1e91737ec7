#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "crypto/contexts/CommonParams.h"
#include "crypto/digests/HashRouting.h"
#include "services/dvcs/DVCCommon.h"

/// A running hash: the back end's or, when that refuses, the library's own GOST R 34.11-94, STB 1176.1 or
/// SHA-1. Everything raises when it fails.
class DVCHash {
 public:
  explicit DVCHash(std::string_view hashOid);

  void UpdateData(ByteView piece);
  /// Ends the hash.
  Bytes GetResult();

  /// The three steps in one, for ImprintValue.
  static HashFunction With(std::string hashOid);

 private:
  /// Exactly one is set.
  std::unique_ptr<CommonHashParam> provider_;
  std::unique_ptr<HashRouting> builtIn_;
};
