#include "pkcs11/session/Operation.h"

#include "base/ScopeExit.h"
#include "base/Secret.h"

namespace pkcs11 {
namespace {

/// More than any digest or last cipher block.
constexpr size_t kLargestFinalOutput = 256;

}  // namespace

Operation::Operation(HardwareEDS& token, Final final, Whole whole)
    : token_(token.weak_from_this()), final_(final), whole_(whole) {
  if (token.OpenSession(handle_) == CKR_OK) {
    token.operationSessions_.insert(handle_);
  } else {
    token.EvictTenant();
    token.tenant_ = this;
    handle_ = token.sessionHandle_;
  }
}

Bytes Operation::Finish(Error failure) {
  const ScopeExit end([&] { End(); });
  return Fetch(failure,
               [&](CK_BYTE* output, CK_ULONG* length) { return Call(failure, final_, output, length); });
}

// Cryptoki 2 has no way to cancel: an operation ends by being finished.
void Operation::Discard(const Module& module) const {
  CK_BYTE discarded[kLargestFinalOutput];
  CK_ULONG length = sizeof discarded;
  if (module.Call(final_, handle_, +discarded, &length) == CKR_FUNCTION_NOT_SUPPORTED) {
    module.Call(whole_, handle_, Input({}), CK_ULONG{0}, +discarded, &length);
  }
  Wipe(discarded, sizeof discarded);
}

void Operation::End() {
  const LockedSession token(token_);
  if (!token || handle_ == CK_INVALID_HANDLE) return;
  if (token->tenant_ == this) {
    Discard(token->module());
    token->tenant_ = nullptr;
  } else {
    token->module().Call(&CK_FUNCTION_LIST::C_CloseSession, handle_);
    token->operationSessions_.erase(handle_);
  }
  handle_ = CK_INVALID_HANDLE;
}

}  // namespace pkcs11
