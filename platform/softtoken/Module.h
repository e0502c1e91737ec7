// What every Cryptoki function shares: the lock, the record of calls and the injected faults.
#pragma once

#include <functional>
#include <mutex>

#include "platform/softtoken/Token.h"

namespace softtoken {

class Module final : public Control {
 public:
  static Module& Instance();

  /// Runs `work` unless a fault is due, and `onFailure` after a result that ends an operation.
  CK_RV Serve(Call call, const std::function<void(Token&)>& work,
              const std::function<void(Token&)>& onFailure);

  /// What C_GetFunctionList answers, having given the list all the same: CKR_OK unless a fault is due.
  CK_RV ListingResult();

  void Reset() override;
  void Configure(const Switches& switches) override;
  void Inject(const Fault& fault) override;
  void Plant(Attributes object) override;
  Status Inspect() override;
  std::vector<Call> TakeCalls() override;

 private:
  CK_RV Attempt(const std::string& function, const std::function<void(Token&)>& work);
  void RaiseDueFault(const std::string& function);

  std::mutex mutex_;
  Token token_;
  std::vector<Fault> faults_;
  std::vector<Call> calls_;
};

/// Builds a `Call` from a function's arguments, which it is given one after the other.
class CallRecorder {
 public:
  explicit CallRecorder(const char* function) : call_{function} {}

  void Note(CK_MECHANISM* mechanism);
  void Note(CK_ATTRIBUTE* attributes) { array_ = attributes; }
  void Note(CK_BYTE* bytes) { array_ = bytes; }
  /// The length of the array before it, if there is one.
  void Note(CK_ULONG length);
  void Note(auto /*other*/) { array_ = {}; }

  Call Take() { return std::move(call_); }

 private:
  Call call_;
  std::variant<std::monostate, CK_ATTRIBUTE*, CK_BYTE*> array_;
};

/// Calls `body` with the token and these arguments. A failure ends the `Operation`, if one is named, of the
/// session that is the first argument.
template <class Operation, class First, class... Rest>
CK_RV Enter(const char* function, auto body, First first, Rest... rest) {
  CallRecorder recorder(function);
  recorder.Note(first);
  (recorder.Note(rest), ...);
  const auto endOperation = [&]([[maybe_unused]] Token& token) {
    if constexpr (!std::is_void_v<Operation>) {
      if (token.sessions.contains(first)) token.SessionOf(first).template End<Operation>();
    }
  };
  return Module::Instance().Serve(
      recorder.Take(), [&](Token& token) { body(token, first, rest...); }, endOperation);
}

/// An entry of the function list for `body`, which takes the token and then the function's arguments.
#define SOFTTOKEN_SERVE_STEP(function, body, Operation) \
  list.function = [](auto... arguments) { return Enter<Operation>(#function, body, arguments...); }
#define SOFTTOKEN_SERVE(function, body) SOFTTOKEN_SERVE_STEP(function, body, void)

// Each fills in its share of the function list.
void AddSlotCalls(CK_FUNCTION_LIST& list);
void AddSessionCalls(CK_FUNCTION_LIST& list);
void AddObjectCalls(CK_FUNCTION_LIST& list);
void AddOperationCalls(CK_FUNCTION_LIST& list);
void AddKeyCalls(CK_FUNCTION_LIST& list);

}  // namespace softtoken
