#pragma once

#include "validation/policy/ValidPolicyTree.h"

class ParsedCert;

/// The identifiers of the certificate policies extension; they live as long as the certificate.
PolicySet PoliciesOf(const ParsedCert& cert);
