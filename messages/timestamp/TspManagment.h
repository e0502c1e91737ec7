#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "asn1/AsnObject.h"
#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "zorv/timestamps.h"

/// How TspManagment::CheckTspSignature treats the authority's certificate. `{}` validates its path now, with
/// CRLs; with `{.buildChain = false}` trusting it is the caller's business.
struct CheckTspChainInfo {
  bool buildChain = true;
  bool checkCrl = true;
  /// Join the issuer search; may be null.
  const CertificateValues* extraCerts = nullptr;
  std::optional<FILETIME> validationTime = {};
};

/// One time-stamp token (RFC 3161), parsed once: found in a message, or fetched from a service.
///
/// What the getters give is only the token's claim until CheckTspSignature has passed, and it concerns a
/// document only once the imprint has been compared. An object without a readable token answers with nothing.
class TspManagment {
 public:
  TspManagment() = default;
  /// Both keep a copy. They record no error and do not raise for a malformed token.
  explicit TspManagment(const ContentInfo& token);
  explicit TspManagment(ByteView tokenDer);

  /// The DER of a request. Raises when an identifier is malformed.
  static Bytes CreateTspRequest(const TspRequestParams& params, ByteView imprint);

  /// Has the service stamp `imprint`, a hash made with `hashOid`. True only for a token over that imprint
  /// that passes `CheckTspSignature({})`; it then becomes the object's token.
  [[nodiscard]] bool CreateTimeStamp(std::wstring_view serviceUrl, const std::string& hashOid,
                                     ByteView imprint);

  /// A copy of the token, and its encoding; empty without one.
  AsnObject<ContentInfo> GetToken() const;
  ByteView GetTokenDer() const { return der_; }

  /// The token's one SignerInfo (the first, should there be more; then it does not check), or null.
  const SignerInfo* GetSignerInfo() const;
  const TSTInfo* GetTSTInfo() const { return tstInfo_.get(); }
  /// In whole seconds; nothing also when the time is malformed.
  std::optional<FILETIME> GetTspTime() const;
  /// Whether `cert` was valid at the token's time, counting the fraction of a second that GetTspTime drops: a
  /// time within the second after notAfter is later than notAfter. False without a time.
  bool IsCertValidAtTspTime(const ParsedCert& cert) const;
  /// The imprint's algorithm.
  std::string GetTspHashOid() const;
  bool TspCompareHash(ByteView hash) const;
  /// Whether the imprint is the hash of `data`. Records 2000 when that cannot be computed, else nothing.
  bool IsStampOver(ByteView data) const;

  /// The authority's certificate: the one that the signer names, else the token's last. May be null.
  const CertPtr& GetTspCert() const { return tsaCertificate_; }
  ByteView GetTspCertEncode() const { return tsaCertificate_ ? tsaCertificate_->Der() : ByteView(); }

  /// Whether the signer has all four attributes of references and values. They are not checked.
  bool IsTspAdvanced() const;

  /// Checks the authority's path (5005) and key purpose (6005), and that it alone (6019) has signed this very
  /// TSTInfo as a TSTInfo (6006) with the certificate that its signed ESS attribute names, if it has one
  /// (6018), or that its signature is in an algorithm that is not checked (1007, 10008). The time must not be
  /// over 5 minutes ahead of the clock (6016), and the certificate must have been valid at it (6017). After a
  /// result of true, the certificate, the TSTInfo and the time are all there.
  [[nodiscard]] bool CheckTspSignature(const CheckTspChainInfo& chain) const;

  /// The public description, or null without a TSTInfo. `attrOid` may be null. Runs `CheckTspSignature({})`,
  /// whose codes stay in the error record.
  RecordPtr<TspInfoStruct> SetTspInfoStruct(const char* attrOid) const;

  /// Describes a response and checks its token. Raises when either cannot be read.
  static RecordPtr<ParseTspResponseInfo> ParseTspResponse(ByteView der);

 private:
  void Load(const ContentInfo& token);
  /// Raises with the code of an algorithm that is not checked, rather than answer false for it.
  bool IsSignedByTsa() const;
  /// Raises unless the signing-certificate attribute, where there is one, names the authority's certificate.
  void RequireNamedBySigner() const;
  void RequireStampable(FILETIME time) const;

  Bytes der_;
  AsnObject<SignedData> signedData_;
  AsnObject<TSTInfo> tstInfo_;
  CertPtr tsaCertificate_;
};

void FreeResourse(TspInfoStruct& info);
void FreeResourse(ParseTspResponseInfo& info);
