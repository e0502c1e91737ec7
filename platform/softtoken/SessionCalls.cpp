// Sessions and the login, which all sessions share.
#include "platform/softtoken/Module.h"

namespace softtoken {
namespace {

void OpenSession(Token& token, CK_SLOT_ID slot, CK_FLAGS flags, void* /*application*/, CK_NOTIFY /*notify*/,
                 CK_SESSION_HANDLE* session) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  Demand((flags & CKF_SERIAL_SESSION) != 0, CKR_SESSION_PARALLEL_NOT_SUPPORTED);
  Demand(token.sessions.size() < token.switches.sessionLimit, CKR_SESSION_COUNT);
  Given(session) = ++token.lastHandle;
  token.sessions.emplace(*session, Session((flags & CKF_RW_SESSION) != 0));
}

void CloseSession(Token& token, CK_SESSION_HANDLE session) {
  token.Close(session);
}

void CloseAllSessions(Token& token, CK_SLOT_ID slot) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  token.CloseAll();
}

CK_STATE StateOf(const Token& token, bool writable) {
  if (!token.user) return writable ? CKS_RW_PUBLIC_SESSION : CKS_RO_PUBLIC_SESSION;
  if (token.user == CKU_SO) return CKS_RW_SO_FUNCTIONS;
  return writable ? CKS_RW_USER_FUNCTIONS : CKS_RO_USER_FUNCTIONS;
}

void GetSessionInfo(Token& token, CK_SESSION_HANDLE session, CK_SESSION_INFO* info) {
  const bool writable = token.SessionOf(session).IsWritable();
  Given(info) = {kSlot, StateOf(token, writable), CKF_SERIAL_SESSION | (writable ? CKF_RW_SESSION : 0)};
}

void CheckPin(Token& token, ByteView pin) {
  const bool right = AsText(pin) == token.switches.pin;
  token.wrongPins = right ? 0 : token.wrongPins + 1;
  Demand(right, CKR_PIN_INCORRECT);
}

void Login(Token& token, CK_SESSION_HANDLE session, CK_USER_TYPE user, CK_UTF8CHAR* pin, CK_ULONG length) {
  token.SessionOf(session);
  Demand(user == CKU_USER || user == CKU_SO, CKR_USER_TYPE_INVALID);
  Demand(token.user != user, CKR_USER_ALREADY_LOGGED_IN);
  Demand(!token.user, CKR_USER_ANOTHER_ALREADY_LOGGED_IN);
  Demand(token.wrongPins < token.switches.pinAttempts, CKR_PIN_LOCKED);
  Demand(pin || token.switches.protectedPinPath, CKR_ARGUMENTS_BAD);
  if (pin) CheckPin(token, {pin, length});
  token.user = user;
}

void Logout(Token& token, CK_SESSION_HANDLE session) {
  token.SessionOf(session);
  Demand(token.user.has_value(), CKR_USER_NOT_LOGGED_IN);
  token.LogOut();
}

}  // namespace

void AddSessionCalls(CK_FUNCTION_LIST& list) {
  SOFTTOKEN_SERVE(C_OpenSession, OpenSession);
  SOFTTOKEN_SERVE(C_CloseSession, CloseSession);
  SOFTTOKEN_SERVE(C_CloseAllSessions, CloseAllSessions);
  SOFTTOKEN_SERVE(C_GetSessionInfo, GetSessionInfo);
  SOFTTOKEN_SERVE(C_Login, Login);
  SOFTTOKEN_SERVE(C_Logout, Logout);
}

}  // namespace softtoken
