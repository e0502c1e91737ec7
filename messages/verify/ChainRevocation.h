#pragma once

#include <vector>

#include "certdata/ParsedCrl.h"

struct CertChain;
struct Evidence;
struct SignedData;

/// Decides, now and in parallel, the revocation of every certificate below the root of a valid chain. True
/// when all are good; the others are marked in `chain` and explained in the error record. The answers and
/// CRLs that decided join `evidence`. `carried` CRLs count beside the stored ones, as downloaded ones would.
bool CheckChainRevocation(CertChain& chain, Evidence& evidence, const std::vector<CrlPtr>& carried = {});

/// The first 32 CRLs in the crls field of a message, of those that decode; nothing is verified.
std::vector<CrlPtr> CarriedCrls(const SignedData& message);
