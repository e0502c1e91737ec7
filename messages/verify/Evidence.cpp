/*
 * Collects revocation proofs from a signature's values and picks those to display for one
 * certificate; the records made here are owned by the CertProofInfo that FreeResourse later
 * empties.
 */
#include "messages/verify/Evidence.h"

#include <algorithm>

#include "certdata/ParsedCrl.h"
#include "validation/crl/CrlInfo.h"
#include "validation/ocsp/OcspInfo.h"
#include "validation/ocsp/ParsedOcsp.h"

void Evidence::Add(const RevocationValues* values) {
  if (!values) return;
  for (const BasicOCSPResponse& value : Items(values->ocspVals)) {
    if (OcspPtr answer = ParsedOcsp::From(value)) ocspResponses.push_back(std::move(answer));
  }
  for (const CertificateList& value : Items(values->crlVals)) crls.push_back(ParsedCrl::From(value));
}

void Evidence::DescribeProofs(const ParsedCert& cert, CertProofInfo& info) const {
  // Looks at the first SingleResponse of each answer and compares the serial number alone, not the
  // issuer.
  const auto answer = std::ranges::find_if(ocspResponses, [&](const OcspPtr& candidate) {
    const SingleResponse* first = candidate->FirstResponse();
    return first && SameBytes(BytesOf(first->certID.serialNumber), cert.Serial());
  });
  // release passes ownership to info, and FreeResourse below frees it; the pointer is left as it
  // was when nothing matches.
  if (answer != ocspResponses.end()) info.ocsp = FormatOCSPInfoStruct(**answer).release();

  const auto crl = std::ranges::find_if(crls, [&](const CrlPtr& candidate) {
    return SameBytes(candidate->Issuer().Der(), cert.Issuer().Der());
  });
  if (crl != crls.end()) info.crl = FormatCRLInfoStruct(**crl).release();
}

RecordPtr<CertProofInfo> NewCertProofInfo(const ParsedCert& cert) {
  auto info = MakeRecord<CertProofInfo>();
  HandOut(cert.Serial(), info->serial, info->serialLen);
  return info;
}

void FreeResourse(CertProofInfo& info) {
  FreeAndClear(info.serial);
  FreeRecord(info.crl, info.ocsp);
}
