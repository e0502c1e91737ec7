/* Verifying signed messages (CMS SignedData, RFC 5652), and looking into them.
 *
 * In one call:  VerifySignData, the result accessors, VerifyEdsFreeResource.
 * Streamed:     InitVerifyEds, CryptMsgVerifyUpdate for each chunk, VerifyEdsSignature, the result accessors,
 *               VerifyEdsFreeResource.
 *
 * A thread has one verification at a time; starting another releases it, and so does any failure of the calls
 * that start, feed or end it.
 *
 * A result of 1 from these calls says only that the message could be examined. A signer is good when
 * GetVerifyEdsResult gives BOTH signatureValid and certificateValid. A message is signed only if it has such
 * a result with isCounterSign false: a message may have no signers, and a counter-signer vouches for another
 * signature value, not for the content. */
#ifndef ZORV_VERIFICATION_H
#define ZORV_VERIFICATION_H

#include "chains.h"
#include "crl.h"
#include "types.h"

/* One signer or counter-signer. The caller provides it zero-filled, and releases the three pointers with
 * FreePtrMemory; a pointer for which there is nothing is left alone. */
typedef struct SignInfo {
  uint32_t
      index; /* position among the message's signers; for a counter-signer, that of the signer below it */
  bool isCounterSign;
  bool signatureValid; /* false also when the signer's certificate or its issuer's was not found, and for an
                          algorithm that is not checked, in the signature or in the certificate's (the
                          record then holds 1007, or 10008 for a digest) */
  bool isAdvanced;     /* carries all attributes of CAdES-X Long Type 1 */
  bool certificateValid;
  bool timeFromTimeStamp; /* `time` comes from a time stamp that passed its checks */
  wchar_t* comment;
  FILETIME time; /* otherwise the signer's own claim, or 0 */
  uint8_t* signerCert;
  uint32_t signerCertLen;
  uint8_t* signatureValue;
  uint32_t signatureValueLen;
} SignInfo;

/* A signer's time stamps by slot: 0 the signature time stamp, 1 the ES-C time stamp, from 2 on the archive
 * time stamps in stored order. An absent stamp leaves its slot null. Released by FreeSignTspInfo. */
typedef struct SignTspInfo {
  uint32_t count;
  struct TspInfoStruct** items;
} SignTspInfo;

/* The revocation proofs at hand for one certificate. Released by FreeCertProofInfo. */
typedef struct CertProofInfo {
  uint8_t* serial;
  uint32_t serialLen;
  CRLInfo* crl;          /* or null */
  struct OCSPInfo* ocsp; /* or null */
} CertProofInfo;

typedef struct SignAttrItem {
  const wchar_t* oid; /* the caller's own argument */
  uint32_t length;
  uint8_t* value; /* the encoding of the attribute's first value */
} SignAttrItem;

/* The caller releases each value, each item and the array with FreePtrMemory. */
typedef struct SignAttrList {
  uint32_t count;
  SignAttrItem** items; /* null when count is 0 */
} SignAttrList;

/* ---- Verifying ---- */

/* Verifies a binary message; `content` is read only when `detached`. *count is the number of results.
 * Attached content is kept for GetDataFromEds. Bytes after the end of the message are ignored. */
ZORV_API int VerifySignData(const uint8_t* signature, uint32_t signatureLength, bool detached,
                            const uint8_t* content, uint32_t contentLength, uint32_t* count);

/* Starts a streamed verification. With `extractContent`, attached content goes to `outputFile`, which appears
 * once the message is complete, or is kept in memory when that is null; for a detached message `outputFile`
 * names the content file. Either way that file is then where archive time stamps find the content, as if
 * named with SetFileNameForATSVerify. Without `extractContent`, `outputFile` is ignored. Content is delivered
 * before it is verified. */
ZORV_API int InitVerifyEds(bool extractContent, const wchar_t* outputFile, bool detached);

/* Feeds a chunk of any size. A detached signature comes first, and its content begins with a new chunk: the
 * chunk that completes the signature must end with it. Set `last` on the chunk that ends the message, and on
 * the one that ends detached content. */
ZORV_API int CryptMsgVerifyUpdate(const uint8_t* chunk, uint32_t length, bool last);

/* The same, and hands out the content kept in memory so far; without any, the outputs are left alone. */
ZORV_API int CryptMsgVerifyUpdateReturnData(const uint8_t* chunk, uint32_t length, bool last,
                                            uint8_t** content, uint32_t* contentLength);

/* Hands out the content kept in memory so far. Without any, the result is 0 and there is no error code. */
ZORV_API int GetDataFromEds(uint8_t** content, uint32_t* contentLength);

/* Archive time stamps cover the content, which is read again from a file to check them. Between InitVerifyEds
 * and VerifyEdsSignature, name the content file (`isDataFile`) or the file of an attached message. The name
 * is copied. VerifySignData cannot check archive stamps: a name given after it is not used. */
ZORV_API void SetFileNameForATSVerify(const wchar_t* name, bool isDataFile);

/* Checks every signature value; *count is the number of results. Fails for a message that is incomplete or
 * has counter-signatures more than 32 deep. No chunk may follow. */
ZORV_API int VerifyEdsSignature(uint32_t* count);

