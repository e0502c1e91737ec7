#pragma once

#include <optional>
#include <string>

#include "certdata/ParsedCert.h"

/// Co-signs a signature file with a key that is elsewhere: SeparateDataAndSing, then GetHashResult to be
/// signed, then AddNewSignValue and ConvertContext.
class AddSignByHash {
 public:
  /// When `detached`, `dataFileName` is the content. Otherwise it is a scratch file, which lives from
  /// SeparateDataAndSing to the destructor.
  AddSignByHash(std::wstring signatureFileName, bool detached, const wchar_t* dataFileName);
  AddSignByHash(const AddSignByHash&) = delete;
  AddSignByHash& operator=(const AddSignByHash&) = delete;
  ~AddSignByHash();

  /// Reads the signature, and hashes its content with the algorithm that suits the certificate's key.
  [[nodiscard]] bool SeparateDataAndSing(ByteView certDer);
  const Bytes& GetHashResult() const { return contentHash_; }

  /// Adds the first signer of `signerCms`. Raises unless it is that certificate's signature over that hash,
  /// and would be valid under the message's content type.
  void AddNewSignValue(ByteView signerCms);
  /// Writes the message, attached if it came so. Raises on failure; when the scratch file no longer holds the
  /// content that was hashed, it is left to whoever changed it.
  void ConvertContext(const wchar_t* outputFileName);

 private:
  void ReadDetached(const ByteSink& hash);
  void ReadAttached(const ByteSink& hash);
  bool SignsContentHash(const SignerInfo& signer) const;

  std::wstring signatureFileName_;
  bool detached_;
  std::optional<std::wstring> dataFileName_;
  /// Whether the scratch file is ours to delete.
  bool ownsScratchFile_ = false;

  CertPtr signerCertificate_;
  std::string hashOid_;
  Bytes contentHash_;
  Bytes detachedMessage_;
};
