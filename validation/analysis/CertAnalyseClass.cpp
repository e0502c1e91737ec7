/*
 * Decodes a certificate and runs the wanted parts of its analysis, each as a task with its own
 * error isolation and the back end of the thread that constructed the object. StartAnalyse
 * finishes the chain first, then starts the remaining parts and collects them into one record.
 * What a part raises comes out when that part is collected.
 */
#include "validation/analysis/CertAnalyseClass.h"

#include "certdata/ParsedCert.h"
#include "validation/analysis/AnalysisParts.h"

namespace {

/// Waits for a part, and raises what it raised. Null for one that was not started.
template <class Record>
Record* Collect(std::future<RecordPtr<Record>> part) {
  return part.valid() ? part.get().release() : nullptr;
}

}  // namespace

CertAnalyseClass::CertAnalyseClass(const CertBlob& blob, uint32_t flags)
    : cert_(ParsedCert::ParseOrFail({blob.certDer, blob.certLen}, Error::None)),
      pin_(blob.pin),
      flags_(flags) {}

template <class Part, class... Arguments>
auto CertAnalyseClass::Start(uint32_t flag, std::launch how, Part part, Arguments... arguments) const {
  // The task copies its arguments but holds `this` as a pointer, so the object must outlive it.
  // The futures of std::async see to that: destroying one waits for its thread, also when another
  // part has raised.
  const auto work = [=, this] {
    const IsolatedErrors errors;
    const BorrowedBackEnd backEnd(backEnd_);
    return part(cert_, arguments...);
  };
  return Wants(flag) ? std::async(how, work) : std::future<decltype(work())>();
}

RecordPtr<AnalyseCertProofInfo> CertAnalyseClass::GetProofInfo(std::launch how) const {
  // The mask holds both bits, so this returns null only when neither proof is wanted.
  if (!Wants(ZORV_ANALYSE_OCSP | ZORV_ANALYSE_CRL)) return nullptr;
  auto ocsp = Start(ZORV_ANALYSE_OCSP, how, GetOCSPProof);
  auto crl = Start(ZORV_ANALYSE_CRL, how, GetCRLProof);
  auto proofs = MakeRecord<AnalyseCertProofInfo>();
  proofs->ocsp = Collect(std::move(ocsp));
  proofs->crl = Collect(std::move(crl));
  return proofs;
}

RecordPtr<CertAnalyseInfo> CertAnalyseClass::StartAnalyse() const {
  auto info = MakeRecord<CertAnalyseInfo>();
  // The future is collected in the same statement, so the chain is complete before another part
  // starts.
  info->chain =
      Collect(Start(ZORV_ANALYSE_CHAIN, std::launch::async, CheckChain, Wants(ZORV_ANALYSE_QUALIFIED)));

  // A token session does one thing at a time: there each part runs on this thread, when it is collected.
  const std::launch how = UsesToken() ? std::launch::deferred : std::launch::async;
  auto extensions = Start(ZORV_ANALYSE_EXTENSIONS, how, GetExtensionsInfo);
  auto signParam = Start(ZORV_ANALYSE_SIGN_PARAM, how, GetCertSignParam, pin_, Wants(ZORV_ANALYSE_SILENT));
  info->proofs = GetProofInfo(how).release();
  info->extensions = Collect(std::move(extensions));
  info->signParam = Collect(std::move(signParam));
  return info;
}
