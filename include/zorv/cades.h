/* Advanced signatures (CAdES, RFC 5126): time stamps and proofs that keep a signature verifiable after its
 * certificates have expired. They are verified as any other, with zorv/verification.h.
 *
 * Every hash is made with the signer's own digest algorithm. The certificate of a time-stamp service must
 * have a path that is valid now, and CRLs that say so. A token is taken and believed only as
 * ParseTspResponse's check has it (zorv/timestamps.h): one signer, a time that has come and at which that
 * certificate was valid, and the certificate that its signed attribute names. Each stamp is no older than
 * the stamps that it covers, or it fails with 19004. The archive stamps of a signer that is not advanced
 * are not checked (19008), unless the imprint of one is computed and differs (19000 and 19004).
 *
 * When an advanced signature is verified, a CRL or an OCSP answer among its proofs counts while it is current
 * at the time of the ES-C stamp, even when it was issued before the signature stamp: a revocation between its
 * issue and that stamp is not seen (the window of any cached CRL; UpgradeSignedToAdvanced itself asks for
 * OCSP answers no older than the signature stamp). A signer whose proofs say that it is revoked is not valid,
 * even when the revocation came after the signature stamp. */
#ifndef ZORV_CADES_H
#define ZORV_CADES_H

#include "types.h"

/* ---- Upgrading ----
 * Each takes a binary message, the position of a signer in it and the address of a time-stamp service. It
 * gives the whole message in DER, which may reorder the signers; release it with FreePtrMemory. The signature
 * value is not checked. A signer that has archive time stamps is refused. */

/* To CAdES-T: adds a time stamp over the signature value. The signer's certificate is not validated. */
ZORV_API int AddSignatureTimeStamp(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                                   const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen);

/* To CAdES-X Long Type 1: adds a new signature time stamp, the certificates and revocation proofs of the
 * signer's chain, references to them, and the ES-C time stamp over all that. It replaces the proofs and the
 * ES-C stamp of an earlier upgrade. Only a signer with an ESS signing-certificate attribute then counts as
 * advanced.
 *
 * A proof is an OCSP answer no older than the signature time stamp, or else a complete CRL, the newest of its
 * series among the stored, the downloaded and those that the message already carries in its crls field or
 * the signer's revocation values (as for CheckCertRevokeByCRL; 7046 when that one has expired). When the
 * clocks of the services differ, the call waits up to 59 seconds for each certificate and for the ES-C stamp.
 * A CRL without nextUpdate will do only if it is no older than the signature time stamp. The call fails with
 * 5009 rather than give an advanced signature whose proofs would not verify.
 *
 * The proofs for the time-stamp service's own chain go into the signature time stamp. */
ZORV_API int UpgradeSignedToAdvanced(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                                     const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen);

/* The same, but those proofs join the signature's own and the stamp stays as it came. */
ZORV_API int UpgradeSignedToAdvanced13(const uint8_t* message, uint32_t messageLen, uint32_t signerIndex,
                                       const wchar_t* serviceUrl, uint8_t** out, uint32_t* outLen);

/* ---- Archiving ---- */

/* The caller owns all of it; it is read only during the call. */
typedef struct ArchiveTsParams {
  const wchar_t* signatureFile; /* binary; bytes after the message are ignored */
  uint32_t signerIndex;
  /* Overwritten with the content of an attached message, and left for the caller to delete; it must not be
   * another of these files. Required, though not used, for a detached signature too. */
  const wchar_t* contentFile;
  bool detached;
  const wchar_t* dataFile; /* the content of a detached signature; only read */
  const wchar_t* serviceUrl;
  /* Appears whole or not at all. It may be the signature file, but not the data file. */
  const wchar_t* outputFile;
} ArchiveTsParams;

/* Verifies an advanced signature, gives its newest time stamp the proofs for that service's chain, and adds
 * an archive time stamp (version 2) over the content and the whole signer. *expiry is the end of the new
 * stamp's certificate: archive again before then. The proofs for the newest stamp must reach its time, so
 * when the clocks of the services differ the call may wait up to 59 seconds for each certificate. The CRLs
 * that the message carries count as for UpgradeSignedToAdvanced.
 *
 * Checking the result takes the content once more (SetFileNameForATSVerify). The service of the newest stamp
 * is validated at that time, with current CRLs, whose issuers must be in the stores. Whether the certificate
 * of any other stamp's service was itself revoked is not checked.
 *
 * Archive last: the stamp covers the message's certificates and all attributes of the signer, so no
 * signature can be added later, and an attribute that is added makes it fail. */
ZORV_API int TimeStampingForArchiveOfSignature(const ArchiveTsParams* params, FILETIME* expiry);

#endif
