/* Making CMS signatures (RFC 5652), adding signers to them, and attaching content to detached ones.
 *
 * A signer is named by the DER of a certificate; its private key is looked for on the calling thread's back
 * end. No function here validates a certificate, or checks the signatures that a message already has.
 * A signer index is a position in a message's signerInfos, which are always written in DER order. */
#ifndef ZORV_SIGNING_H
#define ZORV_SIGNING_H

#include "types.h"

/* The flag word of the signing functions. Other bits are ignored. */
enum {
  /* A new message has no content. When co-signing or counter-signing: the existing message has none. */
  ZORV_SIGN_DETACHED = 0x1,
  /* No signingTime attribute. Also makes a streamed signature detached, and has a counter-signature upgraded
   * by CounterSigned. */
  ZORV_SIGN_NO_SIGNING_TIME = 0x2,
  ZORV_SIGN_COUNTER_SIGN = 0x4,
  ZORV_SIGN_CO_SIGN = 0x8,
  /* SignData puts the content into the message. */
  ZORV_SIGN_IN_MEMORY = 0x20,
  /* The signer's certificate is not put into the message. */
  ZORV_SIGN_NO_CERTIFICATE = 0x80,
  /* No message, only SEQUENCE { algorithm OBJECT IDENTIFIER, signature OCTET STRING } over the digest. */
  ZORV_SIGN_BARE = 0x100,
  /* A new message is upgraded to CAdES-X Long Type 1, or else to CAdES-T. The time-stamp service is the one
   * in the environment variable ZORV_TSP_URL, with "/tsp/tsp.srf" appended when it has no path; without the
   * variable the call fails before anything is written or sent. */
  ZORV_SIGN_X_LONG = 0x200,
  ZORV_SIGN_TIME_STAMP = 0x400
};

/* ---- Signing in one call ----
 * `comment` and `pin` may be null. ZORV_SIGN_CO_SIGN and ZORV_SIGN_COUNTER_SIGN are refused. Release the
 * result with FreePtrMemory. */

/* Signs `data`, which must not be empty. The result is detached unless the flags have ZORV_SIGN_IN_MEMORY
 * and not ZORV_SIGN_DETACHED. */
ZORV_API int SignData(const uint8_t* data, uint32_t dataLen, const uint8_t* certDer, uint32_t certLen,
                      const wchar_t* pin, const wchar_t* comment, uint32_t flags, uint8_t** out,
                      uint32_t* outLen);

/* Makes a detached signature from the digest of the content. The digest must be of the key's own hash
 * algorithm; only its length can be checked. A key with a PIN must be cached and unlocked already. */
ZORV_API int SignHash(const uint8_t* hash, uint32_t hashLen, const uint8_t* certDer, uint32_t certLen,
                      uint32_t flags, const wchar_t* comment, uint8_t** out, uint32_t* outLen);

/* ---- Streamed signing ----
 * InitCreateEds, then an update for each chunk; a new signature is complete with the chunk marked last.
 * A thread has one such operation, and any failure ends it. */

/* Starts an operation, replacing one that the thread has open. A new signature is written to
 * `outputFileName` as it grows, in BER with indefinite lengths; an empty file takes that name at once, so it
 * must not be the document. With a null name CryptMessageUpdateReturnData gives the bytes instead.
 * ZORV_SIGN_IN_MEMORY and ZORV_SIGN_BARE are refused for a new signature. When co-signing or counter-signing,
 * the file receives the content of an attached message. */
ZORV_API int InitCreateEds(const uint8_t* certDer, uint32_t certLen, const wchar_t* outputFileName,
                           const wchar_t* comment, uint32_t flags);

/* The same for a key with a PIN. A wrong PIN may show only when the signature is made. */
ZORV_API int InitCreateEdsWithPin(const uint8_t* certDer, uint32_t certLen, const wchar_t* outputFileName,
                                  const wchar_t* comment, uint32_t flags, const wchar_t* pin);

/* Takes the next chunk, which may be empty. A failure leaves the output file as far as it was written. */
ZORV_API int CryptMessageUpdate(const uint8_t* data, uint32_t len, bool last);

/* The same, and gives the part of a new signature that no earlier call gave; release it with FreePtrMemory.
 * When there is none, as with an output file, `out` and `outLen` are left as they are. */
