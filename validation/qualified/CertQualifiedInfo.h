#pragma once

#include <map>
#include <string>

#include "certdata/Common.h"
#include "validation/qualified/AccreditedList.h"
#include "zorv/qualified.h"

inline bool IsQualified(CertQualifiedStatus status) {
  return status.issuerStatus == ZORV_ISSUER_LISTED && status.accreditedStatus == ZORV_ACCREDITATION_VALID;
}

/// Checks certificates against one list of accredited authorities. Once loaded, threads may share it.
class CertQualifiedInfo {
 public:
  /// Loads the source's bytes or, when they are no list, what its address gives. Records Error::BadArgument
  /// when it needs an address and has none.
  bool Init(const QualifiedTlsInfo& source);
  void Load(const AccreditedACW& list);

  /// The profile, and then the issuer. Neither the certificate's validity nor its revocation is checked.
  CertQualifiedStatus CheckCertQualifiedStatus(const ParsedCert& cert) const;

 private:
  void AddKey(const KeyW& key, AccreditedStatus status);
  CertQualifiedStatus FindQualifiedInfoInTls(const ParsedCert& cert) const;
  AccreditedStatus StatusOfKey(const ParsedCert& authority) const;

  CertList caCertificates_;
  std::map<std::wstring, AccreditedStatus> keyMap_;
};

/// What the process-wide `qualifiedParam` points to.
struct QualifiedParam {
  /// Whether the list was loaded. No qualified check is made while it is false.
  bool initResult = false;
  bool requireQualified = false;
  CertQualifiedInfo info;
};

/// Replaces `qualifiedParam`; no other thread may be reading it.
void InstallQualifiedParam(std::unique_ptr<QualifiedParam> param);

/// The answer of `qualifiedParam`; nothing while that has no list.
std::optional<CertQualifiedStatus> QualifiedStatusOf(const ParsedCert& cert);
