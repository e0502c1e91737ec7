#include "platform/softtoken/Module.h"

#include <utility>

namespace softtoken {
namespace {

constexpr CK_ULONG kRecordedInputLimit = 256;

bool EndsOperation(CK_RV result) {
  return result != CKR_OK && result != CKR_BUFFER_TOO_SMALL && result != CKR_FUNCTION_NOT_SUPPORTED;
}

template <class... Functions>
void Unsupported(Functions&... functions) {
  ((functions = [](auto...) -> CK_RV { return CKR_FUNCTION_NOT_SUPPORTED; }), ...);
}

CK_FUNCTION_LIST MakeFunctionList() {
  CK_FUNCTION_LIST list{.version = {CRYPTOKI_VERSION_MAJOR, CRYPTOKI_VERSION_MINOR}};
  list.C_GetFunctionList = C_GetFunctionList;
  AddSlotCalls(list);
  AddSessionCalls(list);
  AddObjectCalls(list);
  AddOperationCalls(list);
  AddKeyCalls(list);
  Unsupported(list.C_InitToken, list.C_InitPIN, list.C_SetPIN, list.C_GetOperationState,
              list.C_SetOperationState, list.C_CopyObject, list.C_GetObjectSize, list.C_DigestKey,
              list.C_SignUpdate, list.C_SignFinal, list.C_SignRecoverInit, list.C_SignRecover,
              list.C_VerifyUpdate, list.C_VerifyFinal, list.C_VerifyRecoverInit, list.C_VerifyRecover,
              list.C_DigestEncryptUpdate, list.C_DecryptDigestUpdate, list.C_SignEncryptUpdate,
              list.C_DecryptVerifyUpdate, list.C_SeedRandom, list.C_GetFunctionStatus, list.C_CancelFunction,
              list.C_WaitForSlotEvent);
  return list;
}

}  // namespace

void CallRecorder::Note(CK_MECHANISM* mechanism) {
  if (!mechanism) return;
  call_.mechanism = mechanism->mechanism;
  if (mechanism->pParameter)
    call_.parameter = ToBytes(Input(mechanism->pParameter, mechanism->ulParameterLen));
}

void CallRecorder::Note(CK_ULONG length) {
  const auto array = std::exchange(array_, {});
  if (const auto* bytes = std::get_if<CK_BYTE*>(&array); bytes && *bytes && call_.input.empty()) {
    call_.input.assign(*bytes, *bytes + std::min(length, kRecordedInputLimit));
  }
  const auto* attributes = std::get_if<CK_ATTRIBUTE*>(&array);
  if (!attributes || !*attributes) return;
  Template& sent = call_.templates.emplace_back();
  for (const CK_ATTRIBUTE& attribute : std::span(*attributes, length)) {
    sent.emplace_back(attribute.type,
                      ToBytes(Input(attribute.pValue, attribute.pValue ? attribute.ulValueLen : 0)));
  }
}

Module& Module::Instance() {
  static Module instance;
  return instance;
}

CK_RV Module::Serve(Call call, const std::function<void(Token&)>& work,
                    const std::function<void(Token&)>& onFailure) {
  const std::scoped_lock lock(mutex_);
  call.result = Attempt(call.function, work);
  if (EndsOperation(call.result)) onFailure(token_);
  return calls_.emplace_back(std::move(call)).result;
}

CK_RV Module::Attempt(const std::string& function, const std::function<void(Token&)>& work) {
  try {
    RaiseDueFault(function);
    Demand(token_.initialized || function == "C_Initialize", CKR_CRYPTOKI_NOT_INITIALIZED);
    work(token_);
    return CKR_OK;
  } catch (const Refusal& refusal) {
    return refusal.result;
  } catch (const std::exception&) {
    return CKR_GENERAL_ERROR;
  }
}

void Module::RaiseDueFault(const std::string& function) {
  for (Fault& fault : faults_) {
    if (fault.function != function || fault.times == 0) continue;
    if (fault.after == 0) {
      --fault.times;
      throw Refusal{fault.result};
    }
    --fault.after;
  }
}

CK_RV Module::ListingResult() {
  const std::scoped_lock lock(mutex_);
  try {
    RaiseDueFault("C_GetFunctionList");
    return CKR_OK;
  } catch (const Refusal& refusal) {
    return refusal.result;
  }
}

void Module::Reset() {
  const std::scoped_lock lock(mutex_);
  token_ = Token();
  faults_.clear();
  calls_.clear();
}

void Module::Configure(const Switches& switches) {
  const std::scoped_lock lock(mutex_);
  token_.switches = switches;
}

void Module::Inject(const Fault& fault) {
  const std::scoped_lock lock(mutex_);
  faults_.push_back(fault);
}

void Module::Plant(Attributes object) {
  const std::scoped_lock lock(mutex_);
  object[CKA_TOKEN] = Flag(true);
  token_.objects.emplace(++token_.lastHandle, Object{std::move(object)});
}

Status Module::Inspect() {
  const std::scoped_lock lock(mutex_);
  Status status{token_.initialized, token_.user.has_value(), token_.sessions.size()};
  for (const auto& [handle, session] : token_.sessions) status.activeOperations += session.IsBusy() ? 1 : 0;
  for (const auto& [handle, object] : token_.objects) status.objects.push_back(object.attributes);
  return status;
}

std::vector<Call> Module::TakeCalls() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(calls_, {});
}

}  // namespace softtoken

CK_RV C_GetFunctionList(CK_FUNCTION_LIST** functionList) {
  static CK_FUNCTION_LIST list = softtoken::MakeFunctionList();
  if (!functionList) return CKR_ARGUMENTS_BAD;
  *functionList = &list;
  return softtoken::Module::Instance().ListingResult();
}

softtoken::Control* GetSoftTokenControl() {
  return &softtoken::Module::Instance();
}
