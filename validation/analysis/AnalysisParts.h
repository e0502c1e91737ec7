// The parts of a certificate's analysis. Each uses the back end of the thread that it runs on. Where a part
// has a status, an exception from the services behind it gives ZORV_ANALYSIS_UNDETERMINED.
#pragma once

#include "certdata/Common.h"
#include "validation/analysis/AnalysisRecords.h"
#include "validation/path/ChainRecord.h"

RecordPtr<CertificateChain> CheckChain(const CertPtr& cert, bool qualifiedCheck);
RecordPtr<OCSPProofInfo> GetOCSPProof(const CertPtr& cert);
RecordPtr<CRLProofInfo> GetCRLProof(const CertPtr& cert);
/// Null for a certificate without extensions.
RecordPtr<CertExtensions> GetExtensionsInfo(const CertPtr& cert);
/// Takes the thread's error record for the messages of a failure.
RecordPtr<CertSignParam> GetCertSignParam(const CertPtr& cert, const wchar_t* pin, bool silent);
