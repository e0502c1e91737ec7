#pragma once

#include "platform/softtoken/Session.h"

namespace softtoken {

/// Not 0, so that a caller who forgets to ask for it is found out.
inline constexpr CK_SLOT_ID kSlot = 7;

/// The state of the module's one token. No handle is ever given out twice.
struct Token {
  Session& SessionOf(CK_SESSION_HANDLE handle);
  /// Destroys the session's objects; the last session takes the login with it.
  void Close(CK_SESSION_HANDLE handle);
  void CloseAll();
  /// Destroys the private session objects.
  void LogOut();

  /// Private objects exist only for a user who is logged in.
  bool Shows(const Object& object) const { return user == CKU_USER || !object.Is(CKA_PRIVATE); }
  Object& ObjectOf(CK_OBJECT_HANDLE handle, CK_RV otherwise = CKR_OBJECT_HANDLE_INVALID);
  /// A key whose flag `usage` is set.
  const Object& KeyFor(CK_ATTRIBUTE_TYPE usage, CK_OBJECT_HANDLE handle);

  /// Refuses unless the session may add, change or destroy this object.
  void DemandAccess(CK_SESSION_HANDLE session, const Object& object);
  CK_OBJECT_HANDLE Add(CK_SESSION_HANDLE session, Object object);

  Switches switches;
  bool initialized = false;
  std::optional<CK_USER_TYPE> user;
  unsigned wrongPins = 0;
  std::map<CK_SESSION_HANDLE, Session> sessions;
  std::map<CK_OBJECT_HANDLE, Object> objects;
  CK_ULONG lastHandle = 0;
};

}  // namespace softtoken
