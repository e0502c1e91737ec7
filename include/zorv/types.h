/* Types that every part of the interface shares. */
#ifndef ZORV_TYPES_H
#define ZORV_TYPES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* Marks what the shared object exports. */
#ifdef __cplusplus
#define ZORV_API extern "C"
#else
#define ZORV_API extern
#endif

/* An instant: 100-nanosecond ticks since 1601-01-01 00:00:00 UTC. */
typedef struct FILETIME {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
} FILETIME;

/* An instant as a UTC calendar date. */
typedef struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;     /* 1-12 */
  uint16_t wDayOfWeek; /* 0 is Sunday */
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
} SYSTEMTIME;

/* A certificate and the PIN of its private key; the caller owns both. Every call that takes a PIN, here or
 * elsewhere, fails with 1006 when the PIN holds an unpaired surrogate or a value above U+10FFFF, and makes no
 * key, container or output file: converted, such a PIN would lose units and open another key, or none. */
typedef struct CertBlob {
  const uint8_t* certDer;
  uint32_t certLen;
  const wchar_t* pin; /* may be null */
} CertBlob;

#endif
