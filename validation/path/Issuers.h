#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "validation/path/CertChain.h"

/// Common::GetIssuerForCert and Common::BuildChain, for the extra certificates and `fromProofs` of `options`.
CertPtr FindIssuer(const CertPtr& cert, const ChainOptions& options);
CertPath FindPath(const CertPtr& cert, const ChainOptions& options);

/// The addresses that the authority information access extension gives for one access method, in its order.
std::vector<std::wstring> AccessLocations(const ParsedCert& cert, std::string_view methodOid);
