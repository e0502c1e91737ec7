// Finding, reading and destroying the objects on a token.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pkcs11/objects/Template.h"
#include "pkcs11/session/HardwareEDS.h"

namespace pkcs11 {

using Handles = std::vector<CK_OBJECT_HANDLE>;

inline constexpr size_t kAllObjects = SIZE_MAX;

/// What a search gave before it ended, and the results of its three steps.
struct SearchOutcome {
  Handles handles;
  CK_RV started = CKR_OK;
  CK_RV searched = CKR_OK;
  CK_RV finished = CKR_OK;
};

/// Records nothing. No search stays open on the session.
SearchOutcome TrySearch(HardwareEDS& token, const Template& wanted, size_t limit = kAllObjects);

/// Fails when any step of the search does.
Handles FindObjects(HardwareEDS& token, const Template& wanted, size_t limit = kAllObjects);

/// Also fails, with `missing`, when there is none.
CK_OBJECT_HANDLE FindFirst(HardwareEDS& token, const Template& wanted, Error missing);

/// Records nothing.
template <class Buffer>
CK_RV TryReadAttribute(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type, Buffer& value) {
  return TryFetch(value, [&](CK_BYTE* buffer, CK_ULONG* length) {
    CK_ATTRIBUTE attribute{type, buffer, *length};
    const CK_RV result = token.Call(&CK_FUNCTION_LIST::C_GetAttributeValue, object, &attribute, CK_ULONG{1});
    *length = attribute.ulValueLen;
    return result;
  });
}

/// Fails when it cannot be read or is empty. Read a key's value as SecretBytes.
template <class Buffer = Bytes>
Buffer ReadAttribute(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) {
  Buffer value;
  const CK_RV result = TryReadAttribute(token, object, type, value);
  if (value.empty()) FailOnToken(result, Error::TokenAttributeReadFailed);
  return value;
}

/// Empty when the object has no such attribute; fails when the token cannot tell.
Bytes ReadOptionalAttribute(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type);

/// Empty when it cannot be read, for whatever reason.
Bytes AttributeOrEmpty(HardwareEDS& token, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type);

/// The CK_ULONG in an attribute's value; nothing for any other length.
std::optional<CK_ULONG> AsNumber(ByteView value);

/// Records its codes and gives false instead of raising.
bool DestroyObject(HardwareEDS& token, CK_OBJECT_HANDLE object);

/// An object that is destroyed, silently, when its owner goes. It may outlive the session. A private object
/// must go before the Login under which it was made.
class TemporaryObject {
 public:
  TemporaryObject() = default;
  TemporaryObject(HardwareEDS& token, CK_OBJECT_HANDLE handle)
      : token_(token.weak_from_this()), handle_(handle) {}
  TemporaryObject(TemporaryObject&&) noexcept = default;
  TemporaryObject& operator=(TemporaryObject other) noexcept;
  ~TemporaryObject();

  CK_OBJECT_HANDLE get() const { return handle_; }

  /// Leaves the object on the token.
  CK_OBJECT_HANDLE Release() {
    token_.reset();
    return handle_;
  }

 private:
  SessionRef token_;
  CK_OBJECT_HANDLE handle_ = CK_INVALID_HANDLE;
};

}  // namespace pkcs11
