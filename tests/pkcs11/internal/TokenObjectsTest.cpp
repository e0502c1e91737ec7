// What no export reaches: keys that our module cannot sign with, certificate stores, and borrowed sessions.
#include <thread>

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "crypto/facade/BackEnd.h"
#include "crypto/facade/SignedBytes.h"
#include "pkcs11/keys/Certificates.h"
#include "pkcs11/pkcs11Exp.h"
#include "pkcs11/session/TokenList.h"
#include "tests/pkcs11/TokenTest.h"

namespace {

using pkcs11::pkcs11Exp;
using TokenObjects = OnSoftToken;

// The module cannot verify with these keys, so Verify is expected to fail, and the test looks
// instead at the calls the module recorded: first the public key's template, then the mechanism.
TEST_F(TokenObjects, StbAndDstuKeysAreDescribedAndSentBackForVerification) {
  const struct {
    const wchar_t* section;
    std::string algorithm;
    std::string parameters;
  } kCases[] = {
      {L"CKM_BIGN_KEY_PAIR_GEN", "060a2a7000020022652d0201", "060a2a7000020022652d0301"},
      {L"CKM_DSTU4145_KEY_PAIR_GEN", "060b2a86240201010101030101", ""},
  };
  token->Configure({.foreignKeyType = 0x8E100003});
  for (const auto& [section, algorithm, parameters] : kCases) {
    SCOPED_TRACE(Narrow(section));
    const auto key = pkcs11Exp::GenCryptKeyPair(
        {.keyGenSection = section, .pin = kSoftTokenPin, .genKeyFlags = 128 << 16, .createNew = true});
    ASSERT_TRUE(key);
    const Bytes identifier = TryEncode(key->algorithm);
    // subspan(2) drops the outer tag and its one-byte length, leaving the algorithm's OID and, for
    // the first case, that of the parameters.
    EXPECT_EQ(ToBytes(ByteView(identifier).subspan(2)), FromHex(algorithm + parameters));

    // This discards the calls made by the key generation, so that index 0 below is the first call
    // of Verify.
    token->TakeCalls();
    EXPECT_FALSE(pkcs11Exp::Verify(*key, {{}, SampleBytes(32)}, {oid::kDstu4145, SampleBytes(64)}));
    const auto calls = token->TakeCalls();
    const softtoken::Template& sent = calls.at(0).templates.at(0);
    EXPECT_EQ(sent.at(1).second, ToBytes(BytesOf(key->subjectPublicKey).subspan(2)));
    EXPECT_EQ(sent.at(6), std::pair(CK_ATTRIBUTE_TYPE{855}, FromHex(parameters)));
    EXPECT_EQ(calls.at(1).mechanism, 0x80420031);
  }

  token->Configure({.foreignKeyType = 0x8E1000FF});
  EXPECT_FALSE(pkcs11Exp::GenCryptKeyPair(
      {.keyGenSection = L"CKM_BDH_KEY_PAIR_GEN", .pin = kSoftTokenPin, .createNew = true}));
  // The two pairs generated in the loop make four objects; a half-finished third would raise the
  // number.
  EXPECT_EQ(ObjectCount(), 4u) << "a pair of unknown type is destroyed again";
}

TEST_F(TokenObjects, CertificatesAreListedByStoreAndDeletedByValue) {
  const TestCert root = TestCert::Root();
  const TestCert party = root.Issue();
  const auto session = pkcs11::LockedSession::OfThisThread();
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  installCertToStore(*session, root.der, "ROOT", {});
  installCertToStore(*session, party.der, "AddressBook", {});
  // The refused certificate must not stay on the token. The count of 1 further down confirms it:
  // two were installed and one deleted.
  EXPECT_THROW(installCertToStore(*session, party.der, "my", "name"), Failure);
  EXPECT_EQ(TakeErrors(), Codes{70046});

  pkcs11::TokenCertificates roots(*session, "ROOT");
  EXPECT_EQ(roots.getCountTokenCert(), 1u);
  EXPECT_EQ(roots.getNextTokenCert(), root.der);
  EXPECT_THROW(roots.getNextTokenCert(), Failure);

  const auto cert = TryDecode<Certificate>(party.der);
  EXPECT_TRUE(pkcs11Exp::DeleteCertFromDevice(*cert, {}));
  // The same certificate is deleted twice; the second attempt finds nothing and has to report
  // that.
  EXPECT_TRUE(FailedWith(pkcs11Exp::DeleteCertFromDevice(*cert, {}), {70048}));
  EXPECT_EQ(ObjectCount(), 1u);

  constexpr size_t kMany = 1100;
  // These are planted past the library. With the root installed above, the store then holds 1101.
  for (size_t i = 0; i < kMany; ++i) {
    token->Plant({{CKA_CLASS, softtoken::Number(CKO_CERTIFICATE)},
                  {CKA_LABEL, ToBytes(AsBytes("ROOT"))},
                  {CKA_VALUE, party.der}});
  }
  EXPECT_EQ(pkcs11::TokenCertificates(*session, "ROOT").getCountTokenCert(), kMany + 1) << "all of them";
}

TEST_F(TokenObjects, ATokenIsDescribedInOneLine) {
  const auto info = pkcs11::DescribeToken(pkcs11::enumTokens(token.Path()).at(0));
  EXPECT_THAT(pkcs11::formatTokenInfo(*info),
              testing::AllOf(testing::StartsWith(info->label), testing::HasSubstr(softtoken::kSerialNumber)));
}

// A PKCS#11 session has room for one verification at a time, so the threads must not mix their
// calls on the one they share.
TEST_F(TokenObjects, ThreadsThatBorrowTheSessionTakeTurns) {
  const auto key = pkcs11Exp::GenCryptKeyPair(NewKeyParam(KeyKind::GostA, kSoftTokenPin));
  ASSERT_TRUE(key);
  const Bytes data = SampleBytes(100);
  const auto signature = SignBytes(*key, kSoftTokenPin, data);
  ASSERT_TRUE(signature);

  std::vector<std::jthread> workers;
  for (int i = 0; i < 4; ++i) {
    // The lender is captured while the main thread runs this line, so it stands for the main
    // thread's session. Asked for inside the body, it would be the worker's own.
    workers.emplace_back([&, lender = PkcsParam::OfThisThread()] {
      const BorrowedBackEnd backEnd(lender);
      const IsolatedErrors errors;
      for (int round = 0; round < 10; ++round) {
        EXPECT_TRUE(VerifySignedBytes(*key, data, {signature->algorithmOid, signature->value}));
      }
    });
  }
  // Clearing the vector joins the threads, so the check sees the session after their last call.
  workers.clear();
  ExpectAtRest();
}

}  // namespace
