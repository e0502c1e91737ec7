/*
 * Runs a hash through one of two back ends, chosen once in the constructor: the provider's if it
 * starts, otherwise a built-in one. UpdateData and GetResult follow whichever pointer was set, and
 * With wraps the whole sequence in a function.
 */
#include "services/dvcs/DVCHash.h"

#include <optional>
#include <utility>

#include "base/Oids.h"
#include "crypto/digests/SoftwareDigests.h"

namespace {

std::unique_ptr<HashRouting> BuiltInHash(std::string_view hashOid) {
  if (hashOid == oid::kGostR3411) return std::make_unique<Hash_Gost_34_11>();
  if (hashOid == oid::kStb1176Hash || hashOid == oid::kStb1176HashLegacy)
    return std::make_unique<Hash_STB_1176>();
  if (hashOid == oid::kSha1) return std::make_unique<Hash_SHA1>();
  return nullptr;
}

}  // namespace

DVCHash::DVCHash(std::string_view hashOid) {
  Require(!hashOid.empty());
  provider_ = Common::DigestInit(hashOid);
  if (provider_) return;
  builtIn_ = BuiltInHash(hashOid);
  // BuiltInHash gives null for an algorithm it does not have, which ends here.
  Require(builtIn_ && builtIn_->Init());
}

void DVCHash::UpdateData(ByteView piece) {
  Require(provider_ ? Common::DigestUpdate(*provider_, piece) : builtIn_->Update(piece));
}

Bytes DVCHash::GetResult() {
  if (builtIn_) return builtIn_->GetResult();
  std::optional<Bytes> value = Common::DigestFinal(*provider_);
  Require(value);
  return std::move(*value);
}

HashFunction DVCHash::With(std::string hashOid) {
  return [hashOid = std::move(hashOid)](ByteView data) {
    // A new object for each call lets the returned function be used repeatedly.
    DVCHash hash(hashOid);
    hash.UpdateData(data);
    return hash.GetResult();
  };
}
