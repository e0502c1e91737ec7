#include "platform/softtoken/Token.h"

namespace softtoken {

Session& Token::SessionOf(CK_SESSION_HANDLE handle) {
  Demand(sessions.contains(handle), CKR_SESSION_HANDLE_INVALID);
  return sessions.at(handle);
}

void Token::Close(CK_SESSION_HANDLE handle) {
  Demand(sessions.erase(handle) == 1, CKR_SESSION_HANDLE_INVALID);
  std::erase_if(objects, [handle](const auto& entry) { return entry.second.owner == handle; });
  if (sessions.empty()) LogOut();
}

void Token::CloseAll() {
  while (!sessions.empty()) Close(sessions.begin()->first);
}

void Token::LogOut() {
  user.reset();
  std::erase_if(
      objects, [](const auto& entry) { return entry.second.Is(CKA_PRIVATE) && !entry.second.Is(CKA_TOKEN); });
}

Object& Token::ObjectOf(CK_OBJECT_HANDLE handle, CK_RV otherwise) {
  Demand(objects.contains(handle) && Shows(objects.at(handle)), otherwise);
  return objects.at(handle);
}

const Object& Token::KeyFor(CK_ATTRIBUTE_TYPE usage, CK_OBJECT_HANDLE handle) {
  const Object& key = ObjectOf(handle, CKR_KEY_HANDLE_INVALID);
  Demand(key.Is(usage), CKR_KEY_FUNCTION_NOT_PERMITTED);
  return key;
}

void Token::DemandAccess(CK_SESSION_HANDLE session, const Object& object) {
  Demand(SessionOf(session).IsWritable() || !object.Is(CKA_TOKEN), CKR_SESSION_READ_ONLY);
  Demand(Shows(object), CKR_USER_NOT_LOGGED_IN);
}

CK_OBJECT_HANDLE Token::Add(CK_SESSION_HANDLE session, Object object) {
  DemandAccess(session, object);
  if (!object.Is(CKA_TOKEN)) object.owner = session;
  objects.emplace(++lastHandle, std::move(object));
  return lastHandle;
}

}  // namespace softtoken
