/*
 * Breaks an OCSP request into records that a responder can read, checks the request's signature if
 * it has one, and computes the hashes by which a CA is named in such requests. The request is
 * decoded once for its fields, while the signature check goes back to the received octets. The
 * FreeResourse overloads release what the functions below them allocate.
 */
#include "services/responders/OcspRequestInfo.h"

#include "certdata/Der.h"
#include "crypto/facade/SignedBytes.h"
#include "validation/ocsp/CertId.h"
#include "validation/ocsp/OcspSignature.h"

namespace {

RecordPtr<OcspCertIdInfo> FormatCertId(const Request& request) {
  const CertID& id = request.reqCert;
  // An identifier that has no dotted text is malformed, and no answer could name it.
  const std::string hashOid = OidText(id.hashAlgorithm.algorithm);
  Require(!hashOid.empty(), Error::DecodeFailed);
  auto info = MakeRecord<OcspCertIdInfo>();
  // The serial number and both hashes are copied as content octets, without tag or length.
  HandOut(BytesOf(id.serialNumber), info->serial, info->serialLen);
  info->hashOid = CopyText(hashOid);
  HandOut(BytesOf(id.issuerNameHash), info->issuerNameHash, info->issuerNameHashLen);
  HandOut(BytesOf(id.issuerKeyHash), info->issuerKeyHash, info->issuerKeyHashLen);
  return info;
}

/// Over the bytes as they came. Raises when it cannot tell, as for an unknown algorithm.
RecordPtr<VerifySignedOcspRequestInfo> VerifyOcspReqSignature(ByteView request, const Signature& signature) {
  // The first child is the signed part of the request and the second is the wrapper around the
  // optional signature. The caller gets here only when that signature was decoded.
  const auto fields = ber::Children(request);
  auto info = MakeRecord<VerifySignedOcspRequestInfo>();
  const CertPtr signer = FirstCarriedCert(fields.at(1).content);
  // Without a carried certificate there is no key to check with. The record goes back with neither
  // a verdict nor a certificate, and that is not an error.
  if (!signer) return info;

  const std::string algorithm = OidText(signature.signatureAlgorithm.algorithm);
  Require(!algorithm.empty());
  const Bytes digest = HashOrFail(algorithm, fields.front().encoding);
  // The digest is already made, so the content is left empty. A signature that does not match ends
  // up in `valid` and does not raise.
  info->valid = Common::Verify(signer->PublicKey(), {{}, digest}, {algorithm, BytesOf(signature.signature)});
  // The certificate is handed out whatever the verdict. `valid` speaks only of the signature, and
  // this code does not judge the signer.
  HandOut(signer->Der(), info->certDer, info->certLen);
  return info;
}

}  // namespace

void FreeResourse(OcspRequestInfoStruct& info) {
  FreeArray(info.entries, info.count);
  FreeRecord(info.signInfo);
}

void FreeResourse(OcspCertIdInfo& id) {
  FreeAndClear(id.serial, id.hashOid, id.issuerNameHash, id.issuerKeyHash);
}

void FreeResourse(VerifySignedOcspRequestInfo& info) {
  FreeAndClear(info.certDer);
}

void FreeResourse(CertReferenceInfo& reference) {
  FreeAndClear(reference.issuerNameHash, reference.issuerKeyHash);
}

RecordPtr<OcspRequestInfoStruct> FormatOcspRequestInfo(ByteView request) {
  const auto value = DecodeOrFail<OCSPRequest>(request);
  auto info = MakeRecord<OcspRequestInfoStruct>();
  HandOutRecords(info->entries, info->count, Items(value->tbsRequest.requestList), FormatCertId);
  // For an unsigned request `signInfo` is left unset, which sets it apart from a signature that
  // failed.
  if (value->optionalSignature) {
    info->signInfo = FailingWith(Error::OcspRequestIntegrityFailed, [&] {
                       return VerifyOcspReqSignature(request, *value->optionalSignature);
                     }).release();
  }
  return info;
}

// The two hashes correspond to issuerNameHash and issuerKeyHash of a request entry. They can be
// compared with an entry only when `hashOid` is the algorithm which that entry names.
RecordPtr<CertReferenceInfo> FormatCertReference(ByteView caCert, std::string_view hashOid) {
  const CertPtr ca = ParsedCert::ParseOrFail(caCert, Error::None);
  auto reference = MakeRecord<CertReferenceInfo>();
  HandOut(HashOrFail(hashOid, ca->Subject().Der()), reference->issuerNameHash, reference->issuerNameHashLen);
  HandOut(HashOrFail(hashOid, KeyBits(*ca)), reference->issuerKeyHash, reference->issuerKeyHashLen);
  return reference;
}
