#pragma once

struct CertChain;
struct Evidence;

/// Decides, now and in parallel, the revocation of every certificate below the root of a valid chain. True
/// when all are good; the others are marked in `chain` and explained in the error record. The answers and
/// CRLs that decided join `evidence`.
bool CheckChainRevocation(CertChain& chain, Evidence& evidence);
