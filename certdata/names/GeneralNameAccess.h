// Reading and filling a GeneralName.
#pragma once

#include "asn1/AsnObject.h"

/// The content of an e-mail address, DNS name, URI or IP address; empty for a name of any other kind.
ByteView OctetsOf(const GeneralName& name);

/// Fills a new `name`; `kind` is one of those four.
void SetGeneralName(GeneralName& name, GeneralName_PR kind, ByteView octets);

void AppendDirectoryName(GeneralNames& names, AsnObject<Name> name);

/// Makes a new `reference` name the certificate.
void FillIssuerSerial(IssuerSerial& reference, const TBSCertificate& cert);
