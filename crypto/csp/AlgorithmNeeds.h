// From the OIDs of an operation to the algorithms that its provider must offer.
#pragma once

#include <optional>
#include <string_view>

#include "crypto/CryptoApi.h"

struct AlgorithmNeeds {
  ALG_ID hash = 0;
  /// 0 when only a hash is named.
  ALG_ID publicKey = 0;

  /// For a hash or a signature algorithm. An OID of another kind records 2006, an unknown one nothing.
  static std::optional<AlgorithmNeeds> ForDigest(std::string_view oid);

  /// With a `digestOid`, which must name a hash, `signatureOid` may also name a bare key algorithm (2006
  /// otherwise). Without one it must name both (3001). An unknown OID records nothing.
  static std::optional<AlgorithmNeeds> ForVerification(std::string_view digestOid,
                                                       std::string_view signatureOid);

  /// API::GetAppropriateCPByAlgsID, which records 2001 when no provider will do.
  std::optional<ChosenProvider> ChooseProvider(const SubjectPublicKeyInfo* key = nullptr) const;
};
