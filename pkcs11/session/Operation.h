#pragma once

#include "pkcs11/session/HardwareEDS.h"

namespace pkcs11 {

/// The place of one digest or cipher operation that lasts across calls. A PKCS #11 session runs one operation
/// at a time, so each gets a session of its own. When the token has none to spare it shares the thread's, and
/// is lost as soon as something else needs that. It may outlive the thread's session.
class Operation {
 public:
  /// C_DigestFinal, C_EncryptFinal or C_DecryptFinal.
  using Final = CK_C_DigestFinal CK_FUNCTION_LIST::*;
  /// C_Digest, C_Encrypt or C_Decrypt.
  using Whole = CK_C_Digest CK_FUNCTION_LIST::*;

  Operation(HardwareEDS& token, Final final, Whole whole);
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  ~Operation() { End(); }

  /// As HardwareEDS::Call. Fails with `lost` when the operation has ended, been lost or lost its token.
  template <class Function, class... Args>
  CK_RV Call(Error lost, Function function, Args... args) const {
    const LockedSession token(token_);
    const HardwareEDS& open = token.Open(lost);
    Require(handle_ != CK_INVALID_HANDLE, lost);
    return open.module().Call(function, handle_, args...);
  }

  /// Runs the final function, gives its output and ends the operation.
  Bytes Finish(Error failure);

  /// Abandons the operation, in whatever state it is.
  void End();

 private:
  void Discard(const Module& module) const;

  SessionRef token_;
  Final final_;
  Whole whole_;
  CK_SESSION_HANDLE handle_ = CK_INVALID_HANDLE;
};

}  // namespace pkcs11
