/*
 * Runs certificate analysis against a local HTTP server that plays the CRL and OCSP services, and
 * checks the report part by part. The fixture trusts a fresh root and issues certificates whose
 * extensions point at that server, so what a test serves there decides the revocation results.
 * Calls go through a helper that insists on success, while the failure tests call the API directly
 * and then compare the error codes it left.
 */
#include <future>

#include "tests/support/Chains.h"
#include "tests/support/Files.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Signer.h"
#include "tests/support/Stores.h"

namespace {

using Analysis = OutRecord<CertAnalyseInfo, FreeCertAnalyseInfo>;

// Sets the low eight bits, which covers the five part bits tested singly below (0x01, 0x02, 0x04,
// 0x08 and 0x20).
constexpr int kEverything = 0xFF;
constexpr int32_t kOcspGood = 1;
constexpr int32_t kOcspRevoked = 2;
constexpr int32_t kKeyCompromise = 1;

// The blob borrows the bytes of cert, so the caller keeps them alive during the call. The returned
// record owns the report, and pointers taken from it last no longer than it does.
Analysis Analyse(ByteView cert, int flags, const wchar_t* pin = nullptr) {
  const CertBlob blob{cert.data(), static_cast<uint32_t>(cert.size()), pin};
  Analysis analysis;
  MustSucceed(AnalyseCert(&blob, flags, &analysis.pointer));
  return analysis;
}

// Copies the texts, so the result outlives the report. A count of 0 gives an empty vector.
std::vector<std::wstring> MessagesIn(const AnalyseStatus& status) {
  return {status.messages, status.messages + status.messageCount};
}

class CertAnalysis : public testing::Test {
 protected:
  CertAnalysis() { Trust(root_); }

  // The first address line is attached directly to kUserProfile, which therefore has to end its
  // own last line.
  CertOptions WithAddresses() const {
    return {.extensions = kUserProfile + "authorityInfoAccess=OCSP;URI:" + server_.Url("/ocsp") +
                          "\ncrlDistributionPoints=URI:" + server_.Url("/crl") + "\n"};
  }

