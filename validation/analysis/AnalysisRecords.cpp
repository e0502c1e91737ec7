/*
 * Releases what the analysis records own, with one overload for each record type. An overload
 * frees the members and not the record that it is given; nested records go through FreeRecord, and
 * a message array goes with its count. An owning member added to one of these records must be
 * freed here too, or it leaks.
 */
#include "validation/analysis/AnalysisRecords.h"

#include "certdata/extensions/ExtensionRecords.h"
#include "validation/ocsp/OcspInfo.h"
#include "validation/path/ChainRecord.h"

void FreeResourse(AnalyseStatus& status) {
  FreeArray(status.messages, status.messageCount);
}

void FreeResourse(CrlRevokeState& state) {
  FreeAndClear(state.revokedInfo);
}

void FreeResourse(CRLProofInfo& proof) {
  FreeRecord(proof.status, proof.revokeState);
}

void FreeResourse(OCSPProofInfo& proof) {
  FreeRecord(proof.status, proof.certStatus);
}

void FreeResourse(AnalyseCertProofInfo& proofs) {
  FreeRecord(proofs.crl, proofs.ocsp);
}

void FreeResourse(CertSignParamInfo& info) {
  FreeAndClear(info.providerName, info.hashOid, info.keyAlgOid);
}

void FreeResourse(CertSignParam& param) {
  FreeRecord(param.status, param.info);
}

void FreeResourse(CertAnalyseInfo& info) {
  FreeRecord(info.chain, info.proofs, info.extensions, info.signParam);
}
