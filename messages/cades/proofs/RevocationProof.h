// Revocation proofs, and what they say of a certificate. Collection and verification both decide here, so
// that we never embed what we would not accept. No signature is checked.
#pragma once

#include <optional>
#include <vector>

#include "certdata/ParsedCrl.h"
#include "validation/ocsp/ParsedOcsp.h"

/// Either an OCSP answer or a CRL.
struct RevocationProof {
  OcspPtr answer = nullptr;
  CrlPtr crl = nullptr;
  /// Only in the XML form: the OCSPResponse around the answer.
  Bytes wholeResponse = {};

  /// What a reference hashes.
  ByteView Der() const;
};

using RevocationProofs = std::vector<RevocationProof>;

/// The proofs of a revocation-values attribute, in its two forms.
RevocationProofs ParseProofs(const RevocationValues* values);
RevocationProofs ParseProofs(const RevocationValuesXADES& values);

enum class ProvenStatus { Good, Revoked, Undetermined };

struct ProofFinding {
  ProvenStatus status = ProvenStatus::Undetermined;
  /// The proofs that the status rests on.
  RevocationProofs used = {};
};

/// Only answers with the whole CertID of `cert` count, and complete CRLs whose scope covers it. Any of them
/// that says "revoked" decides; otherwise the first answer; otherwise CRLs that cover all reasons between
/// them. With `signedAt`, a proof says nothing else unless its thisUpdate or nextUpdate reaches that time.
ProofFinding ConsultProofs(const RevocationProofs& proofs, const ParsedCert& cert, const ParsedCert& issuer,
                           std::optional<FILETIME> signedAt);
