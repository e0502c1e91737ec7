/* PKCS #11 tokens.
 *
 * From a successful open until pkcs11CloseSession, the calling thread hashes, signs, verifies, makes keys,
 * encrypts and decrypts on the token. pkcs11config.ini in the data directory says which mechanism serves
 * which algorithm; one that others may have written is not read (see SetLocalStoreFlag). Threads may use
 * different tokens and different modules at once.
 *
 * A module named by a path with a "/" must be a regular file that the rule of the stores trusts (see
 * SetLocalStoreFlag): it, and every folder on its way from HOME down (from "/" down outside HOME), the one
 * that holds each link on the way too, belong to the caller or root, and neither others nor a group with
 * another member may write them. Otherwise, and for a FIFO or a device, the open fails as for a missing
 * module, after the code of the reason (13042 to 13044). The module is loaded by its real path, so that it
 * finds the libraries beside it through $ORIGIN, and is used only when the object loaded is the file that
 * was judged: while a module loaded from that path before is still loaded, another file there fails the
 * open, and so does a real path with a "$". A bare name is searched for by the dynamic loader, which takes
 * an empty entry in LD_LIBRARY_PATH for the working folder: give an absolute path. A module whose
 * C_GetFunctionList fails is not used.
 *
 * A name of a key container that more than one public key, or once logged in more than one private key,
 * carries fails every call that takes it (70055); GetCryptoProvParam lists it once, as any other name. A
 * new container takes no name that a key carries (70057).
 *
 * Whatever the token hashes is hashed as well by a provider of the library that SetTrustedCSP allows, where
 * one knows the algorithm; a digest of the token's that differs fails the call (70056) before anything is
 * signed with it or handed out. Every signature made on a token is checked with the certificate's own key
 * before it is handed out, against that digest or the one that the caller gave, and fails (70054) when the
 * token signed with another key. Where SetTrustedCSP leaves out every provider that knows the algorithm, the
 * token's digests are taken as they come and the token checks the signature itself, with an object made from
 * the certificate's key: that proves that this key signed the digest the token computed, not that the
 * digest is the one of what was signed. A token whose digest is wrong then makes signatures that no one
 * else accepts.
 *
 * A login belongs to the token, so all threads that have it open share it. A call that is given a PIN logs
 * in with it, and fails when the token is logged in already. Every signature ends with a logout, whoever
 * logged in. On a token with its own PIN pad, give the signing calls an empty PIN: a null one means that
 * the caller has logged in. */
#ifndef ZORV_TOKENS_H
#define ZORV_TOKENS_H

#include "types.h"

/* The token's own texts, unconverted and without their trailing blanks. */
typedef struct tokenInfo {
  char* label;
  char* manufacturerID;
  char* model;
  char* serialNumber;
} tokenInfo;

/* Lists the tokens of a module; open sessions are not disturbed. A module without tokens gives 1 and a count
 * of 0, and leaves `*tokens` as it was. Release the list with pkcs11FreeTokenInfos. */
ZORV_API int pkcs11EnumTokens(const wchar_t* modulePath, uint32_t* count, tokenInfo*** tokens);

/* Releases the list and clears the pointer. */
ZORV_API void pkcs11FreeTokenInfos(tokenInfo*** tokens, uint32_t count);

/* Opens the token at this position of pkcs11EnumTokens' list. A session that the thread has is closed first.
 * Should the open then fail, so does every key operation until pkcs11CloseSession: the thread never returns
 * to the built-in providers unasked. */
ZORV_API int pkcs11OpenSession(const wchar_t* modulePath, int slotIndex);

/* The same for the token with exactly this serial number; null or empty opens the first token. */
ZORV_API int pkcs11OpenSessionOnToken(const wchar_t* modulePath, const char* serialNumber);

/* Returns the thread to the built-in providers; streams that it began on the token fail from now on. Call it
 * before the thread ends. No logout is needed first. */
ZORV_API void pkcs11CloseSession(void);

/* Logs in as the user or, with a `userType` of 0, as the security officer. The PIN is sent in Windows-1252
 * when that has all its characters, otherwise in UTF-8; all other calls send UTF-8. A token with its own PIN
 * pad is sent none. A PIN that is not text fails, here and in every call that takes one (see types.h). A
 * result of 1 does not say that the thread has a session: without one, nothing is done.
 */
ZORV_API int pkcs11Login(const wchar_t* pin, int userType);

/* Fails when the token is not logged in. Without a session it does nothing and returns 1. */
ZORV_API int pkcs11Logout(void);

/* The library's own lock, 1 while a thread initialises or finalises a module. An application leaves it alone.
 */
ZORV_API uint8_t session_mutex;

#endif
