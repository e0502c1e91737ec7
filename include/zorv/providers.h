/* Cryptographic providers, key containers, the signing-context cache and streamed hashing.
 *
 * Key operations run on the calling thread's back end: the built-in providers, or the token once the
 * thread has opened a token session. */
#ifndef ZORV_PROVIDERS_H
#define ZORV_PROVIDERS_H

#include "types.h"

/* ---- Keys and containers ---- */

/* Values of KeyParam.keySpec. Both kinds of key sign; only an exchange key decrypts. */
enum { ZORV_KEY_EXCHANGE = 1, ZORV_KEY_SIGNATURE = 2 };

/* A request for a key pair. The caller owns the texts. */
typedef struct KeyParam {
  const wchar_t* provName;      /* a name from GetCryptoProvNames; not used with a token */
  const wchar_t* keyGenSection; /* a key-generation section of pkcs11config.ini; tokens only */
  const wchar_t* containerName; /* for a new key, null or empty lets the library choose one */
  const wchar_t* pin;           /* may be null; on a new container it becomes the container's PIN */
  uint32_t keySpec;             /* ZORV_KEY_EXCHANGE or ZORV_KEY_SIGNATURE */
  uint32_t genKeyFlags;         /* the upper 16 bits are the key length in bits; 0 is the default */
  bool createNew;               /* true: a new key in a new container; false: an existing container */
} KeyParam;

/* Names a key container. The caller owns the texts; each function says which of them may be null. */
typedef struct DeviceInfo {
  const wchar_t* provName;
  const wchar_t* containerName;
  const wchar_t* pin;
} DeviceInfo;

/* ---- Provider information ---- */

/* Values of CPAlgInfo.kind. */
enum {
  ZORV_ALG_OTHER = 0,
  ZORV_ALG_SIGNATURE = 1,
  ZORV_ALG_ENCRYPTION = 2,
  ZORV_ALG_HASH = 3,
  ZORV_ALG_KEY_EXCHANGE = 4,
  ZORV_ALG_KEY_GENERATION = 5 /* tokens only */
};

/* One algorithm of a provider or token. */
typedef struct CPAlgInfo {
  const char* oid;     /* null when it has none; valid while the library is loaded, never released */
  uint32_t algId;      /* the provider's identifier, or the PKCS#11 mechanism */
  uint32_t kind;       /* ZORV_ALG_... */
  uint32_t defaultLen; /* key lengths, in bits */
  uint32_t minLen;
  uint32_t maxLen;
  char* name;
  char* longName;
} CPAlgInfo;

/* What a provider or token offers. Release it with FreeCryptoProvParam. */
typedef struct CryptoProvParam {
  int32_t provType; /* -1 when no provider has the name; 75 for a token */
  uint32_t containerCount;
  wchar_t** containers;
  uint32_t algCount;
  CPAlgInfo** algs;
} CryptoProvParam;

/* Lists the built-in providers. Returns the number of names, or -1 on failure. Release the list with
 * FreeCryptoProvNames. */
ZORV_API int32_t GetCryptoProvNames(wchar_t*** names);

/* Releases the list and clears the pointer; `count` is what GetCryptoProvNames returned. */
ZORV_API void FreeCryptoProvNames(wchar_t*** names, int32_t count);

/* Describes the provider of that name or, in a token session, the token, whatever the name. A result of 1
 * does not say that the provider exists: an unknown name gives provType -1 and empty lists. */
ZORV_API int GetCryptoProvParam(const wchar_t* provName, CryptoProvParam** param);

/* Releases the record and clears the pointer. */
ZORV_API void FreeCryptoProvParam(CryptoProvParam** param);

/* Restricts hashing, verification and the search for signing keys to the named providers, for the whole
 * process. Names are compared exactly, and null entries name nothing. A null list or a count of 0 lifts the
 * restriction. A key that a thread has already cached stays usable. */
ZORV_API void SetTrustedCSP(const wchar_t* const* names, uint32_t count);

/* ---- The signing-context cache ---- */

/* Opens the key of a certificate once for the calling thread, so that later signatures skip the search for
 * it. A result of 1 does not say that the key is unlocked: a container with a PIN still needs it with the
 * first signature, and then stays unlocked until the cache ends. Whatever the thread had cached before is
 * released, also on failure. Call EndCachingContainer before the thread ends. */
ZORV_API int StartCachingContainerByCert(const uint8_t* certDer, int32_t certLen);

/* The same, and gives the key's hash algorithm and public-key algorithm. Release both texts with
 * FreePtrMemory. */
ZORV_API int StartCachingContainerByCertCVK(const uint8_t* certDer, int32_t certLen, char** hashOid,
                                            char** keyOid);

/* Releases the calling thread's cached key. Fails when there is none. */
ZORV_API int EndCachingContainer(void);

/* ---- Streamed hashing ----
 * InitHashFile, any number of UpdateHashFile, then GetResultHashFile, all on one thread and one back end.
 * Any failure ends the stream. */

/* Starts a hash, replacing one that the thread has open. A signature algorithm stands for its hash. */
ZORV_API int InitHashFile(const char* hashOid);

/* Adds the next piece, which must not be empty. */
ZORV_API int UpdateHashFile(const uint8_t* data, uint32_t length);

/* Ends the stream and gives the digest. Release it with FreePtrMemory. */
ZORV_API int GetResultHashFile(uint8_t** digest, uint32_t* length);

#endif
