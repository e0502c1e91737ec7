// A thread's session with a token. What can be done on it lies beside this folder, by subject, as functions
// that take a HardwareEDS. They record their codes and raise when they fail.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "pkcs11/session/Module.h"
#include "runtime/ThreadSlot.h"

namespace pkcs11 {

class Operation;

/// Reach it through a LockedSession. Whatever may outlive it holds `weak_from_this()`.
class HardwareEDS : public std::enable_shared_from_this<HardwareEDS> {
 public:
  /// Opens the token with this serial number or, when that is empty, the one at `slotIndex`.
  HardwareEDS(const wchar_t* modulePath, uint32_t slotIndex, std::string_view serialNumber);
  /// Also ends the login and closes the sessions of unfinished operations.
  ~HardwareEDS();

  /// Calls a function whose first argument is the session: `token.Call(&CK_FUNCTION_LIST::C_Logout)`. An
  /// Operation that occupies the session is ended when it is in the way.
  template <class Function, class... Args>
  CK_RV Call(Function function, Args... args) {
    const CK_RV result = module_.Call(function, sessionHandle_, args...);
    if (result != CKR_OPERATION_ACTIVE || !EvictTenant()) return result;
    return module_.Call(function, sessionHandle_, args...);
  }

  const Module& module() const { return module_; }
  CK_SLOT_ID slotId() const { return slotId_; }

  /// Stands for the Login that has yet to end the present login; expired when there is none.
  std::weak_ptr<const void> pendingLogin;

 private:
  friend class LockedSession;
  friend class Operation;

  void OpenByIndex(const std::vector<CK_SLOT_ID>& slots, uint32_t index);
  void OpenBySerial(const std::vector<CK_SLOT_ID>& slots, std::string_view serialNumber);
  CK_RV OpenSession(CK_SESSION_HANDLE& handle) const;
  bool EvictTenant();

  Module module_;
  CK_SLOT_ID slotId_ = 0;
  CK_SESSION_HANDLE sessionHandle_ = CK_INVALID_HANDLE;
  std::set<CK_SESSION_HANDLE> operationSessions_;
  /// The operation that runs on `sessionHandle_` for want of a session of its own.
  Operation* tenant_ = nullptr;
  std::recursive_mutex mutex_;
};

using SessionRef = std::weak_ptr<HardwareEDS>;
using SessionSlot = ThreadSlot<std::shared_ptr<HardwareEDS>, tlsHardwareEDSClassIndex>;

/// Keeps a session open, and worker threads that borrow it away, until the end of the scope.
class LockedSession {
 public:
  /// Empty when the session has been closed.
  explicit LockedSession(const SessionRef& session);

  /// Empty when the thread has none.
  static LockedSession OfThisThread();

  explicit operator bool() const { return token_ != nullptr; }

  /// Both raise, without a code, when it is empty.
  HardwareEDS& operator*() const;
  HardwareEDS* operator->() const { return &**this; }

  /// For work that began on a session and may have outlived it: raises with `failure` and the code of
  /// CKR_SESSION_CLOSED when it is empty.
  HardwareEDS& Open(Error failure) const;

 private:
  std::shared_ptr<HardwareEDS> token_;
  std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace pkcs11
