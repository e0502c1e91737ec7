/*
 * Checks certificate and CRL contexts, then the system stores that keep them on disk. Most store
 * tests open the store anew for each step, so they see what was saved and not what a handle
 * remembers. The stores do not check signatures, which lets the tests make many distinct objects
 * cheaply from one. The last group has processes and threads write to one store at the same time
 * and kills a writer midway.
 */
#include <thread>

#include "base/Ticks.h"
#include "tests/csp/internal/ProviderHelpers.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr uint32_t kUser = CERT_SYSTEM_STORE_CURRENT_USER;
constexpr uint32_t kMachine = CERT_SYSTEM_STORE_LOCAL_MACHINE;

HCERTSTORE_ptr Open(const wchar_t* name = L"CA", uint32_t flags = kUser) {
  return HCERTSTORE_ptr(CertOpenStore(flags, name));
}

CERT_CONTEXT_ptr CertContext(ByteView der) {
  return CERT_CONTEXT_ptr(CertCreateCertificateContext(der));
}

CRL_CONTEXT_ptr CrlContext(ByteView der) {
  return CRL_CONTEXT_ptr(CertCreateCRLContext(der));
}

// Adding the same certificate again replaces it, so it is neither an error nor a duplicate.
bool AddCert(const HCERTSTORE_ptr& store, ByteView der) {
  return CertAddCertificateContextToStore(store.get(), CertContext(der).get(),
                                          CERT_STORE_ADD_REPLACE_EXISTING);
}

bool AddCrl(const HCERTSTORE_ptr& store, ByteView der) {
  return CertAddCRLContextToStore(store.get(), CrlContext(der).get(), CERT_STORE_ADD_REPLACE_EXISTING);
}

CERT_CONTEXT_ptr Find(const HCERTSTORE_ptr& store, uint32_t findType, const void* wanted) {
  return CERT_CONTEXT_ptr(CertFindCertificateInStore(store.get(), findType, wanted, nullptr));
}

// The delete function frees the context it is given even when it fails, so ownership is released
// to it.
bool DeleteCert(const HCERTSTORE_ptr& store, ByteView der) {
  return CertDeleteCertificateFromStore(Find(store, CERT_FIND_EXISTING, CertContext(der).get()).release());
}

template <class Holder, class Next>
std::vector<Bytes> Enumerate(const HCERTSTORE_ptr& store, Next next) {
  std::vector<Bytes> objects;
  // Each enumeration call frees the context passed in and returns the next one, so the holder
  // gives up the old before taking the new. A null result ends the loop.
  for (Holder object; object.reset(next(store.get(), object.release()));)
    objects.push_back(ToBytes(object->Encoded));
  return objects;
}

std::vector<Bytes> Certs(const HCERTSTORE_ptr& store) {
  return Enumerate<CERT_CONTEXT_ptr>(store, CertEnumCertificatesInStore);
}

std::vector<Bytes> Crls(const HCERTSTORE_ptr& store) {
  return Enumerate<CRL_CONTEXT_ptr>(store, CertEnumCRLsInStore);
}

/// Another object for the store, which checks no signature.
Bytes Variant(Bytes der, int number) {
  // Writes the number into the last two bytes, high byte first: 300 becomes 01 2C. They lie in the
  // signature, so the structure still parses. Numbers must stay below 65536 to remain distinct.
  der.end()[-2] = static_cast<uint8_t>(number >> 8);
  der.end()[-1] = static_cast<uint8_t>(number);
  return der;
}

std::string NameText(ByteView name, uint32_t format = CERT_X500_NAME_STR | CERT_NAME_STR_NO_PLUS_FLAG) {
  // The first call returns the size with the terminator, and the second must report the same after
  // writing. Returning through c_str drops the terminator again.
  std::string text(CertNameToStrA(name, format, nullptr, 0), '?');
  EXPECT_EQ(CertNameToStrA(name, format, text.data(), static_cast<uint32_t>(text.size())), text.size());
  return text.c_str();
}

