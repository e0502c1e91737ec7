// The store and device exports that need a key container.
#include "crypto/CryptoApi.h"
#include "crypto/stores/StoreList.h"
#include "tests/crypto/internal/OwnKey.h"
#include "tests/support/Stores.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Gives null when the store is empty, which the tests use as their check for absence. The
// certificate remains usable after the store handle is closed on return.
CERT_CONTEXT_ptr FirstIn(uint32_t location, const wchar_t* name) {
  const HCERTSTORE_ptr store(CertOpenStore(location | CERT_STORE_READONLY_FLAG, name));
  return CERT_CONTEXT_ptr(CertEnumCertificatesInStore(store.get(), nullptr));
}

int InstallWithKey(ByteView der, uint32_t location, const wchar_t* store) {
  return InstallCertToStoreWithPrivateKeyRef(der.data(), der.size(), location, store);
}

TEST(KeyStores, AKeyReferenceLeadsToItsContainerAndReachesTheCache) {
  const Bytes cert = OwnKey({kGostProvider, L"ключ", nullptr}).Certify();
  // Reading the store first fills the cache with an empty list, so finding the certificate further
  // down proves that the installation refreshed it.
  EXPECT_THAT(Common::GetAllCertificatesFromStore(L"CA")->items, IsEmpty());
  // Two refusals that must leave the store unchanged: a certificate whose key is in no container,
  // then a good certificate with an invalid location.
  EXPECT_EQ(InstallWithKey(TestCert::Root().der, ZORV_STORE_CURRENT_USER, L"CA"), 0);
  EXPECT_EQ(InstallWithKey(cert, 2, L"CA"), 0);

  ASSERT_TRUE(Succeeded(InstallWithKey(cert, ZORV_STORE_CURRENT_USER, L"CA")));
  EXPECT_TRUE(Common::GetAllCertificatesFromStore(L"CA")->Find(cert));
  EXPECT_THAT(StoredCerts(L"CA"), ElementsAre(cert));
  HCRYPTPROV_ptr container;
  uint32_t keySpec = 0;
  // The compare flag makes the system check the container's public key against the certificate, so
  // a reference to some other container would fail here.
  EXPECT_TRUE(CryptAcquireCertificatePrivateKey(FirstIn(CERT_SYSTEM_STORE_CURRENT_USER, L"CA").get(),
                                                CRYPT_ACQUIRE_COMPARE_KEY_FLAG, container.put(), &keySpec));
}

TEST(KeyStores, ADeletionReachesBothLocations) {
  const Bytes cert = OwnKey({kGostProvider, L"key", nullptr}).Certify();
  MustSucceed(InstallWithKey(cert, ZORV_STORE_LOCAL_MACHINE, L"ROOT"));
  ASSERT_TRUE(FirstIn(CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT"));
  // The same certificate now sits in a second location, and the single deletion below has to
  // remove both copies.
  InstallCert(L"ROOT", cert);

  EXPECT_TRUE(Succeeded(DeleteCertificate(0, L"ROOT", cert.data(), cert.size())));
  EXPECT_FALSE(FirstIn(CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT"));
  EXPECT_THAT(StoredCerts(L"ROOT"), IsEmpty());
}

TEST(KeyStores, AContainerKeepsItsCertificateUntilItIsDeleted) {
  const OwnKey key({kGostProvider, L"key", nullptr});
  const Bytes cert = key.Certify();
  ASSERT_TRUE(Succeeded(InstallCertToDevice(cert.data(), cert.size(), &key.device)));
  OutBuffer stored;
  EXPECT_TRUE(Succeeded(GetCertFromDevice(&key.device, &stored.data, &stored.size)));
  EXPECT_EQ(stored.bytes(), cert);
  // The OID is GOST R 34.11-94: asked for the hash class, the function answers with the digest
  // that belongs to the certificate's key algorithm.
  EXPECT_STREQ(GetOIDByCertAndType(cert.data(), cert.size(), ALG_CLASS_HASH), "1.2.643.2.2.9");

  EXPECT_TRUE(Succeeded(DeleteContainer(&key.device)));
  EXPECT_EQ(GetCertFromDevice(&key.device, &stored.data, &stored.size), 0);
  // Only the first code is compared. If no code was left, at() throws and the test fails instead
  // of reading past the end.
  EXPECT_EQ(TakeErrors().at(0), 17002u);
}

}  // namespace
