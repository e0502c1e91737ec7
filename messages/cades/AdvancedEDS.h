#pragma once

#include <string>
#include <utility>

#include "certdata/Der.h"
#include "zorv/types.h"

struct AdvancedAttribStruct;
class ProofSet;
class TspManagment;

/// Where the proofs for the chain of the signature stamp's authority go.
enum class TsaProofs { InToken, InSignature };

/// Upgrades one signer of a decoded message, in place. Both upgrades record why they fail, and then leave the
/// message as it was. Neither checks the signature value.
class AdvancedEDS {
 public:
  /// `message` outlives the object.
  AdvancedEDS(SignedContent& message, std::wstring serviceAddress, uint32_t signerIndex = 0,
              TsaProofs placement = TsaProofs::InToken)
      : message_(message),
        serviceAddress_(std::move(serviceAddress)),
        signerIndex_(signerIndex),
        placement_(placement) {}

  /// To CAdES-X Long Type 1. May wait for a service whose clock is behind, up to 59 seconds at a time.
  [[nodiscard]] bool AdvancedSignature();
  /// To CAdES-T.
  [[nodiscard]] bool TimeStampingSignature();

  /// The DER of the whole message. Raises Error::OperationResultUnavailable.
  Bytes GetAdvancedResult() const;
  /// After an upgrade, the end of the ES-C stamp's certificate; 0 when there is none.
  FILETIME GetNewDeathTime() const;

 private:
  void SetAdvancedParam();
  ByteView SignatureValue() const { return BytesOf(signer_->signature); }
  TspManagment GetTimeStamp(ByteView data, Error failure) const;
  /// No older than the signature stamp, of time `signedAt`.
  AsnObject<ContentInfo> GetEscTimeStamp(ByteView input, const ProofSet& proofs,
                                         std::optional<FILETIME> signedAt) const;
  void RequireVerifiableWith(const AdvancedAttribStruct& attrs) const;

  SignedContent& message_;
  const std::wstring serviceAddress_;
  const uint32_t signerIndex_;
  const TsaProofs placement_;

  SignerInfo* signer_ = nullptr;
  CertPtr signerCert_;
  std::string hashOid_;
};
