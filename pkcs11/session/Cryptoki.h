// The conventions of calls into a PKCS #11 module.
#pragma once

#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <source_location>
#include <utility>

#include "base/Bytes.h"
#include "runtime/errors/Failure.h"

namespace pkcs11 {

/// Records the code that stands for a module's result.
void setTokenError(CK_RV result, std::source_location where = std::source_location::current());

/// Whether `result` is CKR_OK. When not, records `failure` and then the result's code.
bool Passed(CK_RV result, Error failure, std::source_location where = std::source_location::current());

/// Records as Passed does, and raises.
void Check(CK_RV result, Error failure, std::source_location where = std::source_location::current());

/// Records both codes and raises, also for CKR_OK: for a call that succeeded without giving what was needed.
[[noreturn]] void FailOnToken(CK_RV result, Error failure,
                              std::source_location where = std::source_location::current());

/// Bytes for the module to read. Never null, which modules refuse even with a length of 0.
CK_BYTE_PTR Input(ByteView bytes);

/// Borrows `parameter`.
inline CK_MECHANISM MakeMechanism(CK_MECHANISM_TYPE type, ByteView parameter = {}) {
  return {type, parameter.empty() ? nullptr : Input(parameter), parameter.size()};
}

/// Fetches output of unknown length: `call(buffer, &length)` is made with a null buffer, then with room. The
/// second call is made for no output too, since only that one carries an operation out.
template <class Buffer, class Call>
CK_RV TryFetch(Buffer& output, Call&& call) {
  CK_ULONG length = 0;
  if (const CK_RV result = call(nullptr, &length); result != CKR_OK) return result;
  if (length == CK_UNAVAILABLE_INFORMATION) return CKR_ATTRIBUTE_TYPE_INVALID;
  output.resize(std::max<size_t>(length, 1));
  const CK_RV result = call(output.data(), &length);
  output.resize(result == CKR_OK ? std::min<size_t>(length, output.size()) : 0);
  return result;
}

/// TryFetch and Check in one.
template <class Buffer = Bytes, class Call>
Buffer Fetch(Error failure, Call&& call, std::source_location where = std::source_location::current()) {
  Buffer output;
  Check(TryFetch(output, call), failure, where);
  return output;
}

}  // namespace pkcs11
