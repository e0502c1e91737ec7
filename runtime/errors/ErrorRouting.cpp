#include "runtime/errors/ErrorRouting.h"

#include <algorithm>

#include "runtime/CallerMemory.h"
#include "runtime/ThreadSlot.h"
#include "runtime/errors/LastError.h"
#include "runtime/errors/ZorvTreskError.h"
#include "runtime/log/LoggerRouting.h"

namespace {

using RecordSlot = ThreadSlot<ZorvTreskErrorClass, tlsZorvTreskErrorClassIndex>;

ZorvTreskErrorClass& ThreadRecord() {
  auto* record = RecordSlot::Get();
  return record ? *record : RecordSlot::Put(std::make_unique<ZorvTreskErrorClass>());
}

}  // namespace

void ErrorRouting::InitZorvTreskError() {
  const AutoLogger trace(__func__);
  DeleteZorvTreskError();
  ThreadRecord();
}

void ErrorRouting::DeleteZorvTreskError() {
  const AutoLogger trace(__func__);
  RecordSlot::Clear();
}

void ErrorRouting::AddErrorInfo(std::string_view function, int line, Error code) {
  const AutoLogger trace(__func__);
  const uint32_t lastError = myGetLastError();
  ThreadRecord().AddZorvTreskErrorCode(function, line, code);
  mySetLastError(lastError);
}

void ErrorRouting::SetSystemError(std::string_view, int, uint32_t systemCode) {
  const AutoLogger trace(__func__);
  ThreadRecord().SetSystemError(systemCode);
}

void ErrorRouting::SetSEHError(std::string_view, int, SE_Exception) {
  const AutoLogger trace(__func__);
  ThreadRecord();
}

const wchar_t* ErrorRouting::GetTreskErrorInfo(Error code) {
  return ZorvTreskErrorClass::GetTreskErrorInfo(static_cast<uint32_t>(code));
}

ErrorCodes ErrorRouting::PeekCodes() {
  const auto* record = RecordSlot::Get();
  return record ? record->GetZorvTreskErrorCode() : ErrorCodes();
}

ErrorCodes ErrorRouting::TakeCodes() {
  ErrorCodes codes = PeekCodes();
  RecordSlot::Clear();
  return codes;
}

std::vector<std::wstring> ErrorRouting::TakeMessages() {
  const ErrorCodes codes = TakeCodes();
  std::vector<std::wstring> messages(codes.size());
  std::transform(codes.rbegin(), codes.rend(), messages.begin(), GetTreskErrorInfo);
  return messages;
}

void ErrorRouting::TakeErrorInfo(ZorvErrorInfo& info) {
  const auto* record = RecordSlot::Get();
  if (!record) return;
  FillArray(info.codes, info.count, record->GetZorvTreskErrorCode(),
            [](Error code) { return static_cast<uint32_t>(code); });
  std::reverse(info.codes, info.codes + info.count);
  info.systemError = static_cast<int32_t>(record->GetSystemErrorCode());
  DeleteZorvTreskError();
}

void ErrorRouting::AppendCodes(const ErrorCodes& codes) {
  if (!codes.empty()) ThreadRecord().Append(codes);
}

IsolatedErrors::IsolatedErrors() : outer_(RecordSlot::Take()) {}

IsolatedErrors::~IsolatedErrors() {
  RecordSlot::Clear();
  // Cannot fail: the slot has held this record before.
  if (outer_) RecordSlot::Put(std::move(outer_));
}

void FreeResourse(ZorvErrorInfo& info) {
  FreeAndClear(info.systemErrorText, info.codes);
  info.count = 0;
}
