#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/cms/SignedMessage.h"
#include "messages/verify/ContentDigests.h"
#include "messages/verify/OperationResult.h"
#include "runtime/files/OutputFile.h"

/// Verifies a SignedData of any size from chunks cut anywhere: an attached message, or a detached signature
/// and then, in chunks of its own, the content. It judges signature values; certificates are judged later, by
/// each result. An operation that gives false has recorded why, and every later one gives false too.
class VerifyEDS {
 public:
  /// With `extractContent`, attached content goes to `outputFileName`, which appears once the message is
  /// complete, or to memory when that is null. For a detached message the name is that of the content file.
  VerifyEDS(bool extractContent, const wchar_t* outputFileName, bool detached);
  VerifyEDS(const VerifyEDS&) = delete;
  VerifyEDS& operator=(const VerifyEDS&) = delete;

  // ---- Before the first chunk ----

  /// Opens the output file; needed only when there is a name.
  [[nodiscard]] bool InitOutPutParam();
  /// Hashes the content with this algorithm only; with an empty one, not at all.
  void SetSpecificHashOid(std::string_view oid) { specificHashOid_ = oid; }
  /// Names the content file or the signature file, for archive time stamps. Reaches results made later.
  void SetFileName(const wchar_t* name, bool isDataFile);
  /// For a detached signature that comes in a buffer or a file of its own: its chunks end with the one marked
  /// `last`, and what follows the SignedData in them is ignored, as after an attached message. Otherwise the
  /// chunk that completes the signature must end with it.
  void TakeSignatureAlone() { signatureAlone_ = true; }

  // ---- Feeding ----

  /// A message that is incomplete at a `last` chunk stays so, whatever follows.
  [[nodiscard]] bool VerifyUpdate(ByteView chunk, bool last);
  /// The content kept in memory since the last call. It has not been verified.
  Bytes TakeContent() { return std::exchange(extractedContent_, {}); }
  void cancelOperation();

  // ---- Ending: these fail with Error::DecodeFailed for an incomplete message; no chunk may follow ----

  /// Makes a result for each signer and counter-signer. True says only that this could be done.
  [[nodiscard]] bool VerifySignature();
  /// The same with the content's digests taken from `imprints`; of one algorithm, the first.
  [[nodiscard]] bool VerifyDetachedSignatureByHashSet(const std::vector<const MessageImprint*>& imprints);
  /// The digest for SetSpecificHashOid's algorithm; empty when there is none, as when the content never came,
  /// or when a message that carries content was taken for a detached one and not all of it came again.
  /// Raises.
  Bytes GetParamForAddCoordSign();
  /// The message without its content. Raises. Chunks of detached content may still follow.
  const SignedMessage& Message() const;
  /// Its DER.
  Bytes GetSignedEncode() const { return EncodeOrFail(*Message().Copy()); }

  // ---- Results ----

  uint32_t ResultCount() const { return static_cast<uint32_t>(results_.size()); }
  /// In the order of the C interface, where counter-signers come before the signer they hang on: for listing
  /// them all, never for finding a signer. Raises, without a code, past the end.
  OperationResult& GetResult(uint32_t n);
  /// The result of SignerInfo `index` of Message() itself. Raises, without a code, when there is none.
  OperationResult& GetSignerResult(uint32_t index);
  /// OperationResult::VerifyTspAdvansed of the first signer.
  bool VerifyTspAdvansed(FILETIME moment, std::optional<FILETIME> stampedAt) {
    return GetSignerResult(0).VerifyTspAdvansed(moment, stampedAt);
  }

  // ---- In one call ----

  /// Whether the first signer of a detached message verifies, with `cert` in place of the message's
  /// certificates. Nothing when that could not be checked.
  static std::optional<bool> VerifyDetachedSign(ByteView message, ByteView content, ByteView cert);
  /// Writes the content of an attached message, binary or Base64, to a file. Checks no signature.
  static bool GetDataFromSignFile(const wchar_t* signatureFile, const wchar_t* outputFile);

 private:
  enum class Stage { Reading, CutShort, Hashed, Verified, Failed };

  template <class Work>
  bool Step(const char* name, Work&& work);
  void ReadMessage(ByteView chunk, bool last);
  void EndMessage();
  void InitVerifyParam(const SignedDataFields& head);
  void PartDataProcessing(ByteView content);
  void RequireCompleteMessage() const;
  void FinishDigests();
  void CreateResults(Error withoutDigest);

  const bool extractContent_;
  const std::optional<std::wstring> outputFileName_;
  const bool detached_;
  bool signatureAlone_ = false;
  std::optional<std::string> specificHashOid_;
  SourceFiles files_;

  Stage stage_ = Stage::Reading;
  SignedMessageReader reader_;
  /// Chunks of a signature that comes alone are still to come, though its SignedData is complete.
  bool signatureOpen_ = false;
  OutputFile outputFile_;
  Bytes extractedContent_;
  ContentDigests runningDigests_;
  /// Of a detached message, so far.
  uint64_t contentSize_ = 0;
  DigestValues digestValues_;
  std::shared_ptr<const SignedMessage> message_;
  std::vector<OperationResult> results_;
};
