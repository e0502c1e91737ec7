// Certificate policies (RFC 5280 4.2.1.4).
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct Extension;
template <class T>
class AsnObject;

/// Raises when a policy is incomplete or has a qualifier other than a CPS pointer or a user notice.
AsnObject<Extension> FormateCertPolicies(const CertPolicies& policies);

/// Null when the value or one of its qualifiers does not decode, or when there is no policy.
RecordPtr<CertPolicies> FormateCertPoliciesStruct(const Extension& extension);

void FreeResourse(CertPolicies& policies);
void FreeResourse(CP_PolicyInformation& policy);
void FreeResourse(CP_PolicyQualifierInfo& qualifier);
void FreeResourse(CP_UserNotice& notice);
void FreeResourse(CP_NoticeReference& reference);
