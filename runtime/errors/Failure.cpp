#include "runtime/errors/Failure.h"

#include "runtime/errors/FunctionName.h"

void RecordError(Error code, std::source_location where) {
  if (code == Error::None) return;
  ErrorRouting::AddErrorInfo(BareFunctionName(where.function_name()), static_cast<int>(where.line()), code);
}

void Fail(Error code, std::source_location where) {
  RecordError(code, where);
  throw Failure();
}