/* Both end the thread's verification; only the second complains when there is none. */
ZORV_API void VerifyEdsFreeResource(void);
ZORV_API void CancelVerifyEdsOperation(void);

/* ---- Results ----
 * `n` runs from 0 to count - 1, and counter-signers come BEFORE the signer that they hang on. When there is
 * no such result, no output is written. */

/* Judges the signer's certificate, anew on each call: an advanced signature by the proofs it carries, any
 * other at the present time, by OCSP or else by CRLs: those of the "CA" store and of the message's crls
 * field, the newest deciding and never an older one of its series, even when the newest has expired (7046);
 * or else one downloaded. Intermediate certificates must be in the "CA" store or at a caIssuers address.
 * The reasons of a negative verdict stay for GetZorvErrorInfo. A time stamp or proof among the unsigned
 * attributes that does not decode is one that failed (codes 11000 and 14001), and so are all the unsigned
 * attributes of a signer when they do not decode as attributes that each have a value: none of them is read
 * then, counter-signatures included. A counter-signature that is no SignerInfo gets a result of its own
 * that is not valid (14001). None of this hinders the check of a signature value, nor touches the other
 * signers. */
ZORV_API void GetVerifyEdsResult(uint32_t n, SignInfo* info);

/* The same, and the time after which the signature can no longer be verified, or 0. */
ZORV_API void GetVerifyEdsResultAndDeathTime(uint32_t n, SignInfo* info, FILETIME* deathTime);

/* The chain behind the last verdict; without one, a chain built now and checked against CRLs. */
ZORV_API void GetSignerCertChain(uint32_t n, CertificateChain** chain);

/* *info is null for a signer without time stamps. That a stamp belongs to this signature is checked by
 * GetVerifyEdsResult, not here. */
ZORV_API int GetSignatureTspInfo(uint32_t n, SignTspInfo** info);
ZORV_API void FreeSignTspInfo(SignTspInfo** info);

/* The proofs for a DER certificate that the last online verdict used or, without one, that the signature
 * carries; the latter are not checked here. Finding none is a success. */
ZORV_API int GetCertProofInfo(const uint8_t* cert, uint32_t certLength, uint32_t n, CertProofInfo** info);

/* The same from the time stamp in `slot` (see SignTspInfo). Once the certificate has been read, *info is set
 * and must be released, also when the call fails. */
ZORV_API int GetTspCertProofInfo(const uint8_t* cert, uint32_t certLength, uint32_t n, uint32_t slot,
                                 CertProofInfo** info);
ZORV_API void FreeCertProofInfo(CertProofInfo** info);

/* GetCertificateChain with the CRL check, for any DER certificate, with the certificate values of result `n`
 * as further issuers. */
ZORV_API int GetCertificateChainWithAdvancedData(const uint8_t* der, int length, FILETIME time, int n,
                                                 CertificateChain** chain);

/* The same without the CRL check, and with the certificate values inside the time stamp in `slot`. */
ZORV_API int GetTSPCertificateChainWithAdvancedData(const uint8_t* der, int length, FILETIME time, int n,
                                                    uint32_t slot, CertificateChain** chain);

/* ---- Looking into messages ----
 * These need no verification and check no signature. */

enum { ZORV_FILE_OTHER = 0, ZORV_FILE_SIGNED = 2, ZORV_FILE_ENVELOPED = 3 };

/* The kind of a message, which may be cut short. Data is binary or plain Base64; a file may also be PEM.
 * IsDataSigned gives 1 or -1; GetEncodedFileType a ZORV_FILE_ value, or -1 on failure. */
ZORV_API int IsDataSigned(const uint8_t* data, uint32_t length);
ZORV_API int IsSignDetached(const uint8_t* data, uint32_t length, bool* detached);
ZORV_API int IsSignDetachedByFileName(const wchar_t* fileName, bool* detached);
ZORV_API int GetEncodedFileType(const wchar_t* fileName);

/* The content of a complete attached message, in the same forms. A failure leaves `outputFile` as it was; it
 * must not be the signature file. */
ZORV_API int GetDataFromSignData(const uint8_t* data, uint32_t length, uint8_t** content,
                                 uint32_t* contentLength);
ZORV_API int GetDataFromSignFile(const wchar_t* signatureFile, const wchar_t* outputFile);

/* Lists the unsigned attributes of one type of a signer in a binary message. A signer without any unsigned
 * attributes gives an empty list; one with only others is a failure. */
ZORV_API int GetAttrFromSign(const uint8_t* message, uint32_t length, const wchar_t* oid,
                             uint32_t signerIndex, SignAttrList* list);

/* Gives the message with one more unsigned attribute, whose `value` is one complete encoded element;
 * `replaceExisting` first removes those of its type. The result is DER, which may reorder the signers. The
 * type `oid` is ASCII digits and dots, with blanks at either end ignored: any other character, a look-alike
 * digit such as U+FF14 included, fails the call with 14002 alone. */
ZORV_API int AddAttrToSign(const uint8_t* message, uint32_t length, uint32_t signerIndex,
                           bool replaceExisting, uint8_t** result, uint32_t* resultLength, const wchar_t* oid,
                           uint32_t valueLength, const uint8_t* value);

#endif
