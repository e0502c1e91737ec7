// The whole library under many threads, in several processes, and across a fork.
#include <array>
#include <atomic>
#include <future>
#include <latch>

#include "base/ScopeExit.h"
#include "tests/support/Child.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Envelopes.h"
#include "tests/support/Files.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ProviderNames.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

namespace {

using testing::UnorderedElementsAreArray;

/// Raises, because a failed expectation would be lost in a child.
void Check(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

void DeleteCert(const wchar_t* store, ByteView der) {
  MustSucceed(DeleteCertificate(0, store, der.data(), der.size()));
}

// Exactly one copy counts: a certificate that was stored twice fails here just as a lost one does.
bool Holds(const wchar_t* store, const Bytes& der) {
  return std::ranges::count(StoredCerts(store), der) == 1;
}

// Covers both verdicts: the attached message must verify and return its content, and the detached
// one must find no valid signer for the reversed bytes. Verify leaves the thread's verification
// open, so it is freed at the end.
void SignAndVerify(const Signer& signer, const Bytes& content) {
  const Verification outcome = Verify(Sign(signer, content));
  Check(outcome.AllValid() && outcome.content == content, "a good signature was refused");
  const Bytes detached = Sign(signer, content, ZORV_SIGN_IN_MEMORY | ZORV_SIGN_DETACHED);
  Check(!Verify(detached, Reversed(content)).AnySignerValid(), "other content was accepted");
  VerifyEdsFreeResource();
}

// Also compares the certificate that decryption reports, so an envelope opened with another key
// than the receiver's is noticed.
void EncryptAndDecrypt(const Signer& receiver, const Bytes& content) {
  AddReceivers({receiver});
  OutBuffer envelope;
  MustSucceed(EncryptData(content.data(), content.size(), &envelope.data, &envelope.size));
  const Decrypted opened = DecryptWhole(envelope.bytes());
  Check(opened.content == content && opened.cert == receiver.der, "an envelope did not open");
}

/// Each worker has a number, which makes its certificates and containers its own.
class Concurrency : public OnBothStores {
 protected:
  /// Whoever does this twice changes nothing, but replaces every object that the others are using.
  void InstallWhatAllShare() const {
    Trust(root);
    InstallCrl(crl);
    for (const Signer& signer : signers) InstallCert(L"MY", signer.der);
  }

  /// A store does not verify, so another serial number makes another certificate.
  Bytes OwnCert(uint8_t worker, uint8_t number) const {
    // The path {0, 1} leads to the serial number, which follows the version in the signed part of
    // a certificate. Worker 2 in round 1 gets 01 02 01. The leading 1 keeps the number positive
    // and in its shortest form, even for worker 0 in round 0.
    DerNode cert = DerNode::Parse(stranger.der);
    cert.At({0, 1}).content = {1, worker, number};
    return cert.Encode();
  }

  static std::wstring OwnContainer(uint8_t worker, uint8_t number) {
    return L"Key " + std::to_wstring(worker) + L"." + std::to_wstring(number);
  }

  /// Uses the library in every way. It leaves one more certificate in "CA", and one more key.
  void Work(uint8_t worker, uint8_t round) const {
    // The root is installed and deleted again within a round, so at the end "ROOT" must hold the
    // shared root alone, while the certificate in "CA" and the new key stay behind as the traces
    // that ExpectNothingLost counts.
    const Bytes cert = OwnCert(worker, round);
    InstallWhatAllShare();
    InstallCert(L"CA", cert);
    InstallCert(L"ROOT", cert);
    Check(Holds(L"ROOT", cert), "an installed root is missing");
    UseKeys(worker + round);
    DeleteCert(L"ROOT", cert);
    Check(!Holds(L"ROOT", cert), "a deleted root came back");

    std::wstring container = OwnContainer(worker, round);
    CertRequestParam param{};
    // The parameter only points into the local string, which therefore has to live until
    // MakeRequest returns.
    param.subject.commonName = container.data();
    MakeRequest(NewKeyParam(KeyKind::GostA, nullptr, container.c_str()), param);
  }

  // An even seed takes the GOST signer and an odd one the RSA signer: worker 1 in round 2 has seed
  // 3, and so uses RSA. The seed also varies the content.
  void UseKeys(uint32_t seed) const {
    const Signer& signer = signers[seed % signers.size()];
    const Bytes content = SampleBytes(2000, seed + 1);
    SignAndVerify(signer, content);
    EncryptAndDecrypt(signer, content);
  }

  // Rebuilds the names and certificates that Work made from the same two numbers, and compares
  // whole lists, so extra entries fail as well as missing ones. Eight workers with three rounds
  // leave 24 certificates in "CA" and 25 containers, the signer's own included.
  void ExpectNothingLost(uint8_t workers, uint8_t rounds) const {
    std::vector<Bytes> certs;
    // Only the first signer's container is expected, because the list below comes from that
    // signer's provider, where Work makes its GOST keys too.
    std::vector<std::wstring> containers{signers[0].container};
    for (uint8_t worker = 0; worker < workers; ++worker) {
      for (uint8_t round = 0; round < rounds; ++round) {
        certs.push_back(OwnCert(worker, round));
        containers.push_back(OwnContainer(worker, round));
      }
    }
    EXPECT_THAT(StoredCerts(L"CA"), UnorderedElementsAreArray(certs));
    EXPECT_EQ(StoredCerts(L"ROOT"), std::vector<Bytes>{root.der});
    EXPECT_EQ(StoredCerts(L"MY").size(), signers.size());
    EXPECT_EQ(StoredCrls(), std::vector<Bytes>{crl});

    OutRecord<CryptoProvParam, FreeCryptoProvParam> provider;
    ASSERT_TRUE(Succeeded(GetCryptoProvParam(signers[0].provider, &provider.pointer)));
    EXPECT_THAT(
        std::vector<std::wstring>(provider->containers, provider->containers + provider->containerCount),
        UnorderedElementsAreArray(containers));
  }

  // The order of these members matters: the CRL and the signers are made from the root, so it has
  // to be initialised first.
  const TestCert root = TestCert::Root();
  const TestCert stranger = TestCert::Root();
  const Bytes crl = root.Crl();
  const std::array<Signer, 2> signers{Signer(root, {.key = KeyKind::GostXchA}),
                                      Signer(root, {.key = KeyKind::Rsa})};
};
INSTANTIATE_ON_BOTH_STORES(Concurrency);

TEST_P(Concurrency, EightThreadsSignVerifyEncryptAndChangeTheStores) {
  constexpr uint8_t kThreads = 8;
  constexpr uint8_t kRounds = 3;
  // Holds the threads back until all eight are running, so that their first rounds really overlap.
  std::latch start(kThreads);
  std::vector<std::future<void>> workers;
  for (uint8_t worker = 0; worker < kThreads; ++worker) {
    workers.push_back(std::async(std::launch::async, [&, worker] {
      start.arrive_and_wait();
      for (uint8_t round = 0; round < kRounds; ++round) Work(worker, round);
    }));
  }
  // get() raises again whatever Check raised in the worker, so a failure there ends the test.
  for (auto& worker : workers) worker.get();
  ExpectNothingLost(kThreads, kRounds);
}

TEST_P(Concurrency, TwoProcessesShareOneHomeWithoutLoss) {
  constexpr uint8_t kRounds = 6;
  const auto start = [&](uint8_t worker) {
    return Child([&] {
      for (uint8_t round = 0; round < kRounds; ++round) Work(worker, round);
      return true;
    });
  };
  // Both children are started before the loop waits for the first, so they run side by side.
  // Together they leave 12 certificates in "CA".
  for (const Child& child : {start(0), start(1)}) EXPECT_TRUE(child.Succeeds());
  ExpectNothingLost(2, kRounds);
}

TEST_P(Concurrency, AChildForkedInTheMiddleOfOtherCallsCanUseTheLibrary) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own locks do not survive such a fork";
#endif
  constexpr uint8_t kChildren = 6;
  // The signers' certificates, the root and the CRL must be in place before the threads start,
  // because UseKeys does not install them.
  InstallWhatAllShare();
  std::atomic<bool> done = false;
  const auto repeat = [&](std::function<void()> step) {
    return std::async(std::launch::async, [&done, step] {
      while (!done) step();
    });
  };
  // These threads keep calls under way all the time, so a fork is likely to catch some of them
  // halfway, with their locks held.
  std::array others{repeat([&] { UseKeys(0); }), repeat([&] { UseKeys(1); }),
                    repeat([&] { InstallCrl(crl); })};
  {
    // Ends the loops also when the ASSERT below returns early; otherwise the futures would wait
    // for ever in their destructors. The enclosing block makes it run before get() is called.
    const ScopeExit stop([&] { done = true; });
    for (uint8_t round = 0; round < kChildren; ++round) {
      // The children run one after another, each as worker 0 with a round of its own, so their
      // names never meet and the count at the end is one worker with six rounds.
      const Child child([&] {
        Work(0, round);
        return true;
      });
      ASSERT_TRUE(child.Succeeds());
    }
  }
  for (auto& other : others) other.get();
  ExpectNothingLost(1, kChildren);
}

TEST(ProcessSettings, ThreadsSignVerifyFetchAndReadTheStoresWhileAnotherChangesEverySetting) {
  const TestCert root = TestCert::Root();
  const Bytes crl = root.Crl();
  const std::array signers{Signer(root, {.key = KeyKind::GostXchA}), Signer(root, {.key = KeyKind::Rsa})};
  // The root goes into both back ends, because the settings loop switches between them while other
  // threads look for it.
  for (const StoreBackEnd backEnd : {StoreBackEnd::Directory, StoreBackEnd::System}) {
    SetLocalStoreFlag(static_cast<int32_t>(backEnd));
    Trust(root);
  }
  HttpServer server;
  const std::wstring url = Wide(server.Serve("/answer", {1, 2, 3}));

  std::atomic<bool> done = false;
  std::atomic<int> failures = 0;
  // Each step that answers false adds one to the failures. The count is read only after all
  // threads have ended.
  const auto repeat = [&](std::function<bool()> step) {
    return std::async(std::launch::async, [&, step] {
      while (!done) failures += !step();
    });
  };
  std::vector<std::future<void>> others;
  for (const Signer& signer : signers) {
    others.push_back(repeat([&] {
      const Bytes content = SampleBytes(100, 3);
      // Asks for the signature value alone, since the certificate's verdict also depends on the
      // CRLs, which another thread is installing meanwhile.
      const bool valid = Verify(Sign(signer, content)).AllSignaturesValid();
      VerifyEdsFreeResource();
      return valid;
    }));
  }
  others.push_back(repeat([&] {
    InstallCrlToStore(crl.data(), crl.size(), 0, L"CA");
    // No CRL is fine, as the back end may have switched since the installation; two would mean a
    // duplicate.
    return Holds(L"ROOT", root.der) && StoredCrls().size() <= 1;
  }));
  others.push_back(repeat([&] {
    OutBuffer answer;
    const uint8_t noBody = 0;
    return SendHttpRequest(0, url.c_str(), &noBody, 0, &answer.data, &answer.size) == 1 &&
           answer.bytes() == Bytes{1, 2, 3};
  }));

  {
    const ScopeExit stop([&] { done = true; });
    // Both providers stay trusted and both back ends trust the root: every call must still succeed.
    const wchar_t* const providers[] = {kGostProvider, kRsaProvider};
    // The periods of 2 and 3 differ on purpose of coverage: rounds 0 to 3 already meet all four
    // pairings of provider list and back end, and the later rounds repeat them at other moments.
    for (int round = 0; round < 40; ++round) {
      SetTrustedCSP(round % 2 ? providers : nullptr, 2);
      SetLocalStoreFlag(round % 3 == 0);
      InhibitCachingCRL(round % 2);
      SetProxyNameAndPassword(round % 2 ? L"user" : nullptr, L"password");
    }
  }
  for (auto& other : others) other.get();
  // The settings belong to the whole process, so they are put back for the tests that follow.
  SetTrustedCSP(nullptr, 0);
  SetLocalStoreFlag(0);
  InhibitCachingCRL(false);
  SetProxyNameAndPassword(nullptr, nullptr);
  EXPECT_EQ(failures, 0);
}

}  // namespace
