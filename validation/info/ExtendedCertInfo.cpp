/*
 * Copies the fields of a parsed certificate into the public record, text and bytes as blocks that
 * the record owns, and frees those blocks again. A RecordPtr holds the record while it is filled,
 * so a step that raises midway gives back what was already attached.
 */
#include "validation/info/ExtendedCertInfo.h"

#include "certdata/ParsedCert.h"
#include "runtime/time/Zorv_time.h"

// Each pointer that FormatCertificateInfoStruct fills must be released here, or it leaks.
void FreeResourse(CertificateExtendedInfo& info) {
  FreeAndClear(info.serial, info.signatureAlgorithm, info.publicKeyAlgorithm, info.publicKey, info.encoded);
  FreeRecord(info.issuer, info.subject);
}

RecordPtr<CertificateExtendedInfo> CertificateParsing::FormatCertificateInfoStruct(const ParsedCert& cert) {
  const TBSCertificate& fields = cert.Fields();
  auto info = MakeRecord<CertificateExtendedInfo>();
  // The number as encoded, so 2 for a v3 certificate.
  if (fields.version) info->version = static_cast<int32_t>(*fields.version);
  HandOut(cert.Serial(), info->serial, info->serialLength);
  info->signatureAlgorithm = CopyText(OidText(fields.signature.algorithm));
  info->issuer = Common::FormatCertRDN(fields.issuer).release();
  info->subject = Common::FormatCertRDN(fields.subject).release();
  info->notBefore = Zorv_time::FormateFileTime(fields.validity.notBefore);
  info->notAfter = Zorv_time::FormateFileTime(fields.validity.notAfter);
  info->publicKeyAlgorithm = CopyText(OidText(cert.PublicKey().algorithm.algorithm));
  HandOut(BytesOf(cert.PublicKey().subjectPublicKey), info->publicKey, info->publicKeyLength);
  HandOut(cert.Der(), info->encoded, info->encodedLength);
  return info;
}
