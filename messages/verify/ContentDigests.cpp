/*
 * Feeds each piece of a stream to the running digests, kept by algorithm so that one asked for
 * twice is hashed once.
 */
#include "messages/verify/ContentDigests.h"

#include <utility>

#include "certdata/Common.h"
#include "runtime/errors/Failure.h"

bool ContentDigests::Start(const std::string& hashOid) {
  if (running_.contains(hashOid)) return true;
  auto digest = hashOid.empty() ? nullptr : Common::DigestInit(hashOid);
  return digest && running_.emplace(hashOid, std::move(digest)).second;
}

void ContentDigests::Update(ByteView piece) {
  if (piece.empty()) return;
  for (const auto& [hashOid, digest] : running_) Require(Common::DigestUpdate(*digest, piece));
}

DigestValues ContentDigests::Finish() {
  DigestValues values;
  // running_ is emptied before the first digest is finalised, so even after a raise the object is
  // empty and can Start again.
  for (const auto& [hashOid, digest] : std::exchange(running_, {})) {
    auto value = Common::DigestFinal(*digest);
    Require(value);
    values.emplace(hashOid, std::move(*value));
  }
  return values;
}

void ContentDigests::Cancel() {
  for (const auto& [hashOid, digest] : std::exchange(running_, {})) Common::DigestFinal(*digest);
}
