// The extensions that say what the certified key is and what it may do (RFC 5280 4.2.1.2, .3, .9 and .12).
#pragma once

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/extensions/ExtensionRecords.h"

/// Only the low sixteen bits are written; at least one of them must be set.
AsnObject<Extension> FormateKU(const KeyUsage& usage);
RecordPtr<KeyUsage> FormateKeyUsStruct(const Extension& extension);

AsnObject<Extension> FormateEKU(const EnhancedKeyUsage& usage);
RecordPtr<EnhancedKeyUsage> FormateEnhKeyUsStruct(const Extension& extension);

inline constexpr int32_t kNoPathLength = -1;

AsnObject<Extension> FormateBasicConstraints(const BasicConst& constraints);
/// Null also for a negative path length.
RecordPtr<BasicConst> FormateBasicConstStruct(const Extension& extension);

/// The SHA-1 of the key's bits, from the built-in provider whatever the thread's back end.
AsnObject<Extension> FormateSubKeyId(const SubjectPublicKeyInfo& key);
/// Null also for an empty identifier.
RecordPtr<SubjKeyIdentifier> FormateSubjKeyIdentifierStruct(const Extension& extension);
