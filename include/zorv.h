/* zorv: electronic signatures, certificates and PKI services behind a plain C interface.
 *
 * Unless a function says otherwise:
 *  - it returns 1 on success and 0 on failure, and after a failure GetZorvErrorInfo gives the reasons;
 *  - it runs on the calling thread, and an operation that spans several calls belongs to that thread;
 *  - a buffer that it hands out is released with FreePtrMemory, a record with its own Free function;
 *  - wide text is UTF-32, and object identifiers are dotted text;
 *  - a file that it writes is the one that open(2) of the name would open, except that in a sticky folder that
 *    others may write, such as /tmp, it follows no link and writes no file that belongs neither to you nor to
 *    the folder's owner: such a name fails as one that cannot be opened. The new content is yours, private
 *    until it is complete if it appears whole, and replaces the old file rather than writing into it, so that
 *    another name of that file keeps the old content. It keeps the old file's mode if you owned that file, and
 *    otherwise gets the mode of a new file under your umask. A device is written directly, and so is an
 *    existing file in a folder that you may not write. */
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
