#pragma once

#include "tests/support/Results.h"
#include "tests/support/token/SoftToken.h"

/// The key that the token holds, in the home.
inline constexpr char kTokenKeyFile[] = "token.key";

/// Puts the calling thread on the software token while it lives.
class TokenSession {
 public:
  TokenSession() { pkcs11OpenSession(Token().Path(), 0); }
  TokenSession(const TokenSession&) = delete;

  ~TokenSession() {
    pkcs11CloseSession();
    Token()->TakeCalls();
  }

 private:
  static const SoftToken& Token() {
    static const SoftToken token = [] {
      SoftToken fresh;
      fresh.Import({.keyFile = kTokenKeyFile}, "key");
      return fresh;
    }();
    return token;
  }
};
