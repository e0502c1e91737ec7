// Making, reading, changing and finding objects.
#include "platform/softtoken/Module.h"

namespace softtoken {
namespace {

/// Reading a key's material checks it; a public key's point must lie on its curve.
void CheckContent(const Token& token, const Object& object) {
  object.Needed(CKA_VALUE);
  if (object.IsOfClass(CKO_CERTIFICATE)) return;
  const Bytes& keyType = object.Needed(CKA_KEY_TYPE);
  if (keyType == Number(CKK_GOST28147)) {
    object.CipherParams();
    object.SecretKey();
  } else if (keyType != Number(CKK_GOSTR3410)) {
    Demand(token.switches.foreignKeyType.has_value(), CKR_ATTRIBUTE_VALUE_INVALID);
  } else if (object.IsOfClass(CKO_PUBLIC_KEY)) {
    object.PublicKey();
  } else {
    object.PrivateKey();
  }
}

void CreateObject(Token& token, CK_SESSION_HANDLE session, CK_ATTRIBUTE* attributes, CK_ULONG count,
                  CK_OBJECT_HANDLE* handle) {
  CK_OBJECT_HANDLE& created = Given(handle);
  const Object object = Object::FromTemplate(ReadTemplate(attributes, count));
  CheckContent(token, object);
  created = token.Add(session, object);
}

void DestroyObject(Token& token, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE handle) {
  token.DemandAccess(session, token.ObjectOf(handle));
  token.objects.erase(handle);
}

CK_RV ReadAttribute(const Object& object, CK_ATTRIBUTE& attribute) {
  const auto found = object.attributes.find(attribute.type);
  if (found == object.attributes.end()) return CKR_ATTRIBUTE_TYPE_INVALID;
  if (object.Hides(attribute.type)) return CKR_ATTRIBUTE_SENSITIVE;
  if (attribute.pValue && attribute.ulValueLen < found->second.size()) return CKR_BUFFER_TOO_SMALL;
  Deliver(found->second, static_cast<CK_BYTE*>(attribute.pValue), &attribute.ulValueLen);
  return CKR_OK;
}

/// One attribute's failure does not keep the others from being read.
void GetAttributeValue(Token& token, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE handle,
                       CK_ATTRIBUTE* attributes, CK_ULONG count) {
  token.SessionOf(session);
  const Object& object = token.ObjectOf(handle);
  CK_RV outcome = CKR_OK;
  for (CK_ATTRIBUTE& attribute : std::span(&Given(attributes), count)) {
    const CK_RV result = ReadAttribute(object, attribute);
    if (result == CKR_OK) continue;
    attribute.ulValueLen = CK_UNAVAILABLE_INFORMATION;
    outcome = result;
  }
  Demand(outcome == CKR_OK, outcome);
}

void SetAttributeValue(Token& token, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE handle,
                       CK_ATTRIBUTE* attributes, CK_ULONG count) {
  Object changed = token.ObjectOf(handle);
  token.DemandAccess(session, changed);
  for (const auto& [type, value] : ReadTemplate(attributes, count)) changed.Change(type, value);
  token.ObjectOf(handle) = std::move(changed);
}

bool Matches(const Object& object, const Template& wanted) {
  return std::ranges::all_of(wanted, [&](const auto& attribute) {
    return !object.Hides(attribute.first) && object.Has(attribute.first, attribute.second);
  });
}

void FindObjectsInit(Token& token, CK_SESSION_HANDLE session, CK_ATTRIBUTE* attributes, CK_ULONG count) {
  const Template wanted = ReadTemplate(attributes, count);
  Searching search;
  for (const auto& [handle, object] : token.objects) {
    if (token.Shows(object) && Matches(object, wanted)) search.remaining.push_back(handle);
  }
  token.SessionOf(session).Begin(std::move(search));
}

void FindObjects(Token& token, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE* handles, CK_ULONG room,
                 CK_ULONG* count) {
  auto& remaining = token.SessionOf(session).Current<Searching>().remaining;
  Given(count) = std::min(room, remaining.size());
  for (CK_OBJECT_HANDLE& handle : std::span(&Given(handles), *count)) {
    handle = remaining.front();
    remaining.pop_front();
  }
}

void FindObjectsFinal(Token& token, CK_SESSION_HANDLE handle) {
  Session& session = token.SessionOf(handle);
  session.Current<Searching>();
  session.End<Searching>();
}

}  // namespace

void AddObjectCalls(CK_FUNCTION_LIST& list) {
  SOFTTOKEN_SERVE(C_CreateObject, CreateObject);
  SOFTTOKEN_SERVE(C_DestroyObject, DestroyObject);
  SOFTTOKEN_SERVE(C_GetAttributeValue, GetAttributeValue);
  SOFTTOKEN_SERVE(C_SetAttributeValue, SetAttributeValue);
  SOFTTOKEN_SERVE(C_FindObjectsInit, FindObjectsInit);
  SOFTTOKEN_SERVE(C_FindObjects, FindObjects);
  SOFTTOKEN_SERVE_STEP(C_FindObjectsFinal, FindObjectsFinal, Searching);
}

}  // namespace softtoken
