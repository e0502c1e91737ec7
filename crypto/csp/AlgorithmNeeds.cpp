/*
 * Translates OIDs into the hash and key algorithm ids that a provider must offer, then asks for
 * such a provider. Lookups go through FindInGroups, which separates an OID of the wrong group,
 * recorded as an error, from an unknown one, passed on silently as null. The outcome is a plain
 * pair of ids, and ChooseProvider works on that pair alone.
 */
#include "crypto/csp/AlgorithmNeeds.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "crypto/csp/InstalledProviders.h"
#include "runtime/errors/Failure.h"

namespace {

constexpr uint32_t kHashGroup = CRYPT_HASH_ALG_OID_GROUP_ID;
constexpr uint32_t kKeyGroup = CRYPT_PUBKEY_ALG_OID_GROUP_ID;
constexpr uint32_t kSignatureGroup = CRYPT_SIGN_ALG_OID_GROUP_ID;

const CRYPT_OID_INFO* FindInGroups(std::string_view oid, std::initializer_list<uint32_t> groups,
                                   Error otherGroup) {
  const CRYPT_OID_INFO* entry = FindOidInfo(oid);
  // An unknown OID leaves here as null as well, before any error is recorded.
  if (!entry || std::ranges::find(groups, entry->dwGroupId) != groups.end()) return entry;
  RecordError(otherGroup);
  return nullptr;
}

std::optional<AlgorithmNeeds> NeedsOf(const CRYPT_OID_INFO* entry) {
  if (!entry) return std::nullopt;
  return AlgorithmNeeds{entry->Algid, entry->PubKeyAlgid};
}

}  // namespace

std::optional<AlgorithmNeeds> AlgorithmNeeds::ForDigest(std::string_view oid) {
  return NeedsOf(FindInGroups(oid, {kHashGroup, kSignatureGroup}, Error::NotAHashAlgorithm));
}

std::optional<AlgorithmNeeds> AlgorithmNeeds::ForVerification(std::string_view digestOid,
                                                              std::string_view signatureOid) {
  // The signature OID alone has to supply both ids here, so a bare key algorithm is refused.
  if (digestOid.empty())
    return NeedsOf(FindInGroups(signatureOid, {kSignatureGroup}, Error::NotASignatureAlgorithm));

  const CRYPT_OID_INFO* digest = FindInGroups(digestOid, {kHashGroup}, Error::NotAHashAlgorithm);
  if (!digest) return std::nullopt;
  const CRYPT_OID_INFO* signature =
      FindInGroups(signatureOid, {kKeyGroup, kSignatureGroup}, Error::NotAHashAlgorithm);
  if (!signature) return std::nullopt;
  // A key entry holds its own id in Algid, a signature entry names its key in PubKeyAlgid. The
  // hash that a signature entry implies is ignored in favour of the digest's.
  return AlgorithmNeeds{digest->Algid,
                        signature->dwGroupId == kKeyGroup ? signature->Algid : signature->PubKeyAlgid};
}

std::optional<ChosenProvider> AlgorithmNeeds::ChooseProvider(const SubjectPublicKeyInfo* key) const {
  const std::array wanted{hash, publicKey};
  // With publicKey 0 the span shrinks to the hash, so 0 is not passed on as an algorithm to look
  // for.
  auto chosen = API::GetAppropriateCPByAlgsID(std::span(wanted).first(publicKey ? 2 : 1), key);
  if (!chosen) RecordError(Error::NoSuitableProvider);
  return chosen;
}
