// What adding a signer does to the rest of a SignedData.
#pragma once

#include <string_view>

#include "certdata/ParsedCert.h"

/// Lists `hashOid`, without parameters, in digestAlgorithms unless it is there.
void FindExisitingDigestOid(SignedData& data, std::string_view hashOid);

bool HasCertificate(const SignedData& data, const ParsedCert& cert);

/// Also when the message has it already.
void AddCertificate(SignedData& data, const ParsedCert& cert);

/// An archive time stamp covers the certificates and its signer's attributes, so such a message can take no
/// further signature.
bool IsSingContainArchivalTimeStamps(const SignedData& data);
