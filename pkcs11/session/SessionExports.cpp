#include "pkcs11/session/Login.h"
#include "pkcs11/session/TokenList.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Text.h"
#include "zorv/tokens.h"

using namespace pkcs11;

namespace {

/// Any value selects the token back end.
using BackEndSlot = ThreadSlot<int32_t, tlsCryptoSystemTypeIndex>;

void OpenOnThisThread(const wchar_t* modulePath, uint32_t slotIndex, std::string_view serialNumber) {
  SessionSlot::Clear();
  Require(modulePath, Error::BadArgument);
  auto session = std::make_shared<HardwareEDS>(modulePath, slotIndex, serialNumber);
  BackEndSlot::Put(std::make_unique<int32_t>(1));
  SessionSlot::Put(std::make_unique<std::shared_ptr<HardwareEDS>>(std::move(session)));
}

}  // namespace

int pkcs11OpenSession(const wchar_t* modulePath, int slotIndex) {
  return GuardExport(__func__, Error::TokenSessionOpenFailed,
                     [&] { OpenOnThisThread(modulePath, static_cast<uint32_t>(slotIndex), {}); });
}

int pkcs11OpenSessionOnToken(const wchar_t* modulePath, const char* serialNumber) {
  return GuardExport(__func__, Error::TokenSessionOpenFailed,
                     [&] { OpenOnThisThread(modulePath, 0, TextOrEmpty(serialNumber)); });
}

void pkcs11CloseSession() {
  GuardExport(__func__, Error::None, [] {
    SessionSlot::Clear();
    BackEndSlot::Clear();
  });
}

int pkcs11Login(const wchar_t* pin, int userType) {
  return GuardExport(__func__, Error::None, [&] {
    Require(CheckPinText(pin));
    if (const auto token = LockedSession::OfThisThread()) {
      loginOnToken(*token, Cp1252OrUtf8Pin(TextOrEmpty(pin)), userType ? CKU_USER : CKU_SO);
    }
  });
}

int pkcs11Logout() {
  return GuardExport(__func__, Error::None, [] {
    if (const auto token = LockedSession::OfThisThread()) Require(logoutOnToken(*token));
  });
}

int pkcs11EnumTokens(const wchar_t* modulePath, uint32_t* count, tokenInfo*** tokens) {
  return GuardExport(__func__, Error::None, [&] {
    Require(modulePath && count && tokens, Error::BadArgument);
    const std::vector<CK_TOKEN_INFO> found = enumTokens(modulePath);
    if (found.empty()) {
      *count = 0;
    } else {
      HandOutRecords(*tokens, *count, found, DescribeToken);
    }
  });
}

void pkcs11FreeTokenInfos(tokenInfo*** tokens, uint32_t count) {
  TraceExport(__func__, [&] {
    if (tokens) FreeArray(*tokens, count);
  });
}
