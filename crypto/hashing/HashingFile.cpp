/*
 * Streams one hash through Common's digest calls, turning their failures into false or empty
 * bytes.
 */
#include "crypto/hashing/HashingFile.h"

#include "certdata/Common.h"

bool HashingFile::InitHashParam(std::string_view hashOid) {
  // A repeated call drops the earlier context, even when the new one cannot be opened.
  hashParam_ = Common::DigestInit(hashOid);
  return hashParam_ != nullptr;
}

bool HashingFile::CryptHashUpdate(ByteView piece) {
  return hashParam_ && Common::DigestUpdate(*hashParam_, piece);
}

Bytes HashingFile::GetHashResult() {
  return hashParam_ ? Common::DigestFinal(*hashParam_).value_or(Bytes()) : Bytes();
}
