#pragma once

#include <cstdint>

/// The library's error codes. ErrorCatalogue.inc gives each its number, name and message.
enum class Error : uint32_t {
  None = 0,
#define ZORV_ERROR(code, name, message) name = (code),
#include "runtime/errors/ErrorCatalogue.inc"
#undef ZORV_ERROR
};
