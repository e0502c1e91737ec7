#pragma once

#include <string>

#include "base/Oids.h"
#include "certdata/ParsedCert.h"
#include "crypto/contexts/CommonParams.h"

/// What the caller chooses about a new signer.
struct SignerInfoParam {
  /// Empty: no comment attribute.
  std::wstring comment;
  std::string eContentType = oid::kData;
  bool addSigningTime = true;
  bool includeSignerCert = true;
};

/// The DER of the signed attributes of a new signer, whose key hashes the certificate. Raises on failure.
Bytes FormateSignAttrs(const SignerInfoParam& param, ByteView contentDigest, const ParsedCert& cert,
                       const CommonSignParam& key);
