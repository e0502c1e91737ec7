#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "asn1/AsnObject.h"
#include "messages/cms/StreamOutput.h"
#include "runtime/files/OutputFile.h"

/// Writes a SignedData as a stream: a header with indefinite lengths, one OCTET STRING segment for each chunk
/// of content, then the certificates, CRLs and signers. No content is held back.
///
/// The operations answer false when they are called out of order or the output fails; after a failed write
/// they all do. The caller chooses the code.
class MsgConvertContext {
 public:
  /// Writes to this file, which the header creates or truncates; with null, to memory.
  explicit MsgConvertContext(const wchar_t* outputFileName);
  /// Writes to `output`, which the caller opens and commits.
  explicit MsgConvertContext(OutputFile& output);

  /// Writes the header of a new signature over id-data.
  [[nodiscard]] bool InitConvertParam(std::string_view hashOid, bool detached);
  /// Writes the attached header of an existing signature, with its own version and content type. Content
  /// that the signature already has is dropped.
  [[nodiscard]] bool InitConvertParam(ByteView signature);

  /// Writes one segment, unless `chunk` is empty; `last` closes the content.
  [[nodiscard]] bool UpdateConvertData(ByteView chunk, bool last);

  /// Closes the message with the signers of the existing signature, or with those of `message`.
  [[nodiscard]] bool FinishConvert();
  [[nodiscard]] bool FinishConvert(const SignedContent& message);

  /// What was written to memory since the last CrearDataResult; valid until the next operation.
  ByteView GetDataResult() const { return memoryResult_; }
  void CrearDataResult() { memoryResult_.clear(); }

  /// Deletes the output file, if there is one.
  void RemoveOutputFile() { outputFile_.Delete(); }

 private:
  /// What the message needs next.
  enum class Stage { Header, Content, Signers, Nothing };

  bool OpenOutput();
  bool Emit(std::initializer_list<ByteView> parts, Stage next);
  bool Write(ByteView bytes);

  Stage stage_ = Stage::Header;
  AsnObject<SignedContent> signedContent_;
  std::optional<std::wstring> outputFileName_;
  GrowingFile outputFile_;
  OutputFile* output_ = nullptr;
  Bytes memoryResult_;
};
