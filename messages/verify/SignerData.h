#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "certdata/ParsedCert.h"
#include "messages/cms/SignedMessage.h"
#include "messages/verify/AdvancedAttribStruct.h"

/// Where a check of archive time stamps finds the content again. Empty when not known.
struct SourceFiles {
  std::wstring signatureFileName;
  std::wstring dataFileName;
};

/// What a front end for XML signatures computes in place of the CMS inputs. The library only reads it.
struct XadesInputs {
  Bytes signatureValue;
  Bytes escImprint;
  /// In the order of the stamps.
  std::vector<Bytes> archiveImprints;
};

/// What a message says about one signer or counter-signer; none of it has been verified.
struct SignerData {
  /// Shared by all results of one verification.
  std::shared_ptr<const SignedMessage> message;
  /// The position in signerInfos; of a counter-signer, that of the top-level signer it hangs on.
  uint32_t index = 0;
  bool isCounterSign = false;
  /// Null when it was not found.
  CertPtr certificate;
  Bytes signatureValue;
  AdvancedAttribStruct attrs;
  /// The signer's own claim; 0 without the attribute.
  FILETIME signingTime = {};
  std::optional<std::wstring> comment;
  SourceFiles files;
  std::optional<XadesInputs> xades;

  /// Fills the members from `certificate` to `comment`. Raises for an empty signature value, and when a
  /// signed attribute does not decode; unsigned ones that do not are noted in `attrs`.
  void GenerateResult(const SignerInfo& signer, CertPtr signerCert);

 private:
  void GetSignAttr(const SignerInfo& signer);
};
