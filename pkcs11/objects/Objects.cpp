#include "pkcs11/objects/Objects.h"

#include <cstring>

#include "base/ScopeExit.h"

namespace pkcs11 {
namespace {

constexpr size_t kHandlesPerCall = 128;

CK_RV CollectHandles(HardwareEDS& token, size_t limit, Handles& handles) {
  while (handles.size() < limit) {
    CK_OBJECT_HANDLE batch[kHandlesPerCall];
    const CK_ULONG room = std::min(kHandlesPerCall, limit - handles.size());
    CK_ULONG found = 0;
    const CK_RV result = token.Call(&CK_FUNCTION_LIST::C_FindObjects, +batch, room, &found);
    if (result != CKR_OK || found == 0) return result;
    handles.insert(handles.end(), batch, batch + std::min(found, room));
  }
  return CKR_OK;
}

}  // namespace

SearchOutcome TrySearch(HardwareEDS& token, const Template& wanted, size_t limit) {
  SearchOutcome outcome;
  outcome.started = token.Call(&CK_FUNCTION_LIST::C_FindObjectsInit, wanted.data(), wanted.size());
  if (outcome.started == CKR_OK) {
    const ScopeExit finish([&] { outcome.finished = token.Call(&CK_FUNCTION_LIST::C_FindObjectsFinal); });
    outcome.searched = CollectHandles(token, limit, outcome.handles);
  }
  std::erase(outcome.handles, CK_INVALID_HANDLE);
  return outcome;
}

Handles FindObjects(HardwareEDS& token, const Template& wanted, size_t limit) {
  SearchOutcome outcome = TrySearch(token, wanted, limit);
  Check(outcome.started, Error::TokenSearchInitFailed);
  Check(outcome.searched, Error::TokenSearchFailed);
  Check(outcome.finished, Error::TokenSearchFinalFailed);
  return std::move(outcome.handles);
}

CK_OBJECT_HANDLE FindFirst(HardwareEDS& token, const Template& wanted, Error missing) {
  const Handles handles = FindObjects(token, wanted, 1);
  Require(!handles.empty(), missing);
  return handles.front();
}

Bytes ReadOptionalAttribute(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) {
  Bytes value;
  const CK_RV result = TryReadAttribute(token, object, type, value);
  if (result != CKR_ATTRIBUTE_TYPE_INVALID) Check(result, Error::TokenAttributeReadFailed);
  return value;
}

Bytes AttributeOrEmpty(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) {
  Bytes value;
  TryReadAttribute(token, object, type, value);
  return value;
}

std::optional<CK_ULONG> AsNumber(ByteView value) {
  CK_ULONG number = 0;
  if (value.size() != sizeof number) return std::nullopt;
  std::memcpy(&number, value.data(), sizeof number);
  return number;
}

bool DestroyObject(HardwareEDS& token, CK_OBJECT_HANDLE object) {
  return Passed(token.Call(&CK_FUNCTION_LIST::C_DestroyObject, object), Error::TokenObjectDestroyFailed);
}

TemporaryObject& TemporaryObject::operator=(TemporaryObject other) noexcept {
  std::swap(token_, other.token_);
  std::swap(handle_, other.handle_);
  return *this;
}

TemporaryObject::~TemporaryObject() {
  if (const LockedSession token{token_}) token->Call(&CK_FUNCTION_LIST::C_DestroyObject, handle_);
}

}  // namespace pkcs11
