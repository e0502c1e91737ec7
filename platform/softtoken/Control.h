// What a test can do to the software token behind the back of the Cryptoki interface.
#pragma once

#include <p11-kit/pkcs11.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace softtoken {

inline constexpr char kSerialNumber[] = "20010094";

/// Attributes in the order they were sent, and those of an object.
using Template = std::vector<std::pair<CK_ATTRIBUTE_TYPE, Bytes>>;
using Attributes = std::map<CK_ATTRIBUTE_TYPE, Bytes>;

/// The value of a CK_ULONG attribute, and of a CK_BBOOL one.
inline Bytes Number(CK_ULONG number) {
  return ToBytes({reinterpret_cast<const uint8_t*>(&number), sizeof number});
}

inline Bytes Flag(bool flag) {
  return {static_cast<CK_BBOOL>(flag)};
}

struct Switches {
  /// Of the user and of the security officer, compared byte for byte.
  std::string pin = "12345678";
  /// So many wrong PINs in a row lock the token.
  unsigned pinAttempts = 5;
  /// C_Login takes a null PIN.
  bool protectedPinPath = false;
  size_t sessionLimit = SIZE_MAX;
  /// False: the ciphers' Update and Final calls are not supported.
  bool multiPartCiphers = true;
  /// When set, keys of other algorithms can be created and generated, but not used. A generated one has a
  /// random value, and this key type unless its template names one.
  std::optional<CK_KEY_TYPE> foreignKeyType;
};

/// Makes calls fail without doing their work. Like any failure but CKR_FUNCTION_NOT_SUPPORTED and
/// CKR_BUFFER_TOO_SMALL, it ends the digest, signature or cipher operation that the call belongs to.
struct Fault {
  /// As "C_Login".
  std::string function;
  CK_RV result = CKR_DEVICE_ERROR;
  /// So many calls pass first; a length query counts as a call.
  size_t after = 0;
  size_t times = 1;
};

struct Call {
  std::string function;
  std::optional<CK_MECHANISM_TYPE> mechanism;
  Bytes parameter;
  /// For a key pair, the public key's comes first.
  std::vector<Template> templates;
  /// The first byte string among the arguments (a PIN, data to sign), up to 256 bytes of it.
  Bytes input;
  CK_RV result = CKR_OK;
};

struct Status {
  bool initialized = false;
  bool loggedIn = false;
  size_t sessions = 0;
  /// Sessions with an operation or a search in progress.
  size_t activeOperations = 0;
  /// Token and session objects, private ones and their values included, oldest first.
  std::vector<Attributes> objects;
};

/// Token objects outlast C_Finalize, but not the unloading of the module. Any thread may call.
class Control {
 public:
  /// Back to a module that has just been loaded.
  virtual void Reset() = 0;
  virtual void Configure(const Switches& switches) = 0;
  virtual void Inject(const Fault& fault) = 0;
  /// Adds a token object without checking it. It is public unless CKA_PRIVATE says otherwise.
  virtual void Plant(Attributes object) = 0;

  virtual Status Inspect() = 0;
  /// The calls since the last time, oldest first.
  virtual std::vector<Call> TakeCalls() = 0;

 protected:
  ~Control() = default;
};

}  // namespace softtoken

/// The module's only export beside C_GetFunctionList.
extern "C" softtoken::Control* GetSoftTokenControl();
