/* Data validation and certification: RFC 3029, with a fifth service and validation by hash. The transport is
 * the caller's. An exchange goes
 *
 *   client: CreateDVCSRequest, SignDVCSData
 *   server: VerifyDVCSSignature, GetDVCSRequestInfo, DeleteDVCReqUserInfo, CreateDVCSResponse, SignDVCSData
 *   client: VerifyDVCSSignature, ParseDVCResponse, CheckDVCIntegrity
 *
 * Requests and answers are unsigned DER unless a function says otherwise; every *out is released with
 * FreePtrMemory. No single result of 1 means "valid". A client may rely on an answer when
 *  - VerifyDVCSSignature gave both verdicts, and the signer's certificate is that of a server it trusts;
 *  - CheckDVCIntegrity ties the answer to its request;
 *  - the answer is no error notice and, for the services 2, 3 and 5, has a `dvStatus` of 0. */
#ifndef ZORV_DVCS_H
#define ZORV_DVCS_H

#include "status.h"
#include "timestamps.h"
#include "verification.h"

/* ---- Requests ---- */

enum {
  ZORV_DVCS_CPD = 1,          /* certify possession of data */
  ZORV_DVCS_VSD = 2,          /* validate a signed document */
  ZORV_DVCS_VPKC = 3,         /* validate a certificate */
  ZORV_DVCS_CCPD = 4,         /* certify a claim of possession: only the data's hash is sent */
  ZORV_DVCS_VSD_AUTHORITY = 5 /* as 2, and each signer must be listed in `authorityInfo` */
};

enum {
  ZORV_DVCS_FILE = 1,
  ZORV_DVCS_BUFFER = 2,
  ZORV_DVCS_DETACHED_FILES = 3,  /* a signature and its content; service 2 only */
  ZORV_DVCS_DETACHED_BUFFERS = 4 /* the same; services 2 and 5 only */
};

/* Where the data of a request is. The members that its kind uses must not be null. Signatures may be Base64,
 * certificates also PEM. */
typedef struct DVCSDataInfo {
  int32_t kind;
  const wchar_t* path;   /* the data (kind 1) or signature (3); whatever the kind, sent as the data's name */
  const uint8_t* buffer; /* the data (kind 2) or signature (4) */
  uint32_t bufferLen;
  const wchar_t* contentPath; /* kind 3 */
  const uint8_t* content;     /* kind 4 */
  uint32_t contentLen;
} DVCSDataInfo;

typedef struct DVCSCertItem {
  const char* algorithmOid; /* filled by GetDVCSRequestInfo: of the signature, or for service 3 of the key */
  const uint8_t* certDer;
  uint32_t certLen;
} DVCSCertItem;

/* Describes a request to CreateDVCSRequest, and is what GetDVCSRequestInfo makes of one. Texts may be null.
 */
typedef struct Zorv_DVCSRequestInfo {
  int32_t service;
  DVCSDataInfo* data;
  /* Needed for service 4, and by GetDVCSRequestHashValue. ASCII digits and dots, or CreateDVCSRequest fails
   * with 1006. */
  const char* hashOid;
  /* Services 2 and 5: sends the signature with hashes in place of the content. A file is then streamed. */
  bool byHash;
  /* Service 5: the issuer's name, then "#" and the hexadecimal content octets of each serial number that may
   * sign, as in "CN=Authority, C=RU#01AB#00FF". */
  const wchar_t* authorityInfo;
  const wchar_t* userName;
  const wchar_t* password;      /* travels unencrypted */
  const wchar_t* transactionId; /* reading only: a new request gets a unique one */
  /* Creating: certificates to add to the signature; what is none is skipped. Reading: those of the signers,
   * or the certificates to validate. */
  uint32_t certCount;
  DVCSCertItem** certs;
  uint8_t* dataHash; /* reading only: the imprint that the answer must carry */
  uint32_t dataHashLen;
} Zorv_DVCSRequestInfo;

/* Makes a request. */
ZORV_API int CreateDVCSRequest(const Zorv_DVCSRequestInfo* info, uint8_t** out, uint32_t* outLen);

/* The imprint that an answer to such a request carries when the server hashes with `request->hashOid`. */
ZORV_API int GetDVCSRequestHashValue(const Zorv_DVCSRequestInfo* request, uint8_t** out, uint32_t* outLen);

/* ---- The signature around a request or an answer ---- */

enum { ZORV_DVCS_SIGN_CMS = 1 };

typedef struct DVCSSignParam {
  const wchar_t* eContentTypeOid; /* mandatory; ASCII digits and dots */
  const wchar_t* pin;             /* may be null */
  int32_t signType;               /* ZORV_DVCS_SIGN_CMS */
  bool addTimeStamp;              /* upgrades the signature to CAdES-X Long Type 1 */
  const wchar_t* tspAddress;      /* mandatory with `addTimeStamp` */
} DVCSSignParam;

/* Defaults for the caller to copy. The library does not read them. */
ZORV_API DVCSSignParam DVCSSignInfo_t;

