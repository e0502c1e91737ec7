#pragma once

#include <cstddef>
#include <vector>

#include "certdata/ParsedCrl.h"

struct CertChain;
struct Evidence;
struct SignedData;

/// Decides, now and in parallel, the revocation of every certificate below the root of a valid chain. True
/// when all are good; the others are marked in `chain` and explained in the error record. The answers and
/// CRLs that decided join `evidence`. `carried` CRLs count beside the stored ones, as downloaded ones would.
bool CheckChainRevocation(CertChain& chain, Evidence& evidence, const std::vector<CrlPtr>& carried = {});

/// The most CRLs that are taken from a message. Each may cost a signature check at each point of each
/// certificate of a chain.
inline constexpr size_t kMostCarriedCrls = 32;

/// The first kMostCarriedCrls CRLs in the crls field of a message, of those that decode; nothing is verified.
std::vector<CrlPtr> CarriedCrls(const SignedData& message);
