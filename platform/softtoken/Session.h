#pragma once

#include <deque>
#include <variant>

#include "crypto/primitives/GostCfb.h"
#include "crypto/primitives/GostHash.h"
#include "crypto/primitives/Sha1.h"
#include "platform/softtoken/Object.h"

namespace softtoken {

struct Searching {
  std::deque<CK_OBJECT_HANDLE> remaining;
};

struct Digesting {
  std::variant<GostHashContext, Sha1Context> context;
  bool multiPart = false;
};

struct Signing {
  csp::GostPrivateKey key;
};

struct Verifying {
  csp::GostPublicKey key;
};

/// `kUsage` is CKA_ENCRYPT or CKA_DECRYPT.
template <CK_ATTRIBUTE_TYPE kUsage>
struct Ciphering {
  GostCfb cipher;
  bool multiPart = false;
};

/// Has one operation at a time, searches included.
class Session {
 public:
  explicit Session(bool writable) : writable_(writable) {}

  bool IsWritable() const { return writable_; }
  bool IsBusy() const { return !std::holds_alternative<std::monostate>(operation_); }

  template <class Operation>
  void Begin(Operation operation) {
    Demand(!IsBusy(), CKR_OPERATION_ACTIVE);
    operation_.emplace<Operation>(std::move(operation));
  }

  template <class Operation>
  Operation& Current() {
    Demand(std::holds_alternative<Operation>(operation_), CKR_OPERATION_NOT_INITIALIZED);
    return std::get<Operation>(operation_);
  }

  /// Leaves an operation of another kind alone.
  template <class Operation>
  void End() {
    if (std::holds_alternative<Operation>(operation_)) operation_.emplace<std::monostate>();
  }

 private:
  bool writable_;
  std::variant<std::monostate, Searching, Digesting, Signing, Verifying, Ciphering<CKA_ENCRYPT>,
               Ciphering<CKA_DECRYPT>>
      operation_;
};

}  // namespace softtoken
