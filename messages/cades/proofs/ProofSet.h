#pragma once

#include <string>

#include "certdata/Common.h"
#include "messages/cades/proofs/RevocationProof.h"
#include "messages/verify/AdvancedAttribStruct.h"

/// The validation data that is collected for one signer or one time-stamp token. Everything keeps the order
/// in which it was added, and nothing is held twice.
class ProofSet {
 public:
  void AddCertValue(const CertPtr& cert);
  void AddCertRef(const CertPtr& cert);
  /// As a value and as a reference.
  void AddProof(const RevocationProof& proof);
  void AddInTSPAttrToCompleteSignAttr(const ProofSet& tsaProofs);

  const CertList& Certs() const { return certs_; }
  const RevocationProofs& Proofs() const { return proofs_; }

  /// The four attributes of values and references; they are present even when empty. Raises.
  AdvancedAttribStruct ToAttributes(const std::string& hashOid) const;

 private:
  CertList certs_;
  CertList referencedCerts_;
  RevocationProofs proofs_;
};

bool HasCert(const CertList& certs, const ParsedCert& cert);

/// Gives the signer those unsigned attributes of `attrs` that are present, archive stamps aside. Each
/// replaces the attributes of its type, except that a signature time stamp joins the earlier ones. Raises
/// Error::UnsignedAttributeAddFailed, and then leaves the signer as it was.
void AddUnsignAttrsToSign(const AdvancedAttribStruct& attrs, SignerInfo& signer);

/// What a verifier will find once the signer has been written. DER sorts attributes and their values, which
/// decides among repeated ones. Raises, also when an attribute does not decode.
AdvancedAttribStruct AttributesAsRead(const SignerInfo& signer);
