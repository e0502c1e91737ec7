/*
 * Checks how a private key is found from its public key, how containers are created, reopened and
 * deleted, and which container accepts a certificate. OwnKey makes the container, and its Signs
 * method passes only the public key and a PIN, so each signature depends on the search finding the
 * container again. The search can use a reference stored with a certificate in "MY", but it has to
 * manage without one or with a wrong one. Containers are shared state within a test, so several
 * checks depend on which keys were made before them.
 */
#include "base/ScopeExit.h"
#include "crypto/CryptoApi.h"
#include "crypto/info/CryptoProvInfo.h"
#include "tests/crypto/internal/OwnKey.h"

namespace {

std::vector<std::wstring> ContainersOf(const wchar_t* provider) {
  const auto description = Common::GetCryptoProvParam(provider);
  // The names are copied into strings here, because the description that holds the pointers goes
  // away on return.
  return {description->containers, description->containers + description->containerCount};
}

/// Puts the key's certificate into "MY" with a reference to `container`.
void InstallWithReference(const OwnKey& key, const wchar_t* container) {
  const CERT_CONTEXT_ptr cert(CertCreateCertificateContext(key.Certify()));
  // Nothing compares the container with the key, so a test can plant a wrong reference.
  // AT_SIGNATURE suits keys made with OwnKey's default key spec.
  const CRYPT_KEY_PROV_INFO reference{container, kGostProvider, PROV_GOST_2001, AT_SIGNATURE};
  const HCERTSTORE_ptr store(CertOpenStore(CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
  // The property is set before the certificate is added, since the store takes its own copy and
  // later changes to this context would not reach it.
  MustSucceed(CertSetCertificateContextProperty(cert.get(), CERT_KEY_PROV_INFO_PROP_ID, &reference) &&
              CertAddCertificateContextToStore(store.get(), cert.get(), CERT_STORE_ADD_REPLACE_EXISTING));
}

TEST(KeySearch, CyrillicNamesAndPinsAreToldApart) {
  const OwnKey first({kGostProvider, L"Иванов", L"пароль"});
  const OwnKey second({kGostProvider, L"Петров", L"секрет"});
  EXPECT_THAT(ContainersOf(kGostProvider), testing::UnorderedElementsAre(L"Иванов", L"Петров"));

  // Whichever is listed second is found only if the other's refusal of its PIN is no obstacle.
  EXPECT_TRUE(first.Signs(L"пароль"));
  EXPECT_TRUE(second.Signs(L"секрет"));

  EXPECT_FALSE(first.Signs(L"секрет"));
  EXPECT_EQ(TakeErrors(), Codes{3002});
  EXPECT_FALSE(first.Signs(nullptr));
}

TEST(KeySearch, AnyNameLeadsBackToItsContainer) {
  // One name reads as a relative path, the other has a space and a character that needs two UTF-16
  // units. Both must survive the way from creation through listing to opening.
  for (const wchar_t* name : {L"../a/b", L"ключ \U0001F511"}) {
    const OwnKey key({kGostProvider, name, nullptr});
    EXPECT_TRUE(key.Signs(nullptr)) << Narrow(name);
  }
}

TEST(KeySearch, FollowsTheReferenceInThePersonalStoreOnlyWhenItIsRight) {
  const OwnKey referenced({kGostProvider, L"Первый", nullptr});
  const OwnKey misled({kGostProvider, L"Второй", nullptr});
  InstallWithReference(referenced, L"Первый");
  // This certificate deliberately points to the container of the other key.
  InstallWithReference(misled, L"Первый");

  const auto found = API::FindSignParamByKeyRef(*referenced.publicKey, nullptr, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->provName, kGostProvider);
  EXPECT_EQ(found->containerName, L"Первый");
  EXPECT_TRUE(referenced.Signs(nullptr));

  // The container named by the reference holds a different public key, so the reference is
  // rejected. Signing still works, because the search goes on to the containers themselves.
  EXPECT_FALSE(API::FindSignParamByKeyRef(*misled.publicKey, nullptr, true));
  EXPECT_TRUE(misled.Signs(nullptr));
}

TEST(KeySearch, UntrustedProvidersHoldNoSigningKeys) {
  const OwnKey key({kGostProvider, L"key", nullptr});
  InstallWithReference(key, L"key");
  const wchar_t* const trusted[] = {kRsaProvider};
  SetTrustedCSP(trusted, 1);
  // The guard lifts the restriction however the test ends, so that it does not carry over to later
  // tests.
  const ScopeExit trustAll([] { SetTrustedCSP(nullptr, 0); });

  EXPECT_FALSE(key.Signs(nullptr));
  EXPECT_EQ(TakeErrors(), (Codes{3002, 12004}));
  // Trust limits signing only: the container of the key can still be located while its provider is
  // untrusted.
  EXPECT_TRUE(API::DetermineCPAndKeyContainerName(*key.publicKey));
}

TEST(KeyPairs, AnExistingContainerIsOpenedAndNeverOverwritten) {
  const OwnKey key({kGostProvider, L"key", nullptr});
  const struct {
    // The last value of a request is true to create a container and false to open one. "key"
    // exists for signatures, so creating it again gives 13002 and opening it for exchange 13004;
    // "other" was never made, so opening it gives 13010.
    KeyParam request;
    Codes codes;
  } kRefused[] = {
      {{kGostProvider, nullptr, L"key", nullptr, ZORV_KEY_SIGNATURE, 0, true}, {13002}},
      {{kGostProvider, nullptr, L"key", nullptr, ZORV_KEY_EXCHANGE, 0, false}, {13004}},
      {{kGostProvider, nullptr, L"other", nullptr, ZORV_KEY_SIGNATURE, 0, false}, {13010}},
      {{kGostProvider, nullptr, L"other", nullptr, 7, 0, true}, {13003}},
      {{L"Unknown Provider", nullptr, L"new", nullptr, ZORV_KEY_SIGNATURE, 0, true}, {}},
      {{nullptr, nullptr, L"new", nullptr, ZORV_KEY_SIGNATURE, 0, true}, {}},
  };
  for (const auto& [request, codes] : kRefused) {
    EXPECT_FALSE(Common::GenCryptKeyPair(request));
    EXPECT_EQ(TakeErrors(), codes);
  }
  const auto reopened =
      Common::GenCryptKeyPair({kGostProvider, nullptr, L"key", nullptr, ZORV_KEY_SIGNATURE, 0, false});
  ASSERT_TRUE(reopened);
  // An equal public key shows that the refused requests above left the container's key as it was.
  EXPECT_EQ(TryEncode(*reopened), TryEncode(*key.publicKey));
}

TEST(KeyPairs, ANamelessContainerGetsANameAndCanBeDeleted) {
  const OwnKey key({kGostProvider, L"", nullptr});
  const auto names = ContainersOf(kGostProvider);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with(L"zorv-"));

  // The device only points to the text in names, which therefore has to stay alive and unchanged
  // until both deletions are done.
  const DeviceInfo device{kGostProvider, names[0].c_str(), nullptr};
  EXPECT_TRUE(Common::DeleteContainer(device));
  EXPECT_FALSE(Common::DeleteContainer(device));
  EXPECT_FALSE(key.Signs(nullptr));
  EXPECT_EQ(TakeErrors(), (Codes{3002, 12004}));
}

TEST(DeviceCertificates, GoOnlyToTheContainerOfTheirKey) {
  const OwnKey other({kGostProvider, L"other", nullptr});
  const OwnKey owner({kGostProvider, L"owner", nullptr}, ZORV_KEY_EXCHANGE);
  // A null field leaves the choice open, and the key's own container is then found. A container or
  // provider that exists but does not hold this key gives 13034.
  const struct {
    DeviceInfo device;
    bool installs;
    Codes codes;
  } kCases[] = {
      {{nullptr, nullptr, nullptr}, true, {}},
      {{kGostProvider, nullptr, nullptr}, true, {}},
      {owner.device, true, {}},
      {other.device, false, {13034}},
      {{kRsaProvider, nullptr, nullptr}, false, {13034}},
      {{kGostProvider, L"missing", nullptr}, false, {}},
      {{L"Unknown Provider", L"owner", nullptr}, false, {13001}},
  };
  for (const auto& [device, installs, codes] : kCases) {
    // Each round needs a new certificate. With a shared one, the comparison below would succeed in
    // the refused cases merely because an earlier round had installed it.
    const Bytes der = owner.Certify();
    EXPECT_EQ(Common::InstallCertToDevice(*TryDecode<Certificate>(der), device), installs);
    EXPECT_EQ(TakeErrors(), codes);
    EXPECT_EQ(Common::GetCertFromDevice(owner.device) == der, installs);
  }
  EXPECT_FALSE(Common::GetCertFromDevice(other.device));
  // Reading, unlike installing, does not search: without a container name it fails, although the
  // owner's container holds a certificate.
  EXPECT_FALSE(Common::GetCertFromDevice({kGostProvider, nullptr, nullptr}));
  EXPECT_FALSE(Common::GetCertFromDevice({kGostProvider, L"missing", nullptr}));
  EXPECT_EQ(TakeErrors(), (Codes{13010, 1006}));
}

}  // namespace
