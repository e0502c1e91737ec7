#pragma once

#include <memory>
#include <string_view>

#include "base/Bytes.h"
#include "crypto/contexts/CommonParams.h"

/// One streamed hash on the calling thread's back end. Pieces are hashed where they lie.
class HashingFile {
 public:
  /// Starts the hash of a hash or signature algorithm. Until this succeeds the other operations fail.
  bool InitHashParam(std::string_view hashOid);
  bool CryptHashUpdate(ByteView piece);
  /// Empty on failure.
  Bytes GetHashResult();

 private:
  std::unique_ptr<CommonHashParam> hashParam_;
};