TEST(CertificateContexts, DescribeACertificateAndRefuseAnythingElse) {
  const TestCert root = TestCert::Root({.subject = "/CN=Root"});
  // The serial has its top bit set, so DER puts a zero byte before it and 008001 is expected
  // below. Fifteen thousand days are about 41 years, which takes the end date past 2049, where
  // certificates change to another time format.
  const TestCert cert = root.Issue(
      {.subject = "/C=RU/O=А, \"Б\"/CN=Имя", .notBefore = -24h, .notAfter = 24h * 15000, .serial = "8001"});
  // A trailing byte must be tolerated but not kept, so the context holds the certificate alone.
  Bytes padded = cert.der;
  padded.push_back(0);
  const CERT_CONTEXT_ptr context = CertContext(padded);
  ASSERT_TRUE(context);
  const CERT_INFO& info = *context->pCertInfo;
  EXPECT_EQ(ToBytes(context->Encoded), cert.der);
  EXPECT_EQ(ToHex(info.SerialNumber), "008001");
  EXPECT_EQ(NameText(info.Issuer), "CN=Root");
  EXPECT_EQ(NameText(info.Subject), "C=RU, O=\"А, \"\"Б\"\"\", CN=Имя");
  EXPECT_NEAR(ToUnixSeconds(info.NotBefore), time(nullptr) - 86400, 3600);
  EXPECT_NEAR(ToUnixSeconds(info.NotAfter), time(nullptr) + 86400L * 15000, 3600);
  EXPECT_EQ(csp::EncodePublicKeyInfo(info.SubjectPublicKeyInfo),
            OpenSsl({"pkey -pubout -outform DER -in", cert.keyFile}));

  const Bytes crl = root.Crl();
  EXPECT_FALSE(CertContext(crl));
  EXPECT_FALSE(CrlContext(cert.der));
  for (const Bytes& der : {cert.der, crl}) {
    for (size_t i = 0; i < der.size(); ++i) {
      // No proper beginning of either object may parse, the empty one included.
      EXPECT_FALSE(CertContext(ByteView(der).first(i)) || CrlContext(ByteView(der).first(i)));
      Bytes damaged = der;
      damaged[i] ^= 0x21;
      // A changed byte may fall into the signature or a name and leave the object readable, so all
      // that is asked is that no input passes as both kinds.
      EXPECT_FALSE(CertContext(damaged) && CrlContext(damaged));
    }
  }
}

TEST(CertificateContexts, NamesCannotDeceiveATerminal) {
  // Control characters come out as U+FFFD, an unknown attribute type as its number, and a value
  // with a leading space in quotes. Code below refers to the last row by its index.
  const std::pair<const char*, const char*> cases[] = {
      {"3000", ""},
      {"0500", ""},
      {"3010 310e 300c 0603550403 0c05 61001b0a62", "CN=a\uFFFD\uFFFD\uFFFDb"},
      {"300f 310d 300b 0603550403 1e04 042f009b", "CN=Я\uFFFD"},
      {"300c 310a 3008 06022a03 1302 2061", "OID.1.2.3=\" a\""},
      {"3016 3114 3008 0603550403 130161 3008 060355040a 130162", "CN=a O=b"},
  };
  for (const auto& [hex, text] : cases) EXPECT_EQ(NameText(FromHex(hex)), text);
  const Bytes twoValues = FromHex(cases[5].first);
  // Without the no-plus flag, two values of one name component are joined by a plus sign instead
  // of a space.
  EXPECT_EQ(NameText(twoValues, CERT_X500_NAME_STR), "CN=a + O=b");
  char small[3];
  // Three bytes hold two characters and the terminator, and the result counts all three.
  EXPECT_EQ(CertNameToStrA(twoValues, CERT_X500_NAME_STR, small, sizeof small), 3u);
  EXPECT_STREQ(small, "CN");
}

