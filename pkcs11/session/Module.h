#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pkcs11/session/Cryptoki.h"

namespace pkcs11 {

/// A share in a loaded PKCS #11 module. The first share initialises the module and the last finalises it,
/// unless the host program had initialised it before.
class Module {
 public:
  /// When the file is no module, traces why under the name `caller` and fails with `loadFailure`.
  Module(const wchar_t* path, const char* caller, Error loadFailure);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module();

  /// `module.Call(&CK_FUNCTION_LIST::C_GetSlotInfo, slot, &info)`.
  template <class Function, class... Args>
  CK_RV Call(Function CK_FUNCTION_LIST::*function, Args... args) const {
    const Function entry = functionList_->*function;
    return entry ? entry(args...) : CKR_FUNCTION_NOT_SUPPORTED;
  }

  /// The slots that hold a token.
  std::vector<CK_SLOT_ID> Slots() const;

  /// Nothing for an empty slot; nor, with the codes recorded, for one that does not answer.
  std::optional<CK_TOKEN_INFO> TokenIn(CK_SLOT_ID slot) const;

 private:
  struct Unload {
    void operator()(void* library) const;
  };

  bool Initialize() const;
  const Module* OtherShare() const;

  std::unique_ptr<void, Unload> library_;
  CK_FUNCTION_LIST* functionList_ = nullptr;
  bool initializedByUs_ = false;
  Module* nextShare_ = nullptr;
};

/// A text field of the token information, without the blanks that pad it.
std::string_view FieldText(ByteView field);

}  // namespace pkcs11
