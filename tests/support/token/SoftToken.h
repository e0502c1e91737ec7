// Our own GOST PKCS#11 module (platform/softtoken). Everything here raises when it fails.
#pragma once

#include <memory>

#include "platform/softtoken/Control.h"
#include "tests/support/Pki.h"

/// The default PIN of softtoken::Switches.
inline constexpr wchar_t kSoftTokenPin[] = L"12345678";

/// An empty token, which keeps its objects for as long as this lives: `pkcs11OpenSession(token.Path(), 0)`,
/// `token->Inject({"C_Sign"})`, `token->Inspect().objects`. There is one token in a process.
class SoftToken {
 public:
  explicit SoftToken(const softtoken::Switches& switches = {});

  const wchar_t* Path() const { return path_.c_str(); }
  softtoken::Control* operator->() const { return control_; }
  CK_FUNCTION_LIST& Functions() const;

  /// Copies a GOST key of OpenSSL's into a container, for signing and key agreement.
  void Import(const TestCert& cert, const std::string& label);

  /// The calls of one function since the calls were last taken; the others are dropped.
  std::vector<softtoken::Call> TakeCalls(const std::string& function) const;

 private:
  std::wstring path_;
  std::unique_ptr<void, int (*)(void*)> library_;
  softtoken::Control* control_;
  uint32_t lastId_ = 0;
};
