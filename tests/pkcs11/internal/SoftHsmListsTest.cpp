// Lists that are longer than one round of C_FindObjects, on a real module.
#include <set>

#include "pkcs11/keys/Certificates.h"
#include "pkcs11/session/TokenList.h"
#include "tests/pkcs11/TokenTest.h"

namespace {

using pkcs11::Template;

// The destructor closes the session while the module is still there, since members are destroyed
// after its body has run.
class ListsOnSoftHsm : public testing::Test {
 protected:
  ListsOnSoftHsm() { hsm.Open(); }
  ~ListsOnSoftHsm() override { pkcs11CloseSession(); }

  /// Straight through the module, past the library, in the thread's session: a session object is listed like
  /// one on the token, and costs no file.
  void Create(const Template& attributes) {
    const auto session = pkcs11::LockedSession::OfThisThread();
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    // A failed ASSERT leaves Create but not the test that called it; the missing object then shows
    // in the listing.
    ASSERT_EQ(session->Call(&CK_FUNCTION_LIST::C_CreateObject, attributes.data(), attributes.size(), &object),
              CKR_OK);
  }

  const SoftHsm hsm;
  const TestCert root = TestCert::Root({.key = KeyKind::Rsa, .digest = "sha1"});
};

std::string Numbered(size_t number) {
  return "key " + std::to_string(number);
}

TEST_F(ListsOnSoftHsm, EveryContainerIsListedHoweverManyThereAre) {
  const Signer original(root, {.pin = hsm.pin, .cert = {.digest = "sha1"}, .keyBits = 2048});
  std::set<std::wstring> expected{original.container};
  const Bytes modulus = SampleBytes(256);
  // The original is already in the set, so 301 more are made, "key 0" to "key 300". Each gets its
  // own label and id, while the modulus can be shared.
  for (size_t i = 0; expected.size() < 302; ++i) {
    const std::string label = Numbered(i);
    Create({{CKA_CLASS, CKO_PUBLIC_KEY},
            {CKA_KEY_TYPE, CKK_RSA},
            {CKA_TOKEN, false},
            {CKA_LABEL, AsBytes(label)},
            {CKA_ID, AsBytes(label)},
            {CKA_MODULUS, modulus},
            {CKA_PUBLIC_EXPONENT, FromHex("010001")}});
    expected.insert(Wide(label));
  }

  OutRecord<CryptoProvParam, FreeCryptoProvParam> provider;
  ASSERT_TRUE(Succeeded(GetCryptoProvParam(L"any name", &provider.pointer)));
  const std::set<std::wstring> listed(provider->containers, provider->containers + provider->containerCount);
  // The count is compared besides the set, because a set would hide a container that is listed
  // twice.
  EXPECT_EQ(provider->containerCount, expected.size());
  EXPECT_TRUE(listed.contains(original.container)) << "the original";
  EXPECT_TRUE(listed.contains(L"key 300")) << "the newest";
  EXPECT_EQ(listed, expected);
}

TEST_F(ListsOnSoftHsm, EveryCertificateOfAStoreIsListedHoweverManyThereAre) {
  MustSucceed(pkcs11Login(hsm.pin.c_str(), 1));
  const TestCert newest = root.Issue();
  constexpr size_t kCopies = 1100;
  const auto plant = [&](const Bytes& der, const std::string& id, const char* store = "ROOT") {
    // PKCS#11 wants a subject for an X.509 certificate; 3000, an empty DER sequence, is enough
    // here because the test looks at label and value.
    Create({{CKA_CLASS, CKO_CERTIFICATE},
            {CKA_CERTIFICATE_TYPE, CKC_X_509},
            {CKA_TOKEN, false},
            {CKA_LABEL, AsBytes(store)},
            {CKA_ID, AsBytes(id)},
            {CKA_SUBJECT, FromHex("3000")},
            {CKA_VALUE, der}});
  };
  for (size_t i = 0; i < kCopies; ++i) plant(root.der, Numbered(i));
  plant(newest.der, "newest");
  // The same certificate under another label must not be listed: the store holds 1100 copies and
  // the newest, 1101 in all.
  plant(newest.der, "elsewhere", "AddressBook");

  const auto session = pkcs11::LockedSession::OfThisThread();
  pkcs11::TokenCertificates store(*session, "ROOT");
  ASSERT_EQ(store.getCountTokenCert(), kCopies + 1);
  std::multiset<Bytes> listed;
  // The loop stops at the count because asking for a certificate past the last one throws. A
  // multiset keeps the equal copies apart from a single one.
  for (size_t i = 0; i < kCopies + 1; ++i) listed.insert(store.getNextTokenCert());
  EXPECT_EQ(listed.count(root.der), kCopies);
  EXPECT_EQ(listed.count(newest.der), 1u) << "the newest";
}

}  // namespace
