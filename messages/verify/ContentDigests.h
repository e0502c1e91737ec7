#pragma once

#include <map>
#include <memory>
#include <string>

#include "crypto/contexts/CommonParams.h"

/// Digests by the dotted text of their algorithm.
using DigestValues = std::map<std::string, Bytes>;

/// Hashes one stream with several algorithms, once with each.
class ContentDigests {
 public:
  /// False when the thread's back end refuses the algorithm.
  bool Start(const std::string& hashOid);
  bool IsEmpty() const { return running_.empty(); }

  /// Both raise when the back end fails.
  void Update(ByteView piece);
  DigestValues Finish();

  /// Ends the digests that are running, which frees a token for its next operation.
  void Cancel();

 private:
  std::map<std::string, std::unique_ptr<CommonHashParam>> running_;
};
