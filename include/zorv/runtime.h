/* Errors, memory and the network. */
#ifndef ZORV_RUNTIME_H
#define ZORV_RUNTIME_H

#include "types.h"

/* Why the calling thread's last call failed. Release `codes` and `systemErrorText` with FreePtrMemory. */
typedef struct ZorvErrorInfo {
  int32_t systemError;      /* always 0 on Linux */
  wchar_t* systemErrorText; /* never set on Linux */
  uint32_t* codes;          /* newest first: the call's own code, then its causes */
  uint32_t count;
} ZorvErrorInfo;

/* Moves the calling thread's error record into `info`, which the caller has filled with zeros. When there
 * is no record, `info` stays as it is; so does it on a second call. */
ZORV_API void GetZorvErrorInfo(ZorvErrorInfo* info);

/* The Russian message of an error code. The text is static: do not release it. */
ZORV_API const wchar_t* GetZorvTreskErrorString(uint32_t code);

/* Releases a buffer that the library handed out. Null is ignored; the error record is left alone. */
ZORV_API void FreePtrMemory(void* buffer);

#endif