TEST(SystemStores, KeepCertificatesInOrderForTheNextProcess) {
  const TestCert root = TestCert::Root();
  const Bytes a = root.Issue().der;
  const Bytes b = root.Issue().der;
  EXPECT_THAT(Certs(Open()), ElementsAre());
  // Opening and listing a store that does not exist must not create it.
  EXPECT_FALSE(fs::exists(".local"));
  // Another process does the writing, so what is read below comes from disk. The first certificate
  // is added twice but keeps its single place at the front.
  ASSERT_TRUE(Child([&] {
                return AddCert(Open(), a) && AddCert(Open(), a) && AddCert(Open(), root.der) &&
                       AddCert(Open(), b);
              }).Succeeds());
  EXPECT_THAT(Certs(Open()), ElementsAre(a, root.der, b));
  EXPECT_THAT(Crls(Open()), ElementsAre());

  const CERT_CONTEXT_ptr wanted = CertContext(b);
  EXPECT_EQ(ToBytes(Find(Open(), CERT_FIND_SUBJECT_CERT, wanted->pCertInfo)->Encoded), b);
  EXPECT_EQ(ToBytes(Find(Open(), CERT_FIND_PUBLIC_KEY, &wanted->pCertInfo->SubjectPublicKeyInfo)->Encoded),
            b);

  const HCERTSTORE_ptr readOnly = Open(L"CA", kUser | CERT_STORE_READONLY_FLAG);
  EXPECT_FALSE(AddCert(readOnly, Variant(a, 1)));
  EXPECT_FALSE(DeleteCert(readOnly, a));
  EXPECT_TRUE(DeleteCert(Open(), a));
  EXPECT_FALSE(DeleteCert(Open(), a));
  // The handle was opened before the deletion and still shows the store as it is now.
  EXPECT_THAT(Certs(readOnly), ElementsAre(root.der, b));

  // Which of the two files is hit depends on the folder's order, so only the count is checked: one
  // damaged file must not hide the other certificate.
  WriteText(UserFiles(".cert1").at(0), "damaged");
  EXPECT_EQ(Certs(readOnly).size(), 1u);
}

TEST(SystemStores, NamesAndLocationsAreApart) {
  const Bytes der = TestCert::Root().der;
  const std::wstring longName(3000, L'я');
  // These differ by case, a trailing space or a slash, climb out of the folder, or are too long
  // for a file name. Each must still get a store of its own.
  const wchar_t* names[] = {L"ROOT",       L"root", L"ROOT ", L"ROOT/",        L"..",
                            L"../../../x", L"/tmp", L"Мои",   longName.c_str()};
  int count = 0;
  for (const uint32_t location : {kUser, kMachine}) {
    for (const wchar_t* name : names) {
      // The counter gives each store a different certificate, so two names that shared a folder
      // would show up as an extra or a replaced entry.
      ASSERT_TRUE(AddCert(Open(name, location), Variant(der, ++count)));
      EXPECT_THAT(Certs(Open(name, location)), ElementsAre(Variant(der, count)));
    }
  }
  // One entry for each name in either location shows that no store landed elsewhere.
  for (const char* folder : {".local/share/zorv/stores", "machine/stores"}) {
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), std::ssize(names));
  }
  // Refused are an empty and a null name, an unpaired surrogate, and a location that is absent or
  // given twice.
  EXPECT_FALSE(Open(L"") || Open(nullptr) || Open(L"ROOT\xDC00") || Open(L"ROOT", 0) ||
               Open(L"ROOT", kUser | kMachine));

  fs::remove_all("machine/stores");
  WriteText("machine/stores", "not a folder");
  EXPECT_FALSE(Open(L"ROOT", kMachine));
  fs::remove("machine/stores");
  // A dangling link in place of the folder must make the write fail.
  fs::create_symlink("nowhere", "machine/stores");
  EXPECT_FALSE(AddCert(Open(L"ROOT", kMachine), der));
}

