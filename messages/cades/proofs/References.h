// References to certificates and revocation proofs (RFC 5126 6.2): writing them, and finding one again.
#pragma once

#include <string>

#include "messages/cades/proofs/RevocationProof.h"

/// Both raise after Error::HashFailed.
AsnObject<OtherCertID> GetCertRef(const ParsedCert& cert, const std::string& hashOid);
AsnObject<CrlOcspRef> GetRevRef(const RevocationProof& proof, const std::string& hashOid);

/// By the hash alone; `refs` may be null. Both raise at a reference whose hash cannot be computed.
bool IsReferenced(const ParsedCert& cert, const CompleteCertificateRefs* refs);
bool IsReferenced(const RevocationProof& proof, const CompleteRevocationRefs* refs);
