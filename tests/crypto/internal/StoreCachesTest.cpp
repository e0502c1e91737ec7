// The process caches and the lookups, which the listing exports bypass.
#include <thread>

#include "crypto/CStore.h"
#include "crypto/stores/CachingObject.h"
#include "crypto/stores/StoreList.h"
#include "tests/support/Stores.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

template <class Ptr>
std::vector<Bytes> Encodings(const std::vector<Ptr>& objects) {
  std::vector<Bytes> encodings;
  for (const Ptr& object : objects) encodings.push_back(ToBytes(object->Der()));
  return encodings;
}

// Parses the encoding at each call, so a check depends on what the store answers at that moment.
bool IsTrusted(const TestCert& cert) {
  return Common::IsCertSelfRoot(*ParsedCert::Parse(cert.der));
}

void Distrust(const TestCert& root) {
  MustSucceed(DeleteCertificate(0, L"ROOT", root.der.data(), root.der.size()));
}

class StoreCaches : public OnBothStores {};
INSTANTIATE_ON_BOTH_STORES(StoreCaches);

TEST_P(StoreCaches, FollowEveryChangeAndLeaveOldListsAlone) {
  const TestCert root = TestCert::Root();
  const TestCert other = TestCert::Root();
  const TestCert ca = root.IssueCa();
  Trust(root);
  const auto before = Common::GetAllCertificatesFromStore(L"ROOT");
  // Handles are compared here, not contents: with no change in between, the second call must hand
  // out the very list that the first one did.
  EXPECT_EQ(Common::GetAllCertificatesFromStore(L"ROOT"), before);
  EXPECT_FALSE(IsTrusted(other));

  // `other` goes in twice and must be listed once. `ca` is listed too, though it is issued by
  // `root` and so does not count as a root at the check below.
  for (const TestCert& cert : {other, other, ca}) Trust(cert);
  EXPECT_THAT(Encodings(Common::GetAllCertificatesFromStore(L"ROOT")->items),
              UnorderedElementsAre(root.der, other.der, ca.der));
  EXPECT_TRUE(IsTrusted(other));
  EXPECT_FALSE(IsTrusted(ca));

  Distrust(root);
  EXPECT_FALSE(IsTrusted(root));
  EXPECT_THAT(Encodings(before->items), ElementsAre(root.der));

  // Flips the choice of store away from the one under test. No store is written here, so an answer
  // kept from the old store would still call `other` trusted.
  SetLocalStoreFlag(GetParam() == StoreBackEnd::System);
  EXPECT_FALSE(IsTrusted(other));
}

TEST_P(StoreCaches, DropAReplacedCrlAndKeepTheOthersParsed) {
  const TestCert ca = TestCert::Root();
  const Bytes unrelated = TestCert::Root().Crl();
  const Bytes next = ca.Crl({.revoked = {{"05"}}, .number = 2});
  InstallCrl(unrelated);
  InstallCrl(ca.Crl());
  // Kept to compare by identity later: finding the same object after the store has changed shows
  // that an untouched CRL is carried over and not parsed again.
  const CrlPtr parsed = Common::GetAllCRLFromStore(L"CA")->Find(unrelated);
  ASSERT_TRUE(parsed);

  InstallCrl(next);
  const auto crls = Common::GetAllCRLFromStore(L"CA");
  EXPECT_THAT(Encodings(crls->FindByName(ParsedCert::Parse(ca.der)->Subject(), NameMatch::AllAttributes)),
              ElementsAre(next));
  EXPECT_EQ(crls->Find(unrelated), parsed);

  MustSucceed(DeleteCrl(0, L"CA", next.data(), next.size()));
  EXPECT_THAT(Common::GetAllCRLFromStore(L"CA")->items, ElementsAre(parsed));
}