  HttpServer server_;
  const TestCert root_ = TestCert::Root();
};

TEST_F(CertAnalysis, EveryPartIsFilledOnSeveralThreadsAtOnce) {
  const Signer good(root_, {.cert = WithAddresses()});
  const TestCert revoked = root_.Issue(WithAddresses());
  const TestCert responder = root_.Issue({.extensions = kOcspProfile});
  server_.Serve("/crl", root_.Crl({.revoked = {{revoked.serial}}}));
  server_.Handle("/ocsp", Answering(PeerOcsp{root_, responder, {good.serial}, {{revoked.serial}}}));

  // Declared after the certificates and so destroyed before them: if an ASSERT leaves early, the
  // futures from std::async wait for their threads while the captured references are still valid.
  std::vector<std::future<Analysis>> calls;
  for (int i = 0; i < 6; ++i) {
    // i is captured by value because the loop changes it while threads run. Calls 0, 2 and 4 take
    // the good certificate, 1, 3 and 5 the revoked one.
    calls.push_back(std::async(std::launch::async,
                               [&, i] { return Analyse(i % 2 ? revoked.der : good.der, kEverything); }));
  }
  for (size_t i = 0; i < calls.size(); ++i) {
    const bool isRevoked = i % 2;
    const Analysis analysis = calls[i].get();
    EXPECT_EQ(ChainResult(*analysis->chain).codes, (Codes{0, 0}));
    EXPECT_TRUE(analysis->chain->valid);
    EXPECT_TRUE(analysis->extensions->keyUsage->critical);

    // Copies just the two pointers, bound in member order; analysis still owns what they point to.
    const auto [crl, ocsp] = *analysis->proofs;
    ASSERT_EQ(ocsp->status->status, 0);
    EXPECT_EQ(ocsp->certStatus->certStatus, isRevoked ? kOcspRevoked : kOcspGood);
    ASSERT_EQ(crl->status->status, 0);
    EXPECT_EQ(crl->revokeState->state, isRevoked ? 2 : 1);
    ASSERT_EQ(crl->revokeState->revokedInfo != nullptr, isRevoked);
    // The good certificate belongs to a Signer whose provider can be reported; the revoked one was
    // merely issued, so its signing part stays at 2.
    ASSERT_EQ(analysis->signParam->status->status, isRevoked ? 2 : 0);
    if (isRevoked) {
      // The CRL entry was given a serial alone, so this reason comes from the helper's default.
      EXPECT_EQ(crl->revokeState->revokedInfo->reason, uint32_t{kKeyCompromise});
    } else {
      EXPECT_STREQ(analysis->signParam->info->providerName, good.provider);
      EXPECT_STREQ(analysis->signParam->info->hashOid, "1.2.643.2.2.9");
      EXPECT_STREQ(analysis->signParam->info->keyAlgOid, "1.2.643.2.2.19");
    }
  }
}

// Nothing is served at either address yet. The call still succeeds with no error codes, and the
// doubt shows in each part's status: 2, with a null result.
TEST_F(CertAnalysis, WhatCannotBeFoundOutIsUndeterminedAndNoFailure) {
  const Bytes cert = root_.Issue(WithAddresses()).der;
  const Analysis analysis = Analyse(cert, kEverything);
  EXPECT_EQ(TakeErrors(), Codes{});

  const auto [crl, ocsp] = *analysis->proofs;
  EXPECT_EQ(ocsp->status->status, 2);
  EXPECT_EQ(ocsp->status->messages, nullptr);
  EXPECT_EQ(ocsp->certStatus, nullptr);
  EXPECT_EQ(crl->status->status, 2);
  EXPECT_THAT(MessagesIn(*crl->status), testing::ElementsAre(L"Статус отзыва сертификата неопределен"));
  EXPECT_EQ(crl->revokeState, nullptr);
  EXPECT_EQ(analysis->signParam->status->status, 2);
  EXPECT_EQ(MessagesIn(*analysis->signParam->status), MessagesOf({3002, 12004}));
  EXPECT_EQ(analysis->signParam->info, nullptr);

  server_.Serve("/ocsp", FromHex("3003 0A0103"));  // tryLater
  // A responder that answers but declines gives 3, unlike the 2 for no usable answer above.
  const Analysis later = Analyse(cert, ZORV_ANALYSE_OCSP);
  EXPECT_EQ(later->proofs->ocsp->status->status, 3);
  EXPECT_EQ(later->proofs->ocsp->certStatus, nullptr);
}

TEST_F(CertAnalysis, OnlyThePartsAskedForAreMade) {
  // 0x2F is the sum of the five part bits, so ~0x2F sets all the others and must yield no part,
  // just as 0 does.
  for (const int flags : {0, 0x01, 0x02, 0x04, 0x08, 0x20, ~0x2F}) {
    SCOPED_TRACE(flags);
    const Analysis analysis = Analyse(root_.der, flags);
    const AnalyseCertProofInfo* proofs = analysis->proofs;
    EXPECT_EQ(analysis->chain != nullptr, flags == 0x01);
    EXPECT_EQ(analysis->extensions != nullptr, flags == 0x02);
    EXPECT_EQ(analysis->signParam != nullptr, flags == 0x04);
    EXPECT_EQ(proofs != nullptr, flags == 0x08 || flags == 0x20);
    EXPECT_EQ(proofs && proofs->ocsp, flags == 0x08);
    EXPECT_EQ(proofs && proofs->crl, flags == 0x20);
  }
}

TEST_F(CertAnalysis, BadInputFailsWithoutAGenericCode) {
  CertAnalyseInfo* info = nullptr;
  const auto errorsOf = [](const CertBlob* blob, CertAnalyseInfo** out) {
    EXPECT_EQ(AnalyseCert(blob, kEverything, out), 0);
    return TakeErrors();
  };
  const CertBlob noData{nullptr, 10, nullptr};
  const CertBlob empty{root_.der.data(), 0, nullptr};
  const CertBlob cut{root_.der.data(), 100, nullptr};
  EXPECT_EQ(errorsOf(nullptr, &info), Codes{1006});
  EXPECT_EQ(errorsOf(&noData, &info), Codes{1006});
  EXPECT_EQ(errorsOf(&empty, &info), Codes{1006});
  // The blob is also truncated, yet the code is 1006 and not 14001: the missing output pointer is
  // reported before the data is parsed.
  EXPECT_EQ(errorsOf(&cut, nullptr), Codes{1006});
  EXPECT_EQ(errorsOf(&cut, &info), Codes{14001});
  EXPECT_EQ(info, nullptr);
}

TEST_F(CertAnalysis, NoListOfAccreditedAuthoritiesIsEverRead) {
  Bytes list = SampleBytes(50);
  std::wstring url = Wide(server_.Serve("/list", list));
  const QualifiedTlsInfo nothing{};
  const QualifiedTlsInfo both{list.data(), static_cast<uint32_t>(list.size()), url.data()};
  const auto errorsOf = [](ByteView cert, const QualifiedTlsInfo* source) {
    CertQualifiedStatus* status = nullptr;
    EXPECT_EQ(GetCertQualifiedStatus(cert.data(), cert.size(), source, &status), 0);
    EXPECT_EQ(status, nullptr);
    return TakeErrors();
  };
  EXPECT_EQ(errorsOf(root_.der, &nothing), (Codes{13040, 1006}));
  EXPECT_EQ(errorsOf(root_.der, nullptr), (Codes{13040, 1006}));
  EXPECT_EQ(errorsOf(list, &both), (Codes{13040, 14001}));
  // Base64 text is accepted as a certificate, so no 14001 follows the 13040 here.
  EXPECT_EQ(errorsOf(OpenSsl({"base64 -in", root_.der}), &both), Codes{13040});
  EXPECT_EQ(server_.Requests().size(), 1u);

  EXPECT_EQ(SetQualifiedParam(nullptr, 1), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
  EXPECT_EQ(qualifiedParam, nullptr);
  for (const QualifiedTlsInfo* source : {&nothing, &both}) {
    EXPECT_EQ(SetQualifiedParam(source, 1), 1);
    EXPECT_EQ(TakeErrors(), Codes{});
    EXPECT_NE(qualifiedParam, nullptr);
    EXPECT_TRUE(Analyse(root_.der, ZORV_ANALYSE_CHAIN | ZORV_ANALYSE_QUALIFIED)->chain->valid);
  }
}

}  // namespace
