// What the tests of the token back end share.
#pragma once

#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/token/SoftHsm.h"
#include "tests/support/token/SoftToken.h"

/// Whether the call failed, with these as its first codes: `FailedWith(pkcs11Login(L"0", 1), {70004,
/// 71026})`.
inline testing::AssertionResult FailedWith(int result, const Codes& oldestFirst) {
  Codes codes = TakeErrors();
  std::ranges::reverse(codes);
  if (result == 0 && std::ranges::mismatch(oldestFirst, codes).in1 == oldestFirst.end()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "result " << result << ", codes " << testing::PrintToString(codes);
}

/// Calls CreateCertRequest; on success `der`, when given, gets the request.
inline int TryRequest(const KeyParam& key, Bytes* der = nullptr) {
  wchar_t name[] = L"Token holder";
  CertRequestParam param{};
  param.subject.commonName = name;
  OutBuffer request;
  const int result = CreateCertRequest(&key, &param, &request.data, &request.size);
  if (result == 1 && der) *der = RequestDer(request.bytes());
  return result;
}

inline int TrySign(const TestCert& cert, const wchar_t* pin) {
  const Bytes content = SampleBytes(10);
  OutBuffer out;
  return SignData(content.data(), content.size(), cert.der.data(), cert.der.size(), pin, nullptr,
                  ZORV_SIGN_IN_MEMORY, &out.data, &out.size);
}

/// The content of an attached signature that OpenSSL accepts; raises otherwise.
inline Bytes VerifiedByOpenSsl(ByteView signature, const TestCert& root) {
  return OpenSsl({"cms -verify -binary -inform DER -in", signature, "-CAfile", root.certFile});
}

inline Bytes FinishHash() {
  OutBuffer digest;
  MustSucceed(GetResultHashFile(&digest.data, &digest.size));
  return digest.bytes();
}

/// A session on our own module.
class OnSoftToken : public testing::Test {
 protected:
  OnSoftToken() { MustSucceed(pkcs11OpenSession(token.Path(), 0)); }
  ~OnSoftToken() override { pkcs11CloseSession(); }

  /// Logged out, with the thread's session alone, and that idle.
  void ExpectAtRest() {
    const softtoken::Status status = token->Inspect();
    EXPECT_FALSE(status.loggedIn);
    EXPECT_EQ(status.sessions, 1u);
    EXPECT_EQ(status.activeOperations, 0u);
  }

  size_t ObjectCount() { return token->Inspect().objects.size(); }

  SoftToken token;
};
