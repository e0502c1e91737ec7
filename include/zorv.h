/* zorv: electronic signatures, certificates and PKI services behind a plain C interface.
 *
 * Unless a function says otherwise:
 *  - it returns 1 on success and 0 on failure, and after a failure GetZorvErrorInfo gives the reasons;
 *  - it runs on the calling thread, and an operation that spans several calls belongs to that thread;
 *  - a buffer that it hands out is released with FreePtrMemory, a record with its own Free function;
 *  - wide text is UTF-32, and object identifiers are dotted text. */
#ifndef ZORV_H
#define ZORV_H

#include "zorv/analysis.h"
#include "zorv/cades.h"
#include "zorv/certificates.h"
#include "zorv/chains.h"
#include "zorv/crl.h"
#include "zorv/dvcs.h"
#include "zorv/encryption.h"
#include "zorv/extensions.h"
#include "zorv/issuance.h"
#include "zorv/names.h"
#include "zorv/ocsp.h"
#include "zorv/providers.h"
#include "zorv/qualified.h"
#include "zorv/responders.h"
#include "zorv/revocation.h"
#include "zorv/runtime.h"
#include "zorv/signing.h"
#include "zorv/slots.h"
#include "zorv/status.h"
#include "zorv/stores.h"
#include "zorv/timestamps.h"
#include "zorv/tokens.h"
#include "zorv/types.h"
#include "zorv/verification.h"

#endif
