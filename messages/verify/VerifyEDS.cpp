/*
 * Carries one verification from the first chunk to the results. VerifyUpdate passes signature
 * chunks to the reader, which calls back with the head of the SignedData, when the digests are
 * started, and with pieces of content, which are hashed and stored. Once `message_` is set, later
 * chunks are detached content or are ignored. The ending operations close the digests and give
 * their values to VerifySigners. `stage_` keeps this order: a chunk after hashing raises, and
 * nothing leads out of Failed.
 */
#include "messages/verify/VerifyEDS.h"

#include <algorithm>

#include "messages/verify/SignerWalk.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

namespace {

// A CMS signature does not cover the certificates field, so swapping the set leaves the signature
// values as they were.
Bytes WithOnlyCertificate(ByteView message, ByteView cert) {
  const AsnObject<SignedContent> decoded = DecodeSignedMessage(message);
  CertificateSet*& certificates = decoded->signedData.value.certificates;
  ResetMember(certificates);
  CertificateChoices& choice = AppendNew(Ensure(certificates));
  choice.present = CertificateChoices_PR_certificate;
  MoveInto(choice.choice.certificate, DecodeOrFail<Certificate>(cert));
  return EncodeOrFail(*decoded);
}

}  // namespace

VerifyEDS::VerifyEDS(bool extractContent, const wchar_t* outputFileName, bool detached)
    : extractContent_(extractContent),
      outputFileName_(outputFileName ? std::optional<std::wstring>(outputFileName) : std::nullopt),
      detached_(detached),
      reader_([this](const SignedDataFields& head) { InitVerifyParam(head); },
              [this](ByteView content) { PartDataProcessing(content); }) {}

/// Runs an operation; its failure is final, and leaves no result and no output.
template <class Work>
bool VerifyEDS::Step(const char* name, Work&& work) {
  if (stage_ != Stage::Failed && GuardStep(name, Error::None, work)) return true;
  stage_ = Stage::Failed;
  results_.clear();
  outputFile_.Discard();
  return false;
}

bool VerifyEDS::InitOutPutParam() {
  if (!extractContent_ || !outputFileName_) return true;
  SetFileName(outputFileName_->c_str(), true);
  // The name of a detached message is that of the content to be checked, so it is only noted;
  // opening it for output would endanger that file.
  return detached_ || Step(__func__, [&] { return outputFile_.Open(outputFileName_->c_str()); });
}

void VerifyEDS::SetFileName(const wchar_t* name, bool isDataFile) {
  (isDataFile ? files_.dataFileName : files_.signatureFileName) = TextOrEmpty(name);
}

bool VerifyEDS::VerifyUpdate(ByteView chunk, bool last) {
  return Step(__func__, [&] {
    // Detached content must never be taken for the rest of a truncated signature.
    if (stage_ == Stage::CutShort) return;
    Require(stage_ == Stage::Reading);
    if (!message_) {
      ReadMessage(chunk, last);
    } else if (signatureOpen_) {
      // Skips what follows the SignedData. If that is complete in the second of three signature
      // chunks, the third, marked `last`, closes the signature, and the fourth chunk is the first
      // of the content.
      signatureOpen_ = !last;
    } else if (detached_) {
      runningDigests_.Update(chunk);
      contentSize_ += chunk.size();
    }
  });
}

void VerifyEDS::ReadMessage(ByteView chunk, bool last) {
  reader_.Feed(chunk);
  if (reader_.IsComplete()) {
    EndMessage();
    signatureOpen_ = detached_ && signatureAlone_ && !last;
  } else if (last) {
    // This is not a failure yet: VerifyUpdate still gives true, and the ending operations raise
    // DecodeFailed because `message_` is not set.
    stage_ = Stage::CutShort;
    outputFile_.Discard();
  }
}

void VerifyEDS::InitVerifyParam(const SignedDataFields& head) {
  // Content that is missing is not empty content: without a digest no signer can be valid.
  if (!detached_ && !head.hasContent) return;
  if (specificHashOid_) {
    Require(specificHashOid_->empty() || runningDigests_.Start(*specificHashOid_));
    return;
  }
  const auto algorithms = DecodeOrFail<DigestAlgorithmIdentifiers>(head.digestAlgorithms);
  // Algorithms that cannot be started are passed over; one that starts is enough to go on.
  for (const AlgorithmIdentifier& algorithm : Items(*algorithms))
    runningDigests_.Start(OidText(algorithm.algorithm));
  Require(!runningDigests_.IsEmpty(), Error::NoSupportedDigest);
}

void VerifyEDS::PartDataProcessing(ByteView content) {
  // A message taken for a detached one may still carry content. Hashing it here would put it in
  // front of the content that comes in chunks of its own.
  if (detached_) return;
  runningDigests_.Update(content);
  if (!extractContent_) return;
  if (outputFileName_) {
    Require(outputFile_.Write(content), Error::DataWriteFailed);
  } else {
    Append(extractedContent_, content);
  }
}

void VerifyEDS::EndMessage() {
  // In a chunk of its own content, bytes after a signature could pass for the start of that content.
  Require(!detached_ || signatureAlone_ || reader_.TrailingSize() == 0, Error::DecodeFailed);
  message_ = std::make_shared<const SignedMessage>(reader_.Finish());
  // A message without content must not empty a file of that name.
  if (!message_->WasAttached()) outputFile_.Discard();
  // This comes before any signature is checked, so a finished output file says nothing about the
  // signers.
  if (outputFile_.IsOpen()) Require(outputFile_.Commit(), Error::DataWriteFailed);
}