TEST(SystemStores, ACrlReplacesOnlyItsOwnSeries) {
  const TestCert ca = TestCert::Root({.subject = "/CN=CA"});
  const std::string keyId = "authorityKeyIdentifier=keyid\n";
  const auto point = [&](const std::string& name) {
    return keyId + "issuingDistributionPoint=critical,@point\n[point]\nfullname=URI:http://" + name + "\n";
  };
  // Each row differs from the others in issuer name, key, delta indicator, distribution point or
  // key identifier, and so forms a series of its own.
  const std::pair<TestCert, std::string> series[] = {
      {ca, keyId},
      {ca, keyId + "2.5.29.27=critical,DER:020101\n"},
      {ca, point("a")},
      {ca, point("b")},
      {ca, ""},
      {TestCert::Root({.subject = "/CN=CA"}), keyId},
      {TestCert::Root({.subject = "/CN=Other", .keyFile = ca.keyFile}), keyId},
  };
  const HCERTSTORE_ptr store = Open();
  std::vector<Bytes> newest;
  // The second round must replace all seven CRLs in place, leaving neither the old numbers nor a
  // changed order.
  for (const int number : {2, 3}) {
    newest.clear();
    for (const auto& [issuer, extensions] : series) {
      ASSERT_TRUE(
          AddCrl(store, newest.emplace_back(issuer.Crl({.number = number, .extensions = extensions}))));
    }
    EXPECT_EQ(Crls(store), newest);
  }

  // A deletion that was overtaken leaves the successor alone.
  const auto find = [&](ByteView der) {
    return CertFindCRLInStore(store.get(), CRL_FIND_EXISTING, CrlContext(der).get(), nullptr);
  };
  CRL_CONTEXT_ptr overtaken(find(newest[0]));
  ASSERT_TRUE(overtaken);
  // This key identifier extension also names the issuer, yet the CRL still belongs to the first
  // series and replaces its member.
  const Bytes successor = ca.Crl({.number = 4, .extensions = "authorityKeyIdentifier=keyid,issuer:always\n"});
  ASSERT_TRUE(AddCrl(store, successor));
  EXPECT_FALSE(CertDeleteCRLFromStore(overtaken.release()));
  EXPECT_TRUE(CertDeleteCRLFromStore(find(successor)));
  EXPECT_EQ(Crls(store), std::vector(newest.begin() + 1, newest.end()));
}

TEST(SystemStores, TellWhichCrlsAnIssuerSigned) {
  const HCERTSTORE_ptr store = Open();
  // A CRL from another issuer, which the enumeration below must pass over.
  ASSERT_TRUE(AddCrl(store, TestCert::Root().Crl()));
  std::vector<TestCert> namesakes;
  for (const KeyKind kind : {KeyKind::GostA, KeyKind::GostC, KeyKind::Rsa, KeyKind::Dsa}) {
    // All four share one name, so only the signature tells their CRLs apart.
    namesakes.push_back(TestCert::Root({.subject = "/CN=CA", .key = kind}));
    ASSERT_TRUE(AddCrl(store, namesakes.back().Crl({.digest = kind == KeyKind::Dsa ? "sha1" : "default"})));
  }
  for (size_t signer = 0; signer < namesakes.size(); ++signer) {
    const CERT_CONTEXT_ptr issuer = CertContext(namesakes[signer].der);
    CRL_CONTEXT_ptr crl;
    size_t index = 0;
    for (uint32_t flags = CERT_STORE_SIGNATURE_FLAG;
         crl.reset(CertGetCRLFromStore(store.get(), issuer.get(), crl.release(), &flags));
         flags = CERT_STORE_SIGNATURE_FLAG) {
      // CRLs come in the order they were added, so just the one at the signer's own index may
      // verify.
      EXPECT_EQ(flags == 0, index++ == signer) << signer;
    }
    EXPECT_EQ(index, namesakes.size());
  }
}

