/* Errors, memory and the network. */
#ifndef ZORV_RUNTIME_H
#define ZORV_RUNTIME_H

#include "types.h"

/* Why the calling thread's last call failed, or gave a negative verdict. Release `codes` and
 * `systemErrorText` with FreePtrMemory. */
typedef struct ZorvErrorInfo {
  int32_t systemError;      /* always 0 on Linux */
  wchar_t* systemErrorText; /* never set on Linux */
  uint32_t* codes;          /* newest first: the call's own code, then its causes */
  uint32_t count;
} ZorvErrorInfo;

/* Moves the calling thread's error record into `info`, which the caller has filled with zeros. When there
 * is no record, `info` stays as it is; so does it on a second call. A call that fails leaves a record, and so
 * does one that returns 1 with a negative verdict, with its reasons. Take it before the thread ends: a
 * record left behind then is never released. */
ZORV_API void GetZorvErrorInfo(ZorvErrorInfo* info);

/* The Russian message of an error code. The text is static: do not release it. */
ZORV_API const wchar_t* GetZorvTreskErrorString(uint32_t code);

/* Releases a buffer that the library handed out. Null is ignored; the error record is left alone. */
ZORV_API void FreePtrMemory(void* buffer);

/* Sends one http or https request: a POST of `body` when `post` is not 0, otherwise a GET. `body` must not
 * be null even then. Succeeds only on the status 200; redirects are not followed, and a transfer is given
 * up after 60 seconds without progress or past 512 MiB. Release `*answer` with FreePtrMemory. */
ZORV_API int SendHttpRequest(int post, const wchar_t* url, const uint8_t* body, uint32_t bodySize,
                             uint8_t** answer, uint32_t* answerSize);

/* Sends the later requests of all threads, with these credentials, through the proxy that the environment
 * variable HTTP_PROXY names now. Null counts as empty, and two empty texts switch the proxy off again.
 * Without this call no proxy is used, whatever the environment holds. libcurl reads "%" and two hexadecimal
 * digits in either text as an escape, so such credentials do not reach the proxy as they are. */
ZORV_API void SetProxyNameAndPassword(const wchar_t* user, const wchar_t* password);

/* Does nothing and returns 0: the file is not deleted. */
ZORV_API int SecureDeleteFile(const wchar_t* path);

#endif
