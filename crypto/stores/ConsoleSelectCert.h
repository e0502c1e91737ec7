// The certificate dialogues, on standard output and standard input.
#pragma once

#include "platform/csp/api/Holders.h"

/// Prints the issuer, the subject and the validity, one line each.
void ViewCertificate(const CERT_CONTEXT& certificate);

/// Lists the store and reads a certificate's number. Empty when there is none to choose or the number is
/// wrong.
CERT_CONTEXT_ptr GetRecipientCert(HCERTSTORE store);
