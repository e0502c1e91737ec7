// What the C interface hands back, in forms that a test can compare and need not release.
#pragma once

#include <gmock/gmock.h>
#include <zorv.h>

#include "base/Bytes.h"

using Codes = std::vector<uint32_t>;

/// Takes the calling thread's error codes, newest first: `EXPECT_EQ(TakeErrors(), (Codes{9001, 1006}))`.
Codes TakeErrors();

/// For `EXPECT_TRUE(Succeeded(SignData(...)))`: a result other than 1 fails and shows the codes.
testing::AssertionResult Succeeded(int result);

/// For set-up code: raises with the codes unless the result is 1.
void MustSucceed(int result);

/// Receives a buffer: pass `&buffer.data, &buffer.size`.
struct OutBuffer {
  OutBuffer() = default;
  OutBuffer(const OutBuffer&) = delete;
  OutBuffer& operator=(const OutBuffer&) = delete;
  ~OutBuffer() { FreePtrMemory(data); }

  Bytes bytes() const { return {data, data + size}; }

  uint8_t* data = nullptr;
  uint32_t size = 0;
};

/// Receives a record that `Free` releases: `OutRecord<CRLInfo, FreeCRLInfo> info; Get(&info.pointer)`.
template <class Record, void (*Free)(Record**)>
struct OutRecord {
  OutRecord() = default;
  OutRecord(OutRecord&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
  ~OutRecord() { Free(&pointer); }

  const Record* operator->() const { return pointer; }
  const Record& operator*() const { return *pointer; }

  Record* pointer = nullptr;
};

/// For where the deeper causes don't matter: `EXPECT_THAT(TakeErrors(), StartsWithCodes({13030, 13032}))`.
inline auto StartsWithCodes(const Codes& newest) {
  const auto head = [count = newest.size()](Codes codes) {
    codes.resize(count);
    return codes;
  };
  return testing::ResultOf(head, newest);
}
