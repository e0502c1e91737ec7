// Providers and their key containers.
#pragma once

#include "platform/csp/api/Types.h"

inline constexpr uint32_t PROV_DSS_DH = 13;
inline constexpr uint32_t PROV_RSA_AES = 24;
inline constexpr uint32_t PROV_GOST_2001 = 75;

/// The provider at `index`, from 0: its type, and its name with the terminating zero.
bool CryptEnumProvidersA(uint32_t index, uint32_t* type, char* name, uint32_t* size);

inline constexpr uint32_t CRYPT_NEWKEYSET = 0x8;
inline constexpr uint32_t CRYPT_DELETEKEYSET = 0x10;
inline constexpr uint32_t CRYPT_SILENT = 0x40;
inline constexpr uint32_t CRYPT_VERIFYCONTEXT = 0xF0000000;

/// Opens an existing container of the provider with this name and type, or by `flags`:
/// - CRYPT_VERIFYCONTEXT: opens no container and touches no disk;
/// - CRYPT_NEWKEYSET: creates the container, and fails when it exists;
/// - CRYPT_DELETEKEYSET: deletes it, and hands out no handle.
/// Any text that is not empty can name a container; there is no default container.
bool CryptAcquireContextW(HCRYPTPROV* provider, const wchar_t* container, const wchar_t* providerName,
                          uint32_t type, uint32_t flags);

/// Handles are counted: each added reference needs a release of its own.
void CryptContextAddRef(HCRYPTPROV provider);
void CryptReleaseContext(HCRYPTPROV provider);

inline constexpr uint32_t PP_ENUMALGS = 1;  ///< a PROV_ENUMALGS per call
inline constexpr uint32_t PP_ENUMCONTAINERS =
    2;                                          ///< a name per call; without a buffer, the longest one's size
inline constexpr uint32_t PP_NAME = 4;          ///< text
inline constexpr uint32_t PP_CONTAINER = 6;     ///< text
inline constexpr uint32_t PP_PROVTYPE = 16;     ///< a uint32_t
inline constexpr uint32_t PP_ENUMALGS_EX = 22;  ///< a PROV_ENUMALGS_EX per call
inline constexpr uint32_t PP_SIGNATURE_PIN = 33;

inline constexpr uint32_t CRYPT_FIRST = 1;
inline constexpr uint32_t CRYPT_NEXT = 2;

/// The lengths of names count the terminating zero.
struct PROV_ENUMALGS {
  ALG_ID aiAlgid;
  uint32_t dwBitLen;
  uint32_t dwNameLen;
  char szName[20];
};

struct PROV_ENUMALGS_EX {
  ALG_ID aiAlgid;
  uint32_t dwDefaultLen;
  uint32_t dwMinLen;
  uint32_t dwMaxLen;
  uint32_t dwNameLen;
  char szName[20];
  uint32_t dwLongNameLen;
  char szLongName[40];
};

/// Text comes with its terminating zero. An enumeration starts over with CRYPT_FIRST, goes on with any other
/// flags and fails at its end. The size query of PP_ENUMCONTAINERS succeeds also when there is no container,
/// and its answer holds for every name until the next size query.
bool CryptGetProvParam(HCRYPTPROV provider, uint32_t param, void* data, uint32_t* size, uint32_t flags = 0);

/// PP_SIGNATURE_PIN, as UTF-8 without a terminating zero. On a container without a key this defines the PIN
/// of the key to come (empty: none). Otherwise it unlocks the handle for good, or fails when the PIN is
/// wrong. A key without a PIN accepts any. Repeating the right PIN on a handle costs nothing.
bool CryptSetProvParam(HCRYPTPROV provider, uint32_t param, ByteView value);
