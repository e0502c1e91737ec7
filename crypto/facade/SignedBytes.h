// Hashing, signing and verifying whole buffers through the facade. A failed hash records 2000 in all of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "certdata/Common.h"
#include "crypto/contexts/CommonParams.h"

/// Common::CalculateHash, which raises instead of giving nothing.
Bytes HashOrFail(std::string_view oid, ByteView data, HCRYPTPROV provider = nullptr);

/// Hashes `data` with the key's own hash algorithm and signs the digest. Never gives an empty value.
std::optional<Bytes> SignBytes(const CommonSignParam& key, ByteView data);

struct MadeSignature {
  std::string algorithmOid;
  Bytes value;
};

/// Opens the private key of `key` for this one signature.
std::optional<MadeSignature> SignBytes(const SubjectPublicKeyInfo& key, const wchar_t* pin, ByteView data);

/// True only for a valid signature over `data`. Without `digestOid` (certificates, CRLs, requests, OCSP) the
/// signature algorithm names the hash; CMS gives it apart.
bool VerifySignedBytes(const SubjectPublicKeyInfo& key, ByteView data, const SignValueInfo& signature,
                       std::string_view digestOid = {});

/// Why no signature of this kind by `key` could pass VerifySignedBytes however it was made:
/// Error::NoSupportedDigest for a digest that the back end lacks, Error::NoSuitableAlgorithm for a signature
/// algorithm or a key that it does not check; otherwise Error::None. Leaves the error record alone.
Error UncheckableSignedBytes(const SubjectPublicKeyInfo& key, const std::string& signatureOid,
                             std::string_view digestOid = {});
