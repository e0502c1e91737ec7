// The form in which a chain is handed to a caller.
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/chains.h"

struct CertChain;

RecordPtr<CertificateChain> FormatCertificateChain(const CertChain& chain);

void FreeResourse(ChainElementInfo& element);
void FreeResourse(CertificateChain& chain);
