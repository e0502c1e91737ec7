// The fields of a GOST R 34.10-2001 SubjectPublicKeyInfo (RFC 4491 2.3.2). No arithmetic is done here.
#pragma once

#include "asn1/AsnObject.h"

/// The curve's parameter set as dotted text; empty for another algorithm or malformed parameters.
std::string GostCurveOidOf(const AlgorithmIdentifier& keyAlgorithm);

/// Names the curve's parameter set and that of the hash function.
AsnObject<AlgorithmIdentifier> MakeGostKeyAlgorithm(std::string_view curveOid);

/// Nothing unless the key bits are an OCTET STRING of 64 bytes. The algorithm is not looked at.
std::optional<Bytes> GostPointOf(const SubjectPublicKeyInfo& keyInfo);

AsnObject<SubjectPublicKeyInfo> MakeGostKeyInfo(const AlgorithmIdentifier& keyAlgorithm, ByteView point);
