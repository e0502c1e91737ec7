/*
 * Builds the DER of an OCSP request. CreateCertId picks a hash algorithm, finds the issuer if none
 * is given, and hashes the issuer's name and key; CreateOcspRequest puts the CertID into a
 * TBSRequest and, given a requestor, signs it. The outer structure is written element by element
 * around the encoded TBSRequest, so what was signed is what is sent.
 */
#include "validation/ocsp/OcspRequest.h"

#include "asn1/AlgorithmIdentifiers.h"
#include "certdata/Der.h"
#include "certdata/names/GeneralNameAccess.h"
#include "crypto/facade/BackEnd.h"
#include "crypto/facade/SignedBytes.h"
#include "platform/csp/CryptoApi.h"
#include "validation/ocsp/CertId.h"
#include "validation/ocsp/OcspSignature.h"

namespace {

constexpr char ocspReqName[] = "zorv-eds ocsp-requestor";

/// Null when the CSP's registry has no hash for the algorithm. On the CSP, fails for one of another kind.
const char* RegisteredHashOf(const std::string& signatureOid) {
  const CRYPT_OID_INFO* entry = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, signatureOid.c_str(), 0);
  if (!entry) return nullptr;
  if (entry->dwGroupId != CRYPT_HASH_ALG_OID_GROUP_ID && entry->dwGroupId != CRYPT_SIGN_ALG_OID_GROUP_ID) {
    Require(UsesToken(), Error::NotAHashAlgorithm);
    return nullptr;
  }
  // A signature algorithm's entry carries the identifier of its hash: sha256RSA
  // (1.2.840.113549.1.1.11) leads through CALG_SHA_256 to 2.16.840.1.101.3.4.2.1. The entries
  // belong to the system and must not be freed.
  const CRYPT_OID_INFO* hash =
      CryptFindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &entry->Algid, CRYPT_HASH_ALG_OID_GROUP_ID);
  return hash ? hash->pszOID : nullptr;
}

const char* ChooseHashOid(const ParsedCert& cert) {
  const char* oid = RegisteredHashOf(cert.SignatureOid());
  // Without a token, no registered hash means failure; with one, the hash is chosen by the
  // certificate's public key.
  if (!oid && UsesToken())
    oid = Common::GetAvailableCryptoprovAlgByCertOpenKey(cert.PublicKey(), ALG_CLASS_HASH);
  Require(oid, Error::NoSuitableHashAlgorithm);
  return oid;
}

/// The optionalSignature field.
Bytes SignTbsRequest(ByteView tbs, const ParsedCert& requestor) {
  const auto signature = SignBytes(requestor.PublicKey(), /*pin=*/nullptr, tbs);
  Require(signature);
  const Bytes fields =
      WriteSignatureFields(*MakeAlgorithm(signature->algorithmOid), signature->value, requestor);
  return ber::WriteElement(ber::Context(0), ber::WriteElement(ber::kSequence, fields));
}

}  // namespace

OcspQuestion CreateCertId(const CertPtr& cert, CertPtr issuer) {
  const char* hashOid = ChooseHashOid(*cert);
  // Done before the issuer is looked for, so a hash that cannot be calculated fails without a
  // download.
  const Bytes nameHash = HashOrFail(hashOid, cert->Issuer().Der());
  if (!issuer) issuer = Common::GetIssuerForCert(cert);
  Require(issuer, Error::CertSupplierUndefined);
  return {MakeCertId({hashOid, nameHash, HashOrFail(hashOid, KeyBits(*issuer)), cert->Serial()}), issuer};
}

Bytes CreateOcspRequest(const CertID& id, const CertPtr& requestor) {
  const AutoLogger trace(__func__);
  const auto fields = AsnObject<TBSRequest>::Create();
  CopyInto(AppendNew(fields->requestList).reqCert, id);
  if (!requestor) return ber::WriteElement(ber::kSequence, EncodeOrFail(*fields));

  // Set before encoding, because a signed request has to name its requestor and the signature must
  // cover that name.
  SetGeneralName(Ensure(fields->requestorName), GeneralName_PR_uniformResourceIdentifier,
                 AsBytes(ocspReqName));
  const Bytes tbs = EncodeOrFail(*fields);
  return ber::WriteElement(ber::kSequence, {tbs, SignTbsRequest(tbs, *requestor)});
}