/* Wraps any bytes in an attached SignedData. */
ZORV_API int SignDVCSData(const uint8_t* certDer, uint32_t certLen, const DVCSSignParam* param,
                          const uint8_t* data, uint32_t dataLen, uint8_t** out, uint32_t* outLen);

/* Gives the content of a DER SignedData and describes its first signer, never a counter-signer. A result of 1
 * says only that the message could be checked: the verdict is `info->signatureValid` together with
 * `info->certificateValid`, and GetZorvErrorInfo has the reasons of a negative one. Who signed, and under
 * which content type, is not examined. Release each pointer in *info with FreePtrMemory. */
ZORV_API int VerifyDVCSSignature(const uint8_t* data, uint32_t dataLen, uint8_t** out, uint32_t* outLen,
                                 SignInfo* info);

/* ---- The server ---- */

/* Describes a request; `hashOid` is the algorithm of `dataHash`. Service 5 is reported as 2. The requester's
 * name for the data comes as `data->path` with kind 0, which no function accepts: it is no file of the
 * server's. A hash algorithm that the requester names in other than ASCII is reported as none. Fails for an
 * unknown service and for data that does not fit the service. */
ZORV_API int GetDVCSRequestInfo(const uint8_t* request, uint32_t len, const char* hashOid,
                                Zorv_DVCSRequestInfo** info);

/* Releases what GetDVCSRequestInfo made and clears the caller's pointer. */
ZORV_API void FreeDVCSRequestInfo(Zorv_DVCSRequestInfo** info);

/* The request for only one of its signers or certificates, by its position in `certs` of GetDVCSRequestInfo.
 * A part by hash keeps only the imprints under its signer's digest algorithm. A request of service 1 or 4
 * stays as it is. */
ZORV_API int GetSubDVCSReq(const uint8_t* request, uint32_t len, uint32_t index, uint8_t** out,
                           uint32_t* outLen);

/* The request without user name and password. An answer echoes the user name unless it was removed; it never
 * echoes the password. */
ZORV_API int DeleteDVCReqUserInfo(const uint8_t* request, uint32_t len, uint8_t** out, uint32_t* outLen);

/* The signature algorithm of each signer of a message, DER or Base64. Release each text and then the array
 * with FreePtrMemory. */
ZORV_API int GetSignedAlgsBySignData(const uint8_t* data, uint32_t len, uint32_t* count, char*** algorithms);

/* Answers a request; the result is 1 also when the answer is a rejection or an error notice. It is 0, without
 * an answer, for a document that is no signed message. The requester is not authenticated.
 *
 * `serial` is the content octets of the answer's number, 0 when missing. `extraText` opens the server's
 * status texts and may be null; one that UTF-8 cannot hold whole (an unpaired surrogate, a value above
 * U+10FFFF) fails the call with 1006. `hashOid` is the algorithm of the imprint, in ASCII digits and dots.
 * A signer's comment is copied into the receipt only when it is ASCII, as the comment's IA5String requires;
 * any other is left out, and stays in the signature that the receipt covers. The answer's time is a time
 * stamp from `tspAddress`, or the clock's when that is null, the service fails, or its token does not pass
 * the check of TspTokenCheckInfo (zorv/timestamps.h), as one dated ahead of the clock does not.
 *
 * A request with no signer or certificate, or with more than 256, gets an error notice; split a larger one.
 * So does a document with several counter-signatures in one attribute, a request of service 5 with several
 * authority lists, and a request by hash with an imprint under an algorithm that no signer digests with, or
 * with two imprints under one: only one imprint of each signer's algorithm could be checked. The chain and
 * the policies that a request gives with a certificate are ignored. A signature with archive time stamps is
 * rejected, since they can be checked only against files. Checking may fetch issuer certificates from
 * addresses that the requester's certificates name. */
ZORV_API int CreateDVCSResponse(const uint8_t* request, uint32_t len, const uint8_t* serial,
                                uint32_t serialLen, const wchar_t* extraText, const wchar_t* hashOid,
                                const wchar_t* tspAddress, uint8_t** out, uint32_t* outLen);

/* An error notice without a request. `failInfo` is a bit number as in PKIStatusInfoStruct; any other value is
 * written as 25. The texts may be null. The call fails with 1006 for a status text that UTF-8 cannot hold
 * whole, and for a `transactionId` with a character outside PrintableString (letters, digits, space and
 * ' ( ) + , - . / : = ?). */
ZORV_API int CreateDVCSErrorNotice(int32_t failInfo, const wchar_t* failText, const wchar_t* extraText,
                                   const wchar_t* transactionId, uint8_t** out, uint32_t* outLen);

/* The answer to one part of a request. */
typedef struct DVCSResponseItem {
  uint32_t len;
  const uint8_t* der;
} DVCSResponseItem;

/* Joins the answers to the parts of a request of service 2, 3 or 5; it is granted when all of them are. The
 * items are taken on trust: the caller must pass its own answer to every part of this request. Too few of
 * them make a rejection. A request by hash that CreateDVCSResponse refuses for its imprints or for content
 * inside its signature gets an error notice. The result is 1 also for an error notice, which a merge of
 * nothing gives. */
