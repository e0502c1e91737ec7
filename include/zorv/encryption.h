/* Encryption to the holders of certificates: CMS EnvelopedData (RFC 5652) with key transport.
 *
 * An envelope gives secrecy, not integrity. Changed ciphertext decrypts, without error, to changed plaintext
 * (as in every CMS EnvelopedData), and nothing says who made the envelope: sign what must not change.
 *
 * A thread runs one encryption and one decryption at a time, and ends them before it ends itself. Any failure
 * ends the operation, and the receivers have to be added again.
 *
 * Encryption's opening call puts an empty file in the place of its output file, so that must not be the file
 * that is being read; when the operation fails, or is replaced, before its last chunk has succeeded, that file
 * is deleted. Decryption writes its content to a file beside the output file that only you can read and that,
 * where the file system allows, has no name, and puts it in that file's place when the last chunk has
 * succeeded: until then, and after a failure or a kill, the file stays as it was (a missing one is empty).
 *
 * An out buffer is released with FreePtrMemory. When there is no byte to hand out, the buffer and its length
 * are left as they were, so clear them before each call. An update's `data` may be null when `length` is 0.
 */
#ifndef ZORV_ENCRYPTION_H
#define ZORV_ENCRYPTION_H

#include "types.h"

/* ---- Encryption ---- */

/* Adds the holder of a DER certificate to the receivers of the thread's next envelope. The first receiver's
 * key decides the cipher. The certificate is not validated: see GetCertificateChain. */
ZORV_API int AddReceiverCert(const uint8_t* der, uint32_t length);

/* Encrypts `data`, which must not be empty, to the receivers added so far, and ends the operation. */
ZORV_API int EncryptData(const uint8_t* data, uint32_t length, uint8_t** envelope, uint32_t* envelopeLength);

/* Starts a streamed envelope to the receivers added so far. With a null `outputPath` it is handed out by
 * EncodeMessageUpdateReturnData. Only a token has a use for the PIN. */
ZORV_API int InitEncodeMessage(const wchar_t* outputPath);
ZORV_API int InitEncodeMessageWithPin(const wchar_t* outputPath, const wchar_t* pin);

/* Encrypts the next chunk; the `last` one ends the operation. Without an output file the result waits for
 * EncodeMessageUpdateReturnData, so the last chunk must go to that call. */
ZORV_API int EncodeMessageUpdate(const uint8_t* data, uint32_t length, bool last);

/* The same, and hands out what has been produced and has not gone to a file. */
ZORV_API int EncodeMessageUpdateReturnData(const uint8_t* data, uint32_t length, bool last, uint8_t** output,
                                           uint32_t* outputLength);

/* Ends the thread's encryption and deletes what it has written. */
ZORV_API void CancelEncryptOperation(void);

/* ---- Decryption ----
 * The key is that of a certificate in the store "MY" that a recipient names by issuer and serial number, and
 * whose private key opens the message. Every such certificate that has a private key is tried, in the
 * recipients' order, also when several share an issuer and serial number. The key is searched for once, when
 * the recipients have arrived. */

/* Decrypts a whole envelope with a key that needs no PIN, and gives the DER certificate of that key. A
 * streamed decryption of the thread is left alone. */
ZORV_API int DecryptData(const uint8_t* envelope, uint32_t length, uint8_t** content, uint32_t* contentLength,
                         uint8_t** cert, uint32_t* certLength);

/* Starts a streamed decryption, in place of any earlier one. With a null `outputPath` the content is handed
 * out by DecodeMessageUpdateReturnData. */
ZORV_API int InitDecodeMessage(const wchar_t* outputPath);
ZORV_API int InitDecodeMessageWithPin(const wchar_t* outputPath, const wchar_t* pin);

/* Takes the next chunk, cut anywhere. That there is no key, or that the envelope is cut short, is reported
 * with the `last` chunk. After that one, end the operation with GetDecodedCert. */
ZORV_API int DecodeMessageUpdate(const uint8_t* data, uint32_t length, bool last);

/* The same, and hands out the content that has not gone to a file; it is known to be whole only once the last
 * chunk has succeeded. Fails unless the key is found by the end of this chunk, so the first one must hold the
 * list of recipients. */
ZORV_API int DecodeMessageUpdateReturnData(const uint8_t* data, uint32_t length, bool last, uint8_t** output,
                                           uint32_t* outputLength);

/* Gives the DER certificate whose key decrypted, and ends the operation whatever the result. Before the last
 * chunk, a result of 1 does not say that the content is whole. */
ZORV_API int GetDecodedCert(uint8_t** cert, uint32_t* certLength);

/* Ends the thread's decryption and deletes its output file, also one that is already complete. */
ZORV_API void CancelDecryptOperation(void);

#endif
