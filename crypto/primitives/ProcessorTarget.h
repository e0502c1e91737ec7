// Compiling a stretch of a file for a processor extension, under GCC and clang alike. What comes before the
// stretch, headers included, stays compiled for the baseline processor.
#pragma once

#define ZORV_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define ZORV_TARGET_BEGIN(extension) \
  ZORV_PRAGMA(clang attribute push(__attribute__((target(extension))), apply_to = function))
#define ZORV_TARGET_END ZORV_PRAGMA(clang attribute pop)
#else
#define ZORV_TARGET_BEGIN(extension) ZORV_PRAGMA(GCC push_options) ZORV_PRAGMA(GCC target(extension))
#define ZORV_TARGET_END ZORV_PRAGMA(GCC pop_options)
#endif