ZORV_API int CryptMessageUpdateReturnData(const uint8_t* data, uint32_t len, bool last, uint8_t** out,
                                          uint32_t* outLen);

/* Ends the thread's operation, and deletes the output file of a new signature. */
ZORV_API void CancelCreateEdsOperation(void);

/* ---- Co-signing and counter-signing ----
 * InitCreateEds with ZORV_SIGN_CO_SIGN or ZORV_SIGN_COUNTER_SIGN; CryptMessageUpdate with the existing
 * message and then, if that is detached, with its content in chunks of their own; AddSigned or CounterSigned,
 * which end the operation whatever their result.
 *
 * The result is always DETACHED: InitMsgConvertContext puts the content back. Release it with FreePtrMemory.
 * A message with an archive time stamp is refused. */

/* Adds a signer over the content. `newIndex` receives its index, which need not be the last. */
ZORV_API int AddSigned(uint8_t** out, uint32_t* outLen, uint32_t* newIndex);

/* Co-signs an attached message in one call; the flags must have ZORV_SIGN_CO_SIGN. */
ZORV_API int AddSignToSignData(const uint8_t* message, uint32_t messageLen, const uint8_t* certDer,
                               uint32_t certLen, const wchar_t* comment, uint32_t flags, uint8_t** out,
                               uint32_t* outLen, uint32_t* newIndex);

/* Signs the signature value of the signer at `index`. With ZORV_SIGN_NO_SIGNING_TIME the counter-signature is
 * upgraded through the time-stamp service at `serviceAddress`: to CAdES-X Long Type 1 when `fullAdvanced`,
 * otherwise to CAdES-T. Without that flag the two arguments are not used, and the address may be null. */
ZORV_API int CounterSigned(uint32_t index, bool fullAdvanced, const wchar_t* serviceAddress, uint8_t** out,
                           uint32_t* outLen);

/* ---- Co-signing with a key that is elsewhere ---- */

/* Reads a binary signature file and gives the digest that the owner of `certDer` is to sign, as with
 * SignHash; release it with FreePtrMemory. When `detached`, the signature is read whole, so it must be a
 * regular file under 2 GiB, and `dataFileName` is the content and is only read.
 * Otherwise it is a scratch file, which is overwritten with the content and deleted when the operation ends.
 * Replaces an operation that the thread has open. */
ZORV_API int InitAddSignByHash(const wchar_t* signatureFileName, bool detached, const wchar_t* dataFileName,
                               const uint8_t* certDer, uint32_t certLen, uint8_t** hash, uint32_t* hashLen);

/* Adds the first signer of `signerCms`, which must name that certificate and verify over that digest, and
 * writes the message, attached if it came so. The output appears whole or not at all; it may be the signature
 * file, but not the data file. Attached content is read again from the scratch file: when that no longer has
 * the digest, the call fails, writes nothing and leaves the scratch file in place. Ends the operation
 * whatever the result. */
ZORV_API int AddSignByHashJoinComponents(const uint8_t* signerCms, uint32_t signerCmsLen,
                                         const wchar_t* outputFileName);

/* ---- From a detached signature to an attached one ----
 * InitMsgConvertContext, MsgConvertUpdate for each chunk of the content with the final one marked last, then
 * MsgConvertFinish. Nothing checks that the content is the one that was signed. A failed update ends the
 * operation. */

/* Starts a conversion of a binary signature, replacing one that the thread has open. The output is as for
 * InitCreateEds. */
ZORV_API int InitMsgConvertContext(const wchar_t* outputFileName, const uint8_t* signature,
                                   uint32_t signatureLen);

/* Takes the next chunk, which may be empty. */
ZORV_API int MsgConvertUpdate(const uint8_t* data, uint32_t len, bool last);

/* The same, and gives output as CryptMessageUpdateReturnData does. The last chunk also finishes the
 * conversion: MsgConvertFinish does not follow. */
ZORV_API int MsgConvertUpdateReturnData(const uint8_t* data, uint32_t len, bool last, uint8_t** out,
                                        uint32_t* outLen);

/* Writes the signers and ends the conversion. Fails before the last chunk; a failure leaves it open. */
ZORV_API int MsgConvertFinish(void);

#endif
