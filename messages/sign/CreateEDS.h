#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "messages/sign/MsgConvertContext.h"
#include "messages/sign/SignFlags.h"
#include "messages/sign/SignedAttributes.h"

class VerifyEDS;

/// Makes one signature: InitCreateEdsParam, then the data and SetSignerInfoParam in any order, then one of
/// CompliteSign, AddNewSignature and CoordinateSignature. The data is the content for a new message; when
/// co-signing or counter-signing it is the existing message, followed by its content if that is detached.
///
/// Except for InitCreateEdsParam, the operations fail by raising.
class CreateEDS {
 public:
  /// `outputFileName` receives a streamed signature, or the content of an existing message. Raises when the
  /// flags ask for an upgrade and there is no default time-stamp service.
  explicit CreateEDS(const SignFlags& flags, const wchar_t* outputFileName = nullptr);
  ~CreateEDS();

  bool isCreateEdsOperation() const { return flags_.isCreateEdsOperation(); }

  /// Opens the key, and starts the digest and the output. `pin` may be null.
  [[nodiscard]] bool InitCreateEdsParam(ByteView certDer, const wchar_t* pin);
  /// `comment` may be null; an empty type is id-data, the only one that a streamed signature can have.
  void SetSignerInfoParam(const wchar_t* comment, std::string_view eContentType = {});

  void DataUpdate(ByteView chunk, bool last);
  /// In place of the content of a new message; Error::BadArgument unless it has the length of the key's hash.
  void SetDataHash(ByteView digest);

  // ---- A new message ----

  /// Signs, upgrades when the flags say so, and closes a streamed signature.
  void CompliteSign();
  /// The DER of the message, or of the bare signature.
  Bytes GetCMSEncode() const;
  /// The writer of a streamed signature, otherwise null.
  MsgConvertContext* Converter() { return converter_ ? &*converter_ : nullptr; }

  // ---- An existing message; both results are the DER of its detached form ----

  struct CoSigned {
    Bytes message;
    uint32_t newIndex;
  };

  CoSigned AddNewSignature();
  /// Counter-signs the signer at `index`. The other arguments count only with `noSigningTime`.
  Bytes CoordinateSignature(uint32_t index, bool fullAdvanced, const wchar_t* serviceAddress);

  /// Deletes the output file of a streamed signature. The object is of no use afterwards.
  void cancelOperation();

 private:
  const std::string& HashOid() const { return signParam_->algsInfo.hashAlgOid; }
  const wchar_t* OutputFileName() const { return outputFileName_ ? outputFileName_->c_str() : nullptr; }
  bool StreamsContent() const { return converter_ && !flags_.detached && !flags_.noSigningTime; }

  void StartNewMessage();
  void StartExistingMessage();
  const Bytes& ContentDigest();

  Bytes FormateBareSignature();
  AsnObject<SignerInfo> FormateSignerInfo(ByteView digest) const;
  /// A message without content whose only signer is `signer`.
  AsnObject<SignedContent> FormateCMS(AsnObject<SignerInfo> signer) const;
  static void UpgradeCMS(SignedContent& message, bool fullAdvanced, const std::wstring& serviceAddress);

  /// Makes `message_` the existing message, and gives the digest of its content, if any.
  Bytes LoadExistingMessage();
  void AddSignerCertificate(SignedData& data) const;

  SignFlags flags_;
  std::optional<std::wstring> outputFileName_;
  /// Empty unless a new message is to be upgraded.
  std::wstring tspAddress_;
  SignerInfoParam signerInfoParam_;

  CertPtr signerCertificate_;
  std::unique_ptr<CommonSignParam> signParam_;
  std::unique_ptr<CommonHashParam> hashParam_;
  std::optional<MsgConvertContext> converter_;
  std::unique_ptr<VerifyEDS> verifier_;

  Bytes contentData_;
  Bytes contentDigest_;
  AsnObject<SignedContent> message_;
  Bytes bareSignatureDer_;
};
