// The checks of an advanced signature's time stamps. `signer` has all attributes of CAdES-X Long Type 1. Each
// check records why it fails, and raises.
#pragma once

#include "messages/cades/checks/ProofChecker.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/verify/SignerData.h"

/// Verifies a token as a signature of its own, whose proofs must hold at `moment`.
void CheckTSPItSelf(const TspManagment& stamp, FILETIME moment);

/// A stamp without proofs of its own is judged by the signature's, through `proofs`.
void CheckSignatureTimeStamp(const TspManagment& stamp, const SignerData& signer, ProofChecker& proofs,
                             FILETIME escTime);

/// Accepts an expired authority under archive stamps, so then holds only if CheckArchivalTimeStamps does. The
/// stamp must be no older than the signature stamp that it covers.
void CheckCadesTimeStamp(const TspManagment& stamp, const TspManagment& signatureStamp,
                         const SignerData& signer);

/// Each stamp must hold at the time of the next, beginning with the ES-C stamp, and the last one now. None
/// may be older than the stamps that it covers. An imprint over the unsigned attributes in their stored order
/// holds too, where that is not DER's.
void CheckArchivalTimeStamps(const TspManagment& escStamp, const SignerData& signer);

/// For a signer that is not advanced, whose archive stamps are not checked: whether the imprint of one was
/// computed, as CheckArchivalTimeStamps would, and differs. An imprint that cannot be computed, because the
/// content cannot be read again for instance, differs from nothing. Leaves the error record alone.
bool ArchiveImprintsDiffer(const SignerData& signer);
