// Issuing and validating certificates on a thread that works with a token.

#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/services/Issuing.h"
#include "tests/support/Chains.h"
#include "tests/support/PeerServices.h"
#include "tests/validation/Revocation.h"

namespace {

using TokenCertificate = OnSoftToken;

TEST_F(TokenCertificate, OpenSslAcceptsOneThatTheTokenSigned) {
  Bytes request;
  ASSERT_TRUE(Succeeded(TryRequest(NewKeyParam(KeyKind::GostA, kSoftTokenPin), &request)));
  constexpr uint8_t kSerial[] = {1};
  // The record holds bare pointers into request and kSerial, so both must outlive the issuing
  // call.
  const SelfSignCertParam param{.requestData = request.data(),
                                .requestLen = static_cast<uint32_t>(request.size()),
                                .serial = kSerial,
                                .serialLen = sizeof kSerial,
                                .notBefore = FromNow(-1h),
                                .notAfter = FromNow(24h),
                                .pin = kSoftTokenPin};
  const std::string file =
      ScratchFile(OpenSsl({"x509 -inform DER -in", MustIssue(CreateSelfSignCert, &param)}));
  // OpenSSL normally skips the signature of a trusted self-signed certificate. Without
  // -check_ss_sig this would pass even if the token had signed wrongly.
  OpenSsl({"verify -check_ss_sig -CAfile", file, file});
  ExpectAtRest();
}

TEST_F(TokenCertificate, ItsPathIsCheckedByTheTokenEachTime) {
  const TestCert root = TrustedRoot({.key = KeyKind::GostB});
  const Bytes user = root.Issue().der;
  InstallCrl(root.Crl());
  EXPECT_TRUE(ChainOf(user, {.checkCrl = true}).valid);
  // The same path was valid a moment ago. The injected failure can show only if the token is asked
  // again, so a remembered verdict would fail the next line.
  token->Inject({.function = "C_Verify", .result = CKR_SIGNATURE_INVALID, .after = 1});
  EXPECT_EQ(ChainOf(user).codes, (Codes{16100, 0}));
  // Validation must leave no objects behind on the token.
  EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(TokenCertificate, AnalysisUsesTheCallersSessionOnEveryThreadAndTriesThePinOnce) {
  HttpServer server;
  const TestCert root = TrustedRoot();
  const Signer holder(root, {.pin = kSoftTokenPin, .cert = {.extensions = OcspAt(server.Url("/ocsp"))}});
  server.Handle("/ocsp", Answering(PeerOcsp{root, root, {holder.serial}}));
  // The CRL revokes the certificate that OCSP calls good, so the two answers below can be told
  // apart by source.
  InstallCrl(root.Crl({.revoked = {{holder.serial}}}));
  const auto analyse = [&](int flags, const wchar_t* pin) {
    CertBlob blob = holder.Blob();
    blob.pin = pin;
    OutRecord<CertAnalyseInfo, FreeCertAnalyseInfo> info;
    // Discards the calls recorded so far, so that later counts cover this analysis alone.
    token->TakeCalls();
    MustSucceed(AnalyseCert(&blob, flags, &info.pointer));
    ExpectAtRest();
    return info;
  };

  EXPECT_TRUE(analyse(ZORV_ANALYSE_CHAIN, nullptr)->chain->valid);
  // One check for the holder's certificate and one for the root's.
  EXPECT_EQ(token.TakeCalls("C_Verify").size(), 2u);

  constexpr int kEverything = 0xFF;
  const auto all = analyse(kEverything, kSoftTokenPin);
  ASSERT_TRUE(all->proofs->ocsp->certStatus && all->proofs->crl->revokeState && all->signParam->info);
  EXPECT_EQ(all->proofs->ocsp->certStatus->certStatus, ZORV_OCSP_GOOD);
  EXPECT_EQ(all->proofs->crl->revokeState->state, ZORV_CRL_REVOKED);
  EXPECT_EQ(all->signParam->info->providerName, nullptr);
  EXPECT_STREQ(all->signParam->info->keyAlgOid, oid::kGostR3410);

  EXPECT_EQ(analyse(kEverything, L"wrong")->signParam->status->status, ZORV_ANALYSIS_UNDETERMINED);
  // Tokens commonly lock after a few wrong PINs, so a full analysis may spend just one attempt,
  // however many of its parts need the login.
  EXPECT_EQ(token.TakeCalls("C_Login").size(), 1u);
}

TEST_F(TokenCertificate, AlgorithmsHaveTheNamesOfTheirMechanisms) {
  EXPECT_STREQ(GetNameByOID(oid::kGostR3410), L"CKM_GOSTR3410EL");
  EXPECT_STREQ(GetNameByOID("1.2.112.0.2.0.1176.2.12"), L"CKM_STB_11762_99_PRE_SIGN");
  // An OID without a name gives null, not an empty string, so callers must test the result before
  // using it.
  for (const char* unknown : {"1.2.643.2.2.1", "1.2.643.2.2.191", oid::kRsa})
    EXPECT_EQ(GetNameByOID(unknown), nullptr);
}

}  // namespace