TEST(SystemStores, AKeyReferenceSurvivesReinstallationAndIsCompared) {
  const Bytes key = ExportKey(NewKey(kGost, L"ключ"));
  // The certificate carries the container's public key but is signed by a throwaway key, as the
  // private one stays with the provider.
  const Bytes der = OpenSsl({"x509 -new -subj /CN=User -outform DER -key", NewKeyFile(KeyKind::GostA),
                             "-force_pubkey", OpenSsl({"pkey -pubin -inform DER -in", key})});
  const HCERTSTORE_ptr store = Open(L"MY");
  const auto acquire = [&] {
    HCRYPTPROV_ptr provider;
    uint32_t keySpec = 0;
    // The compare flag makes the call fail when the container's key is not the one in the
    // certificate. The provider then stays empty, and so does the export.
    CryptAcquireCertificatePrivateKey(Find(store, CERT_FIND_ANY, nullptr).get(),
                                      CRYPT_ACQUIRE_COMPARE_KEY_FLAG, provider.put(), &keySpec);
    return ExportKey(provider, keySpec);
  };
  ASSERT_TRUE(AddCert(store, der));
  EXPECT_EQ(acquire(), Bytes());

  const CERT_CONTEXT_ptr linked = CertContext(der);
  const CRYPT_KEY_PROV_INFO reference{L"ключ", kGost.name, kGost.type, AT_SIGNATURE};
  ASSERT_TRUE(CertSetCertificateContextProperty(linked.get(), CERT_KEY_PROV_INFO_PROP_ID, &reference));
  ASSERT_TRUE(CertAddCertificateContextToStore(store.get(), linked.get(), CERT_STORE_ADD_REPLACE_EXISTING));
  // This context has no key reference, and replacing the stored certificate with it must keep the
  // one already there.
  ASSERT_TRUE(AddCert(store, der));
  EXPECT_EQ(acquire(), key);

  // The same container name now holds a new key, so the reference resolves but the comparison must
  // fail.
  ASSERT_TRUE(DeleteKey(kGost, L"ключ") && NewKey(kGost, L"ключ"));
  EXPECT_EQ(acquire(), Bytes());
}

/// Writers that each add certificates of their own, and all replace one CRL.
class BusyStore : public testing::Test {
 protected:
  static constexpr int kWriters = 3;
  static constexpr int kRounds = 15;

  void SetUp() override { ASSERT_TRUE(AddCrl(Open(), crl_)); }

  bool Write(int writer) const {
    // Writer 0 uses numbers 0 to 14, writer 1 uses 15 to 29 and writer 2 uses 30 to 44. No two
    // overlap, so 45 certificates must remain.
    for (int number = writer * kRounds; number < (writer + 1) * kRounds; ++number) {
      if (!AddCert(Open(), Variant(root_.der, number)) || !AddCrl(Open(), Variant(crl_, number)))
        return false;
      // Holds at any moment, since SetUp adds the first CRL: a reader must see neither a gap nor
      // two CRLs during a replacement.
      if (Crls(Open()).size() != 1) return false;
    }
    return true;
  }

  const TestCert root_ = TestCert::Root();
  const Bytes crl_ = root_.Crl();
};

TEST_F(BusyStore, ProcessesLoseNothing) {
  std::vector<Child> writers;
  for (int i = 0; i < kWriters; ++i) writers.emplace_back([&] { return Write(i); });
  EXPECT_EQ(std::ranges::count_if(writers, &Child::Succeeds), kWriters);
  EXPECT_EQ(std::ssize(Certs(Open())), kWriters * kRounds);
}

TEST_F(BusyStore, ThreadsLoseNothing) {
  std::vector<std::jthread> writers;
  // The index is captured by value, because the loop moves on while the thread runs.
  for (int i = 0; i < kWriters; ++i) writers.emplace_back([this, i] { EXPECT_TRUE(Write(i)); });
  // Destroying the threads joins them, so the count below comes after the last write.
  writers.clear();
  EXPECT_EQ(std::ssize(Certs(Open())), kWriters * kRounds);
}

TEST_F(BusyStore, AKilledWriterLeavesItWholeAndUnlocked) {
  // The killed writers repeat these same 15 certificates, so the count stays right wherever they
  // are stopped.
  ASSERT_TRUE(Write(0));
  for (int round = 1; round <= 10; ++round) {
    const Child writer([&] {
      while (Write(0)) {
      }
      return false;
    });
    // From 1.7 to 17 milliseconds, so the kill falls at a different point of the work in each
    // round.
    std::this_thread::sleep_for(round * 1700us);
    ASSERT_TRUE(writer.Kill());
    EXPECT_EQ(std::ssize(Certs(Open())), kRounds);
    EXPECT_EQ(Crls(Open()).size(), 1u);
  }
  // New certificates can still be written, so a killed writer leaves no lock behind.
  EXPECT_TRUE(Write(1));
}

}  // namespace
