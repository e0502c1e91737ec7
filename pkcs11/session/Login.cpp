/*
 * Encodes PINs, logs users in and out, and ties a login to the lifetime of a Login object. The
 * session's pendingLogin points weakly at the token_ of the Login that has to end the present
 * login. Any newer login or explicit logout clears that link, so an older Login finds itself out
 * of date and leaves the token alone.
 */
#include "pkcs11/session/Login.h"

#include <string>

#include "base/Utf8.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

/// Character by character, so that no whole PIN ever lies in an ordinary string. Raises, with
/// Error::BadArgument, for a PIN that is not text: what would be dropped could make it another PIN.
SecretBytes EncodePin(std::wstring_view pin, std::string (*encode)(std::wstring_view)) {
  SecretBytes encoded;
  while (!pin.empty()) {
    const auto codePoint = utf8::TakeCodePoint(pin);
    Require(codePoint, Error::BadArgument);
    const auto character = static_cast<wchar_t>(*codePoint);
    std::string bytes = encode({&character, 1});
    encoded.insert(encoded.end(), bytes.begin(), bytes.end());
    // The string gives its memory back uncleared, so its copy of the character has to be wiped
    // first.
    Wipe(bytes.data(), bytes.size());
  }
  return encoded;
}

bool HasProtectedPath(const HardwareEDS& token) {
  const IsolatedErrors ignored;
  const auto info = token.module().TokenIn(token.slotId());
  return info && (info->flags & CKF_PROTECTED_AUTHENTICATION_PATH);
}

bool IsLoggedIn(HardwareEDS& token, CK_USER_TYPE user) {
  // The sessions are opened read-write, so only the read-write states are compared. A failed query
  // counts as not logged in.
  CK_SESSION_INFO info{};
  return token.Call(&CK_FUNCTION_LIST::C_GetSessionInfo, &info) == CKR_OK &&
         info.state == (user == CKU_SO ? CKS_RW_SO_FUNCTIONS : CKS_RW_USER_FUNCTIONS);
}

}  // namespace

SecretBytes Utf8Pin(std::wstring_view pin) {
  return EncodePin(pin, ToUtf8);
}

SecretBytes Cp1252OrUtf8Pin(std::wstring_view pin) {
  // One encoding is chosen for the whole PIN, never a mixture: é alone becomes the byte E9, but
  // next to a Cyrillic letter it becomes C3 A9.
  const bool fits = std::ranges::all_of(pin, [](wchar_t character) { return FitsCp1252({&character, 1}); });
  return EncodePin(pin, fits ? ToCp1252 : ToUtf8);
}

bool loginOnToken(HardwareEDS& token, ByteView pin, CK_USER_TYPE user) {
  const AutoLogger trace(__func__);
  Require(!token.module().Slots().empty(), Error::TokenNotFound);
  const bool protectedPath = HasProtectedPath(token);
  if (protectedPath) pin = {};
  if (pin.empty() && IsLoggedIn(token, user)) return false;
  Require(protectedPath || !pin.empty(), Error::TokenPinMissing);
  // A null PIN asks a token with a protected authentication path to collect the PIN itself.
  Check(token.Call(&CK_FUNCTION_LIST::C_Login, user, pin.empty() ? nullptr : Input(pin), pin.size()),
        Error::TokenLoginFailed);
  // Disowns an earlier Login, whose destructor would otherwise end this new login.
  token.pendingLogin.reset();
  return true;
}

bool logoutOnToken(HardwareEDS& token) {
  const AutoLogger trace(__func__);
  token.pendingLogin.reset();
  return Passed(token.Call(&CK_FUNCTION_LIST::C_Logout), Error::TokenLogoutFailed);
}

Login::Login(HardwareEDS& token, const wchar_t* pin) {
  const SecretBytes encoded = Utf8Pin(TextOrEmpty(pin));
  // False means that the user was logged in before, so that login is not this object's to end.
  if (!loginOnToken(token, encoded, CKU_USER)) return;
  token_ = std::make_shared<const SessionRef>(token.weak_from_this());
  token.pendingLogin = token_;
}

Login::~Login() {
  if (const LockedSession token = TakeIfCurrent()) token->Call(&CK_FUNCTION_LIST::C_Logout);
}

void Login::End() {
  if (const LockedSession token = TakeIfCurrent()) Require(logoutOnToken(*token));
}

LockedSession Login::TakeIfCurrent() {
  // Taking token_ out makes a second End or the destructor do nothing. When this local goes,
  // pendingLogin expires too, so the session's destructor will not log out again.
  const auto own = std::exchange(token_, nullptr);
  LockedSession token(own ? *own : SessionRef());
  // The move is spelled out because a conditional expression would try to copy, and a
  // LockedSession holds a lock that cannot be copied.
  return token && token->pendingLogin.lock() == own ? std::move(token) : LockedSession({});
}

}  // namespace pkcs11
