/*
 * Opens and closes a token's session and controls which thread may use it. The constructor loads
 * the module, picks a slot by serial number or index, and opens the main session there; the
 * destructor undoes this in reverse. LockedSession turns a weak reference into a live, locked
 * session, or into an empty one when the session is gone.
 */
#include "pkcs11/session/HardwareEDS.h"

#include "pkcs11/session/Operation.h"

namespace pkcs11 {
namespace {

constexpr char kOpening[] = "initializeAndOpenSession";

}  // namespace

HardwareEDS::HardwareEDS(const wchar_t* modulePath, uint32_t slotIndex, std::string_view serialNumber)
    : module_(modulePath, kOpening, Error::TokenModuleLoadFailed) {
  const std::vector<CK_SLOT_ID> slots = module_.Slots();
  Require(!slots.empty() && slotIndex <= slots.size(), Error::TokenNotFound);
  if (serialNumber.empty()) {
    OpenByIndex(slots, slotIndex);
  } else {
    OpenBySerial(slots, serialNumber);
  }
  LoggerRouting::AddTraceMessage(kOpening, fun_end);
}

// The module is a member and goes only after this body, so the library is still loaded for these
// calls. Their results are ignored, as nobody is left to act on them.
HardwareEDS::~HardwareEDS() {
  const AutoLogger trace("deInitializeAndCloseSession");
  // Closing logs out only when no other thread has the token open.
  if (!pendingLogin.expired()) module_.Call(&CK_FUNCTION_LIST::C_Logout, sessionHandle_);
  for (const CK_SESSION_HANDLE handle : operationSessions_)
    module_.Call(&CK_FUNCTION_LIST::C_CloseSession, handle);
  module_.Call(&CK_FUNCTION_LIST::C_CloseSession, sessionHandle_);
}

void HardwareEDS::OpenByIndex(const std::vector<CK_SLOT_ID>& slots, uint32_t index) {
  const auto isChosen = [&](CK_SLOT_ID slot) {
    const IsolatedErrors ignored;
    // The index counts tokens, not slots, because an empty slot stops the test before the
    // decrement. With slots 5, 7 and 9, where 7 is empty, index 1 chooses slot 9.
    return module_.TokenIn(slot) && index-- == 0;
  };
  const auto chosen = std::ranges::find_if(slots, isChosen);
  if (chosen == slots.end()) {
    LoggerRouting::AddTraceMessage(kOpening, L" There is no slots for connect.");
    Fail();
  }
  slotId_ = *chosen;
  Check(OpenSession(sessionHandle_), Error::TokenSessionOpenFailed);
}

// No other token will do: it would get this one's PIN and deletions.
void HardwareEDS::OpenBySerial(const std::vector<CK_SLOT_ID>& slots, std::string_view serialNumber) {
  // Holds the last refusal from a slot with this serial number. If it is still CKR_OK after the
  // loop, no slot matched, so Check lets it pass and TokenNotFound is raised.
  CK_RV refusal = CKR_OK;
  for (const CK_SLOT_ID slot : slots) {
    const auto token = module_.TokenIn(slot);
    if (!token || FieldText(token->serialNumber) != serialNumber) continue;
    slotId_ = slot;
    refusal = OpenSession(sessionHandle_);
    if (refusal == CKR_OK) return;
  }
  Check(refusal, Error::TokenSessionOpenFailed);
  Fail(Error::TokenNotFound);
}

// Needs slotId_ to be set first. The login check in Login.cpp recognises only read-write states,
// so it depends on CKF_RW_SESSION here.
CK_RV HardwareEDS::OpenSession(CK_SESSION_HANDLE& handle) const {
  constexpr CK_FLAGS kFlags = CKF_SERIAL_SESSION | CKF_RW_SESSION;
  return module_.Call(&CK_FUNCTION_LIST::C_OpenSession, slotId_, kFlags, nullptr, nullptr, &handle);
}

// True makes Call repeat the refused function once; false makes it hand back the refusal.
bool HardwareEDS::EvictTenant() {
  if (!tenant_) return false;
  tenant_->End();
  return true;
}

LockedSession::LockedSession(const SessionRef& session) : token_(session.lock()) {
  // The lock is declared after the reference and so is released first; otherwise the last
  // reference could destroy the mutex while it is held.
  if (token_) lock_ = std::unique_lock(token_->mutex_);
}

LockedSession LockedSession::OfThisThread() {
  const auto* session = SessionSlot::Get();
  return LockedSession(session ? SessionRef(*session) : SessionRef());
}

HardwareEDS& LockedSession::operator*() const {
  Require(token_);
  return *token_;
}

HardwareEDS& LockedSession::Open(Error failure) const {
  if (!token_) FailOnToken(CKR_SESSION_CLOSED, failure);
  return *token_;
}

}  // namespace pkcs11