ZORV_API int MergeDVCSResponces(const uint8_t* request, uint32_t len, uint32_t mergeCount,
                                DVCSResponseItem* const* mergeItems, const uint8_t* serial,
                                uint32_t serialLen, const wchar_t* hashOid, const wchar_t* tspAddress,
                                uint8_t** out, uint32_t* outLen);

/* The answer with another serial number. An error notice has none, and stays as it is. */
ZORV_API int ChangeDVCSerial(const uint8_t* response, uint32_t len, const uint8_t* serial, uint32_t serialLen,
                             uint8_t** out, uint32_t* outLen);

/* ---- Answers ---- */

enum { ZORV_DVCS_GEN_TIME = 1, ZORV_DVCS_TIME_STAMP = 2 };

typedef struct DVCSTimeStruct {
  int32_t type;
  FILETIME genTime;     /* type 1; whole seconds */
  TspInfoStruct* token; /* type 2; null when it cannot be read. What it stamps is not compared. */
} DVCSTimeStruct;

/* The request as the answer echoes it. */
typedef struct DVCSReqInfoStruct {
  int32_t service;
  bool byHash;
  DVCSTimeStruct* requestTime; /* may be null */
} DVCSReqInfoStruct;

typedef struct MessageImprintStruct {
  char* hashOid;
  uint8_t* hash;
  uint32_t hashLen;
} MessageImprintStruct;

/* What `info` of a token points to. It is null for the other types up to 10, and for a time stamp or an OCSP
 * answer that cannot be read. */
enum {
  ZORV_DVCS_TOKEN_CERTIFICATE = 1, /* CertificateExtendedInfo */
  ZORV_DVCS_TOKEN_STATUS = 3,      /* PKIStatusInfoStruct */
  ZORV_DVCS_TOKEN_TIME_STAMP = 4,  /* TspInfoStruct */
  ZORV_DVCS_TOKEN_CRL = 5,         /* CRLInfo */
  ZORV_DVCS_TOKEN_OCSP = 8         /* OCSPInfo */
};

typedef struct DVCSCertEtcTokenStruct {
  int32_t type;
  void* info;
} DVCSCertEtcTokenStruct;

/* The verdict on one signature or certificate. Counter-signatures come before the signature they hang on. */
typedef struct DVCSTargetInfoStruct {
  DVCSCertEtcTokenStruct* target; /* the certificate or, where there is none, the status of the rejection */
  uint32_t chainCount;
  DVCSCertEtcTokenStruct** chain; /* the status, then the evidence, not all of which need have been used */
  FILETIME* checkTime;            /* of the signature's time stamp, else the signer's own claim; or null */
  wchar_t* comment;               /* the signer's, or null */
} DVCSTargetInfoStruct;

typedef struct DVCSOkInfoStruct {
  DVCSReqInfoStruct* reqInfo;
  uint32_t serialLen;
  uint8_t* serial; /* the content octets of the INTEGER */
  MessageImprintStruct* imprint;
  DVCSTimeStruct* responseTime;
  PKIStatusInfoStruct* dvStatus; /* the verdict; null for the services 1 and 4 */
  uint32_t targetCount;
  DVCSTargetInfoStruct** targets;
} DVCSOkInfoStruct;

typedef struct DVCSErrorInfoStruct {
  PKIStatusInfoStruct* status;
  wchar_t* transactionId; /* may be null */
} DVCSErrorInfoStruct;

enum { ZORV_DVCS_CERT_INFO = 1, ZORV_DVCS_ERROR_NOTICE = 2 };

/* Released, with all it points to, by FreeDVCSResponseInfoStruct. */
typedef struct DVCSResponseInfoStruct {
  int32_t type;
  DVCSErrorInfoStruct* errorInfo; /* type 2 only */
  DVCSOkInfoStruct* okInfo;       /* type 1 only, which may still be a rejection */
} DVCSResponseInfoStruct;

/* Describes an answer. The time stamps in it are verified, which may take the network. */
ZORV_API int ParseDVCResponse(const uint8_t* data, uint32_t dataLen, DVCSResponseInfoStruct** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeDVCSResponseInfoStruct(DVCSResponseInfoStruct** info);

/* 1 when the answer is for the request's service, 2 and 5 counting as one, and carries the imprint of its
 * data. The verdict, the times and the authority list are not looked at: an older answer about the same data
 * passes, and so does one made for another list or for none. For service 5, compare the certificates in the
 * answer's targets with the list yourself. An error notice fails, and so does every answer to a request by
 * hash that CreateDVCSResponse refuses for its imprints or for content inside its signature. */
ZORV_API int CheckDVCIntegrity(const uint8_t* request, uint32_t requestLen, const uint8_t* response,
                               uint32_t responseLen);

/* Tells in *corresponds whether a SIGNED answer is about `data`, under the service that the answer itself
 * names. Neither its signature nor its verdict is checked. Fails for an error notice and for service 4. An
 * answer to a request with added certificates, or of service 5 by hash, never corresponds. */
ZORV_API int CheckCorrespondDataDVC(const DVCSDataInfo* data, const uint8_t* response, uint32_t responseLen,
                                    bool* corresponds);

#endif
