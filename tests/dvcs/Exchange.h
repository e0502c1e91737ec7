// The steps of a DVCS exchange. Those that give a value raise when the call fails.
#pragma once

#include "tests/messages/VerifyingFixture.h"
#include "tests/support/Signing.h"

inline constexpr wchar_t kGostHash[] = L"1.2.643.2.2.9";
inline constexpr uint8_t kSerial[] = {0x01, 0x02};

using Texts = std::vector<std::wstring>;
using RequestInfo = OutRecord<Zorv_DVCSRequestInfo, FreeDVCSRequestInfo>;
using AnswerInfo = OutRecord<DVCSResponseInfoStruct, FreeDVCSResponseInfoStruct>;

inline uint32_t SizeOf(ByteView bytes) {
  return static_cast<uint32_t>(bytes.size());
}

/// Calls an export whose last two arguments receive a buffer.
template <class Export, class... Args>
Bytes Made(Export call, Args... args) {
  OutBuffer out;
  MustSucceed(call(args..., &out.data, &out.size));
  return out.bytes();
}

/// The codes of such a call, which must fail and hand out nothing.
template <class Export, class... Args>
Codes FailureOf(Export call, Args... args) {
  OutBuffer out;
  EXPECT_EQ(call(args..., &out.data, &out.size), 0);
  EXPECT_EQ(out.data, nullptr);
  return TakeErrors();
}

inline DVCSDataInfo InBuffer(const Bytes& data) {
  return {.kind = ZORV_DVCS_BUFFER, .buffer = data.data(), .bufferLen = SizeOf(data)};
}

Bytes Ask(int32_t service, DVCSDataInfo data, Zorv_DVCSRequestInfo options = {});
Bytes Ask(int32_t service, const Bytes& data, Zorv_DVCSRequestInfo options = {});
RequestInfo ReadRequest(ByteView request);
Bytes Answer(ByteView request, const wchar_t* extraText = nullptr, const wchar_t* tspAddress = nullptr);
Bytes Part(ByteView request, uint32_t index);
Bytes Merge(ByteView request, const std::vector<Bytes>& answers);
AnswerInfo Parse(ByteView answer);
/// The codes of CheckDVCIntegrity; none when it passes.
Codes Mismatch(ByteView request, ByteView answer);

/// "granted", "rejected", "certified" for an answer without a status, or "notice" and its failure bit.
std::string Outcome(ByteView answer);

Texts TextsOf(const PKIStatusInfoStruct& status);
const PKIStatusInfoStruct& StatusOf(const DVCSTargetInfoStruct& target);
std::vector<int32_t> ChainTypesOf(const DVCSTargetInfoStruct& target);
Bytes CertificateOf(const DVCSCertEtcTokenStruct& token);

bool Contains(ByteView bytes, std::string_view text);

/// By OpenSSL; `algorithm` is its option.
Bytes PeerHash(const Bytes& data, const char* algorithm = "-md_gost94");

/// The request with another service number, or another target list.
Bytes WithService(ByteView request, uint8_t service);
Bytes WithTargets(ByteView request, std::vector<DerNode> chains);

class Dvcs : public VerifyingFixture {
 protected:
  using VerifyingFixture::VerifyingFixture;

  Bytes Document() const { return Attached().Encode(); }

  /// Signed by `signer` and by `other`, in DER's order.
  Bytes DocumentWith(const TestCert& other) const {
    const std::string options = "-nodetach -signer " + other.certFile + " -inkey " + other.keyFile;
    return PeerSigned(signer, content, options.c_str());
  }

  void Revoke(const TestCert& cert) const {
    InstallCrl(root.Crl({.revoked = {{cert.serial}}, .number = 2, .thisUpdate = -5min}));
  }

  /// `signer` becomes serial FF of a CA named CN=Authority, C=RU, whose CRL is stored.
  void SignUnderAuthority() {
    const TestCert ca = root.IssueCa({.subject = "/C=RU/CN=Authority"});
    InstallCert(L"CA", ca.der);
    InstallCrl(ca.Crl());
    signer = ca.Issue({.serial = "FF"});
  }
};
