// The tests of one certificate, or of one against its issuer, that path search and path checking share.
#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "runtime/time/FileTime.h"
#include "validation/SignatureCache.h"

bool Common::IsIssuerCertificate(const ParsedCert& cert, const ParsedCert& candidate) {
  // One authority can have several keys under the same name, and the key identifiers tell them
  // apart. No signature is tested, so a match is only a candidate.
  return cert.Issuer().Matches(candidate.Subject(), NameMatch::Fields) &&
         cert.AuthorityKeyId().Admits(candidate.SubjectKeyId());
}

bool Common::IsSelfPublished(const ParsedCert& cert) {
  return cert.IsSelfIssued();
}

bool Common::checkCertSignature(const ParsedCert& cert, const ParsedCert& issuer) {
  return IsSignedBy(cert, issuer);
}

int Common::certVerifyTimeValidity(std::optional<FILETIME> time, const ParsedCert& cert) {
  // Both ends of the period count as valid. A missing start gives -1 and a missing end 1, so
  // neither passes for valid.
  const int64_t second = ToUnixSeconds(time ? *time : CurrentFileTime());
  const auto notBefore = cert.NotBefore();
  if (!notBefore || second < ToUnixSeconds(*notBefore)) return -1;
  const auto notAfter = cert.NotAfter();
  return !notAfter || second > ToUnixSeconds(*notAfter) ? 1 : 0;
}
