/*
 * Offers a streamed hash as three exports that share one HashingFile in a thread slot, so
 * initialisation, updates and result belong on one thread, in that order. The first two hand the
 * slot's Clear to the guard for failures; the last takes the hash out itself.
 */
#include "crypto/hashing/HashingFile.h"
#include "runtime/ExportGuard.h"
#include "runtime/ThreadSlot.h"
#include "zorv/providers.h"

namespace {
using HashingSlot = ThreadSlot<HashingFile, tlsHashingFileClassIndex>;
}  // namespace

int InitHashFile(const char* hashOid) {
  return GuardExport(__func__, {Error::FileHashInitFailed, HashingSlot::Clear}, [&] {
    Require(hashOid, Error::BadArgument);
    Require(HashingSlot::Put(std::make_unique<HashingFile>()).InitHashParam(hashOid));
  });
}

int UpdateHashFile(const uint8_t* data, uint32_t length) {
  return GuardExport(__func__, {Error::FileHashUpdateFailed, HashingSlot::Clear}, [&] {
    // A zero length counts as a bad argument, not as an empty piece.
    Require(data && length != 0, Error::BadArgument);
    HashingFile* hash = HashingSlot::Get();
    Require(hash && hash->CryptHashUpdate({data, length}));
  });
}

int GetResultHashFile(uint8_t** digest, uint32_t* length) {
  const char* const name = __func__;
  return GuardExport(name, Error::FileHashResultFailed, [&] {
    // Taken before the arguments are checked, so the hash is used up even when `digest` or
    // `length` is null.
    const auto hash = HashingSlot::Take();
    Require(digest && length, Error::BadArgument);
    Require(hash);
    const Bytes value = hash->GetHashResult();
    if (value.empty()) {
      LoggerRouting::AddTraceMessage(name, L"Hash result empty");
      Fail();
    }
    HandOut(value, *digest, *length);
  });
}