TEST_P(StoreCaches, ThreadsNeverMissAStoredRootNorSeeADeletedOne) {
  const TestCert lasting = TestCert::Root();
  const TestCert passing = TestCert::Root();
  const CertPtr wanted = ParsedCert::Parse(lasting.der);
  Trust(lasting);

  // Declared after the certificates that the threads refer to, so it is destroyed first. A jthread
  // asks its thread to stop and joins it on destruction, also when an ASSERT below returns early.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 3; ++i) {
    // `i` is copied because the loop changes it while the threads run. Thread 0 keeps storing a
    // root that is already there, thread 1 passes true as the second argument, and thread 2 only
    // reads.
    threads.emplace_back([&, i](std::stop_token stop) {
      while (!stop.stop_requested()) {
        if (i == 0) Trust(lasting);
        const auto found = Common::GetAllCertificatesFromStore(L"ROOT", i == 1)
                               ->FindByName(wanted->Issuer(), NameMatch::Fields);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(found[0]->Extensions()->basicConstraints);
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  for (int round = 0; round < 30; ++round) {
    Trust(passing);
    ASSERT_TRUE(IsTrusted(passing));
    Distrust(passing);
    ASSERT_FALSE(IsTrusted(passing));
  }
}

TEST(CachingObject, ALoadThatRacesAChangeIsNotKept) {
  CachingObject<std::string> cache;
  const auto loading = [](const char* text) {
    return [text](const std::string*) { return std::make_shared<const std::string>(text); };
  };
  // The reset comes while the loader runs, so what the loader returns may predate the change and
  // must not stay in the cache.
  cache.get([&](const std::string* earlier) {
    cache.reset();
    return loading("stale")(earlier);
  });
  // This loader has to run, since "stale" was not kept. The one on the next line must have no
  // effect, since "fresh" was.
  EXPECT_EQ(*cache.get(loading("fresh")), "fresh");
  EXPECT_EQ(*cache.get(loading("not asked for")), "fresh");
}

TEST(StoreList, FindsNamesInBothSensesInTheStoresOrder) {
  // Entry 2 has the attributes of entry 3 in another order, case and spacing, and matches in both
  // senses. Entry 0 has a further pseudonym, which only AllAttributes minds, so Fields finds 0, 2
  // and 3, and AllAttributes finds 2 and 3.
  std::vector<Bytes> certs;
  for (const char* subject :
       {"/O=Org/CN=Some CA/pseudonym=x", "/CN=Else", "/CN=some  ca/O=ORG", "/O=Org/CN=Some CA"}) {
    certs.push_back(TestCert::Root({.subject = subject}).der);
  }
  const auto store = CertInStore::Parse(certs, nullptr);
  const ParsedName& name = store->items[3]->Subject();

  EXPECT_THAT(Encodings(store->FindByName(name, NameMatch::Fields)),
              ElementsAre(certs[0], certs[2], certs[3]));
  EXPECT_THAT(Encodings(store->FindByName(name, NameMatch::AllAttributes)), ElementsAre(certs[2], certs[3]));
}

TEST(StoreList, FindsANameAfterTheHostChangedItsLocale) {
  const TestCert root = TestCert::Root({.subject = "/CN=ЦЕНТР"});
  const auto store = CertInStore::Parse({root.der}, nullptr);
  store->FindByName(store->items[0]->Subject(), NameMatch::Fields);

  const std::locale usual = std::locale::global(std::locale("C.UTF-8"));
  EXPECT_EQ(store->FindByName(ParsedCert::Parse(root.Issue().der)->Issuer(), NameMatch::Fields),
            store->items);
  std::locale::global(usual);
}

class StoreLookups : public OnBothStores {};
INSTANTIATE_ON_BOTH_STORES(StoreLookups);

TEST_P(StoreLookups, FindASignerByIssuerAndSerialNumber) {
  const wchar_t* store = GetParam() == StoreBackEnd::System ? L"AddressBook" : L"MY";
  const TestCert ca = TestCert::Root();
  const CertPtr signer = ParsedCert::Parse(ca.Issue({.serial = "07"}).der);
  const auto id = AsnObject<SignerIdentifier>::Create();
  id->present = SignerIdentifier_PR_issuerAndSerialNumber;
  CopyInto(id->choice.issuerAndSerialNumber.issuer, signer->Fields().issuer);
  SetBytes(id->choice.issuerAndSerialNumber.serialNumber, signer->Serial());

  // Each of these two shares one half of the identifier with the signer: the first has the issuer
  // but serial 08, the second has serial 07 but an issuer of its own. Neither may be returned.
  InstallCert(store, ca.Issue({.serial = "08"}).der);
  InstallCert(store, TestCert::Root({.serial = "07"}).der);
  EXPECT_FALSE(Common::GetSignerCertFromStore(*id));
  InstallCert(store, signer->Der());
  const CertPtr found = Common::GetSignerCertFromStore(*id);
  EXPECT_TRUE(found && found->SameAs(*signer));
}

TEST_P(StoreLookups, FindTheCrlOfAKeyNotOfANamesake) {
  const TestCert ca = TestCert::Root({.subject = "/CN=CA"});
  const Bytes crl = ca.Crl();
  const auto find = [&] {
    return GetParam() == StoreBackEnd::System ? CStore::getLocalCRLByCertRegistry(*ParsedCert::Parse(ca.der))
                                              : CStore::getLocalCRLByCert(*ParsedCert::Parse(ca.Issue().der));
  };

  // The name is the same but the key is another, so a match by name alone would return this CRL.
  InstallCrl(TestCert::Root({.subject = "/CN=CA"}).Crl());
  if (GetParam() == StoreBackEnd::System) {
    EXPECT_THROW(find(), Failure);
    EXPECT_EQ(TakeErrors(), Codes{7001});
  } else {
    EXPECT_FALSE(find());
  }
  InstallCrl(crl, L"ROOT");
  const CrlPtr found = find();
  EXPECT_TRUE(found && SameBytes(found->Der(), crl));
}

}  // namespace
