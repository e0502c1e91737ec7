// The list of accredited certification authorities, as a reader delivers it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"

/// ZORV_ACCREDITATION_VALID, or any other number.
using AccreditedStatus = int32_t;

/// The DER of a CA certificate.
using CertificateDataTypeW = Bytes;

struct KeyW {
  /// The subject key identifier in upper-case hexadecimal.
  std::wstring keyId;
  std::vector<CertificateDataTypeW> certificates;
};

struct HardwareSoftwareComplexW {
  std::vector<KeyW> keys;
};

struct CertificationAuthorityW {
  std::string name;
  AccreditedStatus status = 0;
  std::vector<HardwareSoftwareComplexW> complexes;
};

struct AccreditedACW {
  std::vector<CertificationAuthorityW> authorities;
};

/// The list reader; nothing when `data` is no list. No list format is defined, so that is every input.
inline std::optional<AccreditedACW> GetQualCertInfos([[maybe_unused]] ByteView data) {
  return std::nullopt;
}

/// For tests of a reader: whether it takes these bytes for a list.
inline bool TestGetQualCertInfos(const uint8_t* data, uint32_t length) {
  return GetQualCertInfos({data, length}).has_value();
}
