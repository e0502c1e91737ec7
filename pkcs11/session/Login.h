#pragma once

#include <string_view>

#include "base/Secret.h"
#include "pkcs11/session/HardwareEDS.h"

namespace pkcs11 {

/// The two encodings in which a PIN reaches a token. They leave no copy behind, and raise, with
/// Error::BadArgument, for a PIN that is not text.
SecretBytes Utf8Pin(std::wstring_view pin);
SecretBytes Cp1252OrUtf8Pin(std::wstring_view pin);

/// Tries once. A token with a protected authentication path is sent no PIN. Gives false, having done nothing,
/// when there is no PIN to send and that user is logged in already.
bool loginOnToken(HardwareEDS& token, ByteView pin, CK_USER_TYPE user);

/// Records its codes and gives false instead of raising.
bool logoutOnToken(HardwareEDS& token);

/// The user's login for one piece of work. If it did log in, it logs out when it goes, unless somebody has
/// logged in anew since. It may outlive the session, which then logs out in its place.
class Login {
 public:
  /// Logs nothing in.
  Login() = default;
  /// A null PIN is an empty one.
  Login(HardwareEDS& token, const wchar_t* pin);
  Login(Login&&) noexcept = default;
  ~Login();

  /// Logs out now, if it logged in, and raises when that fails.
  void End();

  /// Leaves the token logged in.
  void Keep() { token_.reset(); }

 private:
  LockedSession TakeIfCurrent();

  /// Null unless it has a login to end. Shared only so that the session can tell whether that is still so.
  std::shared_ptr<const SessionRef> token_;
};

}  // namespace pkcs11
