// The extensions that steer policy processing (RFC 5280 4.2.1.5, .11 and .14).
#pragma once

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/extensions/ExtensionRecords.h"

AsnObject<Extension> FormateInhibitAnyPolicy(const InhibitAnyPolicy& inhibit);
RecordPtr<InhibitAnyPolicy> FormateInhibitAnyPolicyStruct(const Extension& extension);

/// At least one of the two constraints must be set.
AsnObject<Extension> FormatePolicyConstraints(const PolConstraints& constraints);
RecordPtr<PolConstraints> FormatePolicyConstraintsStruct(const Extension& extension);

AsnObject<Extension> FormatePolicyMappings(const PolicyMapping& mapping);
/// Drops pairs with a malformed identifier; null when none is left.
RecordPtr<PolicyMapping> FormatePolicyMappingsStruct(const Extension& extension);
