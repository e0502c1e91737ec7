#include "runtime/ExportGuard.h"

#include "runtime/errors/LastError.h"

namespace {

void RecordCaughtFailure(const char* name, int line, Error generic) {
  try {
    throw;
  } catch (const SE_Exception& explained) {
    ErrorRouting::SetSEHError(name, line, explained);
  } catch (...) {
    ErrorRouting::SetSystemError(name, line, myGetLastError());
  }
  if (generic != Error::None) ErrorRouting::AddErrorInfo(name, line, generic);
}

}  // namespace

namespace detail {

void EnterExport(const char* name) {
  LoggerRouting::AddTraceMessage(name, fun_start);
  ErrorRouting::InitZorvTreskError();
}

void LeaveExport(const char* name, const ExportProtocol& protocol, int result) noexcept {
  const bool failed = protocol.failureResultKeepsRecord && result == protocol.failureResult;
  if (!protocol.keepsRecord && !failed) ErrorRouting::DeleteZorvTreskError();
  LoggerRouting::AddTraceMessage(name, fun_end);
  LoggerRouting::FreeLogger();
}

void FailExport(const char* name, int line, const ExportProtocol& protocol) noexcept {
  try {
    RecordCaughtFailure(name, line, protocol.failure);
  } catch (const std::bad_alloc&) {
    // The result still says that the call failed.
  }
  if (protocol.abandon) protocol.abandon();
  LoggerRouting::FreeLogger();
}

}  // namespace detail
