#include "pkcs11/session/Module.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#include "pkcs11/session/ModuleFile.h"
#include "runtime/files/Paths.h"
#include "zorv/tokens.h"

uint8_t session_mutex = 0;

namespace pkcs11 {
namespace {

/// Holds `session_mutex`.
class SharesLock {
 public:
  SharesLock() {
    // The holder may be waiting for a device.
    while (held_.exchange(1) != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  SharesLock(const SharesLock&) = delete;
  SharesLock& operator=(const SharesLock&) = delete;
  ~SharesLock() { held_ = 0; }

 private:
  const std::atomic_ref<uint8_t> held_{session_mutex};
};

// All shares in all modules. A bare list has no destructor, so a host may close its session as late as it
// likes while the process exits.
Module* firstShare = nullptr;

CK_RV pkcs11CreateMutex(void** mutex) {
  *mutex = new (std::nothrow) std::mutex;
  return *mutex ? CKR_OK : CKR_HOST_MEMORY;
}

CK_RV pkcs11DestroyMutex(void* mutex) {
  delete static_cast<std::mutex*>(mutex);
  return CKR_OK;
}

CK_RV pkcs11LockMutex(void* mutex) {
  if (mutex) static_cast<std::mutex*>(mutex)->lock();
  return CKR_OK;
}

CK_RV pkcs11UnlockMutex(void* mutex) {
  if (mutex) static_cast<std::mutex*>(mutex)->unlock();
  return CKR_OK;
}

/// Under the lock too: the loader makes a second thread wait until the module's own initialisers have run,
/// but in a way that the thread sanitizer cannot see, so it would take C_Initialize for a race with them.
void* LoadModule(const wchar_t* path, std::wstring& complaint) {
  const SharesLock lock;
  return LoadModuleFile(NativePath(path), complaint);
}

}  // namespace

void Module::Unload::operator()(void* library) const {
  dlclose(library);
}

Module::Module(const wchar_t* path, const char* caller, Error loadFailure) {
  const auto require = [&](bool loaded, std::wstring_view complaint) {
    if (!loaded) LoggerRouting::AddTraceMessage(caller, complaint);
    Require(loaded, loadFailure);
  };
  std::wstring complaint;
  library_.reset(LoadModule(path, complaint));
  require(library_ != nullptr, complaint);
  const auto getList = reinterpret_cast<CK_C_GetFunctionList>(dlsym(library_.get(), "C_GetFunctionList"));
  require(getList, L" can't get proc address");

  const SharesLock lock;
  // A list that comes with a failure may be half made.
  if (const CK_RV listed = getList(&functionList_); listed != CKR_OK) {
    LoggerRouting::AddTraceMessage(caller, L" can't get function list");
    FailOnToken(listed, loadFailure);
  }
  require(functionList_, L" can't get function list");
  const Module* other = OtherShare();
  initializedByUs_ = other ? other->initializedByUs_ : Initialize();
  nextShare_ = std::exchange(firstShare, this);
}

Module::~Module() {
  const SharesLock lock;
  Module** link = &firstShare;
  while (*link != this) link = &(*link)->nextShare_;
  *link = nextShare_;
  if (initializedByUs_ && !OtherShare()) Call(&CK_FUNCTION_LIST::C_Finalize, nullptr);
}

/// False when the host has done it.
bool Module::Initialize() const {
  CK_C_INITIALIZE_ARGS arguments{pkcs11CreateMutex, pkcs11DestroyMutex, pkcs11LockMutex,
                                 pkcs11UnlockMutex, CKF_OS_LOCKING_OK,  nullptr};
  const CK_RV result = Call(&CK_FUNCTION_LIST::C_Initialize, &arguments);
  if (result == CKR_CRYPTOKI_ALREADY_INITIALIZED) {
    RecordError(Error::TokenModuleAlreadyInitialized);
    return false;
  }
  Check(result, Error::TokenModuleInitFailed);
  return true;
}

const Module* Module::OtherShare() const {
  const Module* share = firstShare;
  while (share && share->library_ != library_) share = share->nextShare_;
  return share;
}

std::vector<CK_SLOT_ID> Module::Slots() const {
  return Fetch<std::vector<CK_SLOT_ID>>(Error::TokenSlotListFailed, [&](CK_SLOT_ID* slots, CK_ULONG* count) {
    return Call(&CK_FUNCTION_LIST::C_GetSlotList, CK_BBOOL{CK_TRUE}, slots, count);
  });
}

std::optional<CK_TOKEN_INFO> Module::TokenIn(CK_SLOT_ID slot) const {
  CK_SLOT_INFO slotInfo{};
  CK_TOKEN_INFO token{};
  const bool present =
      Passed(Call(&CK_FUNCTION_LIST::C_GetSlotInfo, slot, &slotInfo), Error::TokenSlotInfoFailed) &&
      (slotInfo.flags & CKF_TOKEN_PRESENT) &&
      Passed(Call(&CK_FUNCTION_LIST::C_GetTokenInfo, slot, &token), Error::TokenInfoFailed);
  return present ? std::optional(token) : std::nullopt;
}

std::string_view FieldText(ByteView field) {
  // Some modules pad with zeros instead.
  const std::string_view text = AsText(field).substr(0, AsText(field).find('\0'));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace pkcs11