void VerifyEDS::cancelOperation() {
  stage_ = Stage::Failed;
  runningDigests_.Cancel();
  outputFile_.Discard();
}

void VerifyEDS::RequireCompleteMessage() const {
  Require(stage_ != Stage::Failed);
  Require(message_, Error::DecodeFailed);
}

const SignedMessage& VerifyEDS::Message() const {
  RequireCompleteMessage();
  return *message_;
}

void VerifyEDS::FinishDigests() {
  RequireCompleteMessage();
  // The running digests are finished once and a later call keeps their values, so VerifySignature
  // can follow GetParamForAddCoordSign.
  if (stage_ != Stage::Reading) return;
  stage_ = Stage::Hashed;
  digestValues_ = runningDigests_.Finish();
}

void VerifyEDS::CreateResults(Error withoutDigest) {
  const auto contentDigest = [&](const std::string& hashOid) -> const Bytes* {
    const auto found = digestValues_.find(hashOid);
    if (found != digestValues_.end()) return &found->second;
    RecordError(withoutDigest);
    return nullptr;
  };
  results_ = VerifySigners(message_, contentDigest, files_);
  stage_ = Stage::Verified;
}

bool VerifyEDS::VerifySignature() {
  return Step(__func__, [&] {
    FinishDigests();
    // A second call keeps the results, so references from GetResult stay good.
    if (stage_ != Stage::Verified) CreateResults(Error::DigestNotListed);
  });
}

bool VerifyEDS::VerifyDetachedSignatureByHashSet(const std::vector<const MessageImprint*>& imprints) {
  return Step(__func__, [&] {
    RequireCompleteMessage();
    // The imprints take the place of whatever was hashed so far. Unlike VerifySignature, each call
    // makes the results anew, which ends references to the old ones.
    runningDigests_.Cancel();
    digestValues_.clear();
    for (const MessageImprint* imprint : imprints)
      digestValues_.emplace(OidText(imprint->hashAlgorithm.algorithm),
                            ToBytes(BytesOf(imprint->hashedMessage)));
    CreateResults(Error::None);
  });
}

Bytes VerifyEDS::GetParamForAddCoordSign() {
  FinishDigests();
  // If the message carries 1000 bytes and only 600 came again, the digest is of a part, and the
  // answer is empty.
  if (detached_ && message_->WasAttached() && contentSize_ != message_->ContentSize()) return {};
  const auto found = digestValues_.find(specificHashOid_.value_or(""));
  return found == digestValues_.end() ? Bytes() : found->second;
}

OperationResult& VerifyEDS::GetResult(uint32_t n) {
  Require(n < results_.size());
  return results_[n];
}

OperationResult& VerifyEDS::GetSignerResult(uint32_t index) {
  // If the first signer has one counter-signer, that one is at position 0 and the signer at 1, so
  // the search goes by index and skips counter-signers.
  const auto found = std::ranges::find_if(results_, [&](const OperationResult& result) {
    return !result.Signer().isCounterSign && result.Signer().index == index;
  });
  Require(found != results_.end());
  return *found;
}

std::optional<bool> VerifyEDS::VerifyDetachedSign(ByteView message, ByteView content, ByteView cert) {
  // Set by the last step only, so whatever raises before it leaves this empty rather than false.
  std::optional<bool> signatureValid;
  GuardStep(__func__, Error::None, [&] {
    Require(!message.empty() && !content.empty() && !cert.empty(), Error::BadArgument);
    VerifyEDS verifier(false, nullptr, true);
    verifier.TakeSignatureAlone();
    Require(verifier.VerifyUpdate(WithOnlyCertificate(message, cert), true) &&
                verifier.VerifyUpdate(content, true),
            Error::VerifyInitFailed);
    Require(verifier.VerifySignature(), Error::SignatureIntegrityFailed);
    // The signer's certificate may also have come from an unsigned attribute or from the store.
    const OperationResult& result = verifier.GetSignerResult(0);
    signatureValid = result.SignatureValid() &&
                     result.Signer().certificate->SameAs(*ParsedCert::ParseOrFail(cert, Error::None));
  });
  return signatureValid;
}

bool VerifyEDS::GetDataFromSignFile(const wchar_t* signatureFile, const wchar_t* outputFile) {
  return GuardStep(__func__, Error::None, [&] {
    Require(signatureFile && *signatureFile && outputFile && *outputFile, Error::FileNameMissing);
    Require(!IsSameFile(signatureFile, outputFile), Error::BadArgument);
    OutputFile output;
    Require(output.Open(outputFile), Error::DataWriteFailed);
    const auto write = [&](ByteView piece) { Require(output.Write(piece), Error::DataWriteFailed); };
    // Whether there is content is known only after reading. A detached signature raises before
    // Commit, so its output is never committed.
    Require(ReadSignedFile(signatureFile, write, Error::SignatureFileReadFailed).WasAttached(),
            Error::SignatureIsDetached);
    Require(output.Commit(), Error::DataWriteFailed);
  });
}
