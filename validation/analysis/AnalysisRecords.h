/*
 * Declares, by record type, the functions that free what an analysis record owns but not the
 * record itself.
 */
#pragma once

#include "zorv/analysis.h"

void FreeResourse(AnalyseStatus& status);
void FreeResourse(CrlRevokeState& state);
void FreeResourse(CRLProofInfo& proof);
void FreeResourse(OCSPProofInfo& proof);
void FreeResourse(AnalyseCertProofInfo& proofs);
void FreeResourse(CertSignParamInfo& info);
void FreeResourse(CertSignParam& param);
void FreeResourse(CertAnalyseInfo& info);
