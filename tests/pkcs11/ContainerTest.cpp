// Key pairs and certificates on our own module, and the templates that reach it.
#include <set>
#include <thread>

#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/support/Stores.h"

namespace {

using softtoken::Flag;
using softtoken::Number;
using softtoken::Template;
using TokenContainers = OnSoftToken;

Bytes Text(std::string_view text) {
  return ToBytes(AsBytes(text));
}

// The least an object needs to be found by class, name and id. `id` is hex, and no key value or
// key type is set.
softtoken::Attributes Object(CK_OBJECT_CLASS objectClass, std::string_view label, std::string_view id) {
  return {{CKA_CLASS, Number(objectClass)}, {CKA_LABEL, Text(label)}, {CKA_ID, FromHex(id)}};
}

/// What every private key's template says, whatever the token's defaults are.
const Template kUnreadable = {{CKA_SENSITIVE, Flag(true)}, {CKA_EXTRACTABLE, Flag(false)}};

KeyParam GostKey(const wchar_t* container) {
  return NewKeyParam(KeyKind::GostXchA, kSoftTokenPin, container);
}

TEST_F(TokenContainers, AGostPairIsAskedForWithTheseTemplates) {
  ASSERT_TRUE(Succeeded(TryRequest(GostKey(L"имя"))));
  // The expected template for one half of the pair, in the order in which the attributes are sent.
  // Both halves carry the same id, and on an empty token that is 1 as four little-endian bytes.
  const auto expected = [](CK_OBJECT_CLASS keyClass, CK_ATTRIBUTE_TYPE use) {
    Template attributes{{CKA_CLASS, Number(keyClass)},
                        {CKA_ID, FromHex("01000000")},
                        {CKA_TOKEN, Flag(true)},
                        {CKA_PRIVATE, Flag(keyClass == CKO_PRIVATE_KEY)},
                        {CKA_LABEL, Text("имя")}};
    // These two follow the five common attributes, so a private key's template has seven before
    // its own part begins. StbAndDstuPairsAreAskedForAsTheirSectionsSay counts on the same split.
    if (keyClass == CKO_PRIVATE_KEY)
      attributes.insert(attributes.end(), kUnreadable.begin(), kUnreadable.end());
    attributes.insert(attributes.end(), {{use, Flag(true)},
                                         {CKA_DERIVE, Flag(true)},
                                         {CKA_KEY_TYPE, Number(CKK_GOSTR3410)},
                                         {CKA_GOSTR3410_PARAMS, FromHex("06072a850302022400")}});
    return attributes;
  };
  EXPECT_THAT(
      token.TakeCalls("C_GenerateKeyPair").at(0).templates,
      testing::ElementsAre(expected(CKO_PUBLIC_KEY, CKA_VERIFY), expected(CKO_PRIVATE_KEY, CKA_SIGN)));
}

TEST_F(TokenContainers, StbAndDstuPairsAreAskedForAsTheirSectionsSay) {
  const Template stb2011 = {{CKA_KEY_TYPE, Number(35)}, {0x357, Number(3)}};
  const Template stb99 = {{CKA_KEY_TYPE, Number(34)}, {0x357, Number(0x30)}};
  // Members that a case leaves out are empty, meaning no mechanism parameter and no further
  // attributes. The size matters too: the 99 section gives a parameter and attribute 0x357 for
  // 1534 bits, but just the key type for 512. A section that does not exist falls back to RSA
  // generation.
  const struct {
    const wchar_t* section;
    uint32_t bits;
    CK_MECHANISM_TYPE mechanism;
    Bytes parameter;
    Template publicExtra;
    Template privateExtra;
  } kCases[] = {
      {L"CKM_STB_P_34_101_45_2011_BIGN_GENKEYPAIR", 256, 0x2024, Number(0x343), stb2011, stb2011},
      {L"CKM_STB11762_99_KEY_PAIR_GEN", 1534, 0x2009, Number(0x347), stb99, stb99},
      {L"CKM_STB11762_99_KEY_PAIR_GEN", 512, 0x2009, {}, {stb99[0]}, {stb99[0]}},
      {L"CKM_DSTU4145_KEY_PAIR_GEN", 0, 0x80420042},
      {L"CKM_BIGN_KEY_PAIR_GEN", 128, 0x8E100013, {}, {{CKA_EC_PARAMS, FromHex("060a2a7000020022652d0301")}}},
      {L"CKM_BDS_KEY_PAIR_GEN", 1022, 0x8E100017, {}, {{0x8E100002, FromHex("060b2a7000020089180203 0301")}}},
      {L"no such section", 0, CKM_RSA_PKCS_KEY_PAIR_GEN},
  };
  // Those of both keys, and for the private one kUnreadable.
  constexpr size_t kCommonAttributes[] = {5, 7};
  for (const auto& [section, bits, mechanism, parameter, publicExtra, privateExtra] : kCases) {
    SCOPED_TRACE(Narrow(section));
    // The upper 16 bits of genKeyFlags carry the key size, so 256 bits are passed as 0x01000000.
    const KeyParam key{
        .keyGenSection = section, .pin = kSoftTokenPin, .genKeyFlags = bits << 16, .createNew = true};
    // Our module refuses these mechanisms, but it records the call first, so the template can be
    // inspected although no key is made.
    EXPECT_TRUE(FailedWith(TryRequest(key), {70022, 71021}));
    const softtoken::Call call = token.TakeCalls("C_GenerateKeyPair").at(0);
    EXPECT_EQ(call.mechanism, mechanism);
    EXPECT_EQ(call.parameter, parameter);
    // What remains of a template after the common attributes: index 0 is the public key's, with 5
    // skipped, and index 1 the private key's, with 7 skipped.
    const auto extra = [&](size_t i) {
      return Template(call.templates[i].begin() + kCommonAttributes[i], call.templates[i].end());
    };
    EXPECT_EQ(extra(0), publicExtra);
    EXPECT_EQ(extra(1), privateExtra);
  }
}

TEST_F(TokenContainers, ANewIdIsOneThatNoObjectCarries) {
  // Makes a pair without a given name and reads the id of the newest object, which stands last in
  // the token's list.
  const auto nextId = [&] {
    MustSucceed(TryRequest(GostKey(nullptr)));
    return token->Inspect().objects.back().at(CKA_ID);
  };
  // The first four bytes, read as a little-endian number, are 7, so the next id is 8. The two
  // bytes behind them do not count, and a certificate's id is respected just as a key's is.
  token->Plant(Object(CKO_CERTIFICATE, "MY", "07000000aabb"));
  EXPECT_EQ(nextId(), FromHex("08000000"));
  // One past ffffffff wraps round to 00000000, which the planted private key already carries, so
  // the search goes on to 1.
  token->Plant(Object(CKO_PUBLIC_KEY, "last", "ffffffff"));
  token->Plant(Object(CKO_PRIVATE_KEY, "first", "00000000"));
  EXPECT_EQ(nextId(), FromHex("01000000"));
}

TEST_F(TokenContainers, ThreadsGetDifferentIds) {
  constexpr size_t kThreads = 4;
  // A PKCS#11 login holds for all sessions of the process, so the threads can ask for keys without
  // a PIN of their own.
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  // Otherwise the first signature would end the login that the threads share.
  token->Inject({.function = "C_Logout", .times = 1000});
  std::vector<std::jthread> threads;
  for (size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      EXPECT_TRUE(Succeeded(pkcs11OpenSession(token.Path(), 0)));
      TryRequest(NewKeyParam(KeyKind::GostA));
      pkcs11CloseSession();
    });
  }
  // Destroying a jthread joins it, so all requests are over before the objects are read.
  threads.clear();
  std::set<Bytes> ids;
  for (const auto& object : token->Inspect().objects) ids.insert(object.at(CKA_ID));
  // Both keys of a pair share an id, so four pairs give four distinct ids. A duplicate, or a
  // request that made nothing, would leave fewer.
  EXPECT_EQ(ids.size(), kThreads);
}

TEST_F(TokenContainers, ANameIsTakenHoweverManyKeysComeFirst) {
  // The planted keys share one id and differ by name alone. The name asked for below is on the
  // last of them, so a search that stops after a first batch would miss it.
  for (int i = 0; i < 200; ++i) token->Plant(Object(CKO_PUBLIC_KEY, std::to_string(i), "01"));
  EXPECT_TRUE(FailedWith(TryRequest(GostKey(L"199")), {70057, 13017}));
  EXPECT_EQ(ObjectCount(), 200u);

  OutRecord<CryptoProvParam, FreeCryptoProvParam> provider;
  ASSERT_TRUE(Succeeded(GetCryptoProvParam(L"token", &provider.pointer)));
  ASSERT_EQ(provider->containerCount, 200u) << "all of them, whatever the token gives in one round";
  EXPECT_STREQ(provider->containers[199], L"199");
}

TEST_F(TokenContainers, ANameThatAPrivateKeyAloneCarriesIsTaken) {
  // A pair made beside it would be refused as ambiguous at every use.
  token->Plant(Object(CKO_PRIVATE_KEY, "left over", "01"));
  EXPECT_TRUE(FailedWith(TryRequest(GostKey(L"left over")), {70057, 13017}));
  // Just the planted key is there, so the name was refused before a pair was generated or the pair
  // was removed again.
  EXPECT_EQ(ObjectCount(), 1u);
  ExpectAtRest();
}

TEST_F(TokenContainers, AFailedGenerationLeavesNothing) {
  // A fault may carry a return value and a number of calls to let through first. The last two rows
  // use that number to strike later attribute reads of the same request, after 2 and after 5
  // calls.
  const std::pair<softtoken::Fault, Codes> kCases[] = {
      {{"C_FindObjectsInit"}, {70014, 71011}},
      {{"C_FindObjects"}, {70015, 71011}},
      {{"C_GetAttributeValue"}, {70017, 71011}},
      {{"C_GenerateKeyPair", CKR_DEVICE_MEMORY}, {70022, 71012}},
      {{"C_GetAttributeValue", CKR_DEVICE_ERROR, 2}, {70017, 71011}},
      {{"C_GetAttributeValue", CKR_DEVICE_ERROR, 5}, {70017, 71011}},
  };
  token->Plant(Object(CKO_PRIVATE_KEY, "other", "01000000"));
  for (const auto& [fault, codes] : kCases) {
    SCOPED_TRACE(fault.function + std::to_string(fault.after));
    token->Inject(fault);
    EXPECT_TRUE(FailedWith(TryRequest(GostKey(L"new")), codes));
    // The planted key has to survive while anything the failed request made is gone, whichever
    // step failed.
    EXPECT_EQ(ObjectCount(), 1u);
    ExpectAtRest();
  }
  // Three requests that fail with no fault injected: a new pair without a PIN while nobody is
  // logged in, an existing container without a name, and a name that no object carries.
  EXPECT_TRUE(FailedWith(TryRequest(NewKeyParam(KeyKind::GostA)), {70053}));
  EXPECT_TRUE(FailedWith(TryRequest({.pin = kSoftTokenPin}), {70047}));
  EXPECT_TRUE(FailedWith(TryRequest({.containerName = L"missing", .pin = kSoftTokenPin}), {70015, 71004}));
  ExpectAtRest();
}

TEST_F(TokenContainers, ANameThatIsNotTextNamesNoContainer) {
  ASSERT_TRUE(Succeeded(TryRequest(GostKey(L"a"))));
  const size_t objects = ObjectCount();
  // Without their last unit, these would name "a", or make a container "b".
  for (const std::wstring suffix : {L"\xD800", L"\xDC00", L"\x110000"}) {
    SCOPED_TRACE(suffix.size());
    const std::wstring taken = L"a" + suffix, fresh = L"b" + suffix;
    // DeviceInfo holds a bare pointer into `taken`, so the string has to outlive it.
    const DeviceInfo device{L"", taken.c_str(), kSoftTokenPin};
    EXPECT_TRUE(FailedWith(DeleteContainer(&device), {70043}));
    OutBuffer cert;
    EXPECT_TRUE(FailedWith(GetCertFromDevice(&device, &cert.data, &cert.size), {70043}));
    EXPECT_TRUE(FailedWith(TryRequest(GostKey(fresh.c_str())), {70043}));
    EXPECT_EQ(ObjectCount(), objects);
    ExpectAtRest();
  }
}

TEST_F(TokenContainers, DeletionSparesAnotherKeyWithTheSameId) {
  const auto other = Object(CKO_PRIVATE_KEY, "other", "01000000");
  token->Plant(other);
  token->Plant(Object(CKO_PUBLIC_KEY, "mine", "01000000"));
  const DeviceInfo device{L"", L"mine", kSoftTokenPin};
  // The public key "mine" has no private key of its own name, and the id alone must not make
  // "other" its partner. The call fails and removes nothing, not even the half that does match.
  EXPECT_TRUE(FailedWith(DeleteContainer(&device), {70048}));
  EXPECT_EQ(ObjectCount(), 2u);
  ExpectAtRest();

  token->Plant(Object(CKO_PRIVATE_KEY, "mine", "01000000"));
  EXPECT_TRUE(Succeeded(DeleteContainer(&device)));
  // The token may add attributes to what was planted, so the survivor is compared as a superset of
  // `other`.
  EXPECT_THAT(token->Inspect().objects, testing::ElementsAre(testing::IsSupersetOf(other)));
}

TEST_F(TokenContainers, KeepTheirCertificates) {
  const TestCert root = TestCert::Root();
  const Signer first(root, {.pin = kSoftTokenPin}), second(root, {.pin = kSoftTokenPin});
  // `device` is taken by value so that the result of Device(), a temporary, can be passed on by
  // address.
  const auto install = [](const TestCert& cert, DeviceInfo device) {
    return InstallCertToDevice(cert.der.data(), cert.der.size(), &device);
  };
  // Certificates can be read without a PIN, so this record serves for reading throughout. Deletion
  // below works with it because of the caller's login.
  const DeviceInfo withoutPin{L"", second.container.c_str(), nullptr};
  OutBuffer cert;
  EXPECT_TRUE(FailedWith(GetCertFromDevice(&withoutPin, &cert.data, &cert.size), {70048}));
  // A certificate whose key is not the container's is refused, even though that key is on the same
  // token. One with an RSA key is refused with a code of its own.
  EXPECT_TRUE(FailedWith(install(first, second.Device()), {70045}));
  EXPECT_TRUE(FailedWith(install(TestCert::Root({.key = KeyKind::Rsa}), second.Device()), {70041}));
  token->Inject({"C_CreateObject", CKR_DEVICE_MEMORY});
  EXPECT_TRUE(FailedWith(install(first, first.Device()), {70033, 71012}));
  EXPECT_TRUE(Succeeded(install(first, first.Device())));

  // The token rejects the first template as incomplete, and the library has to try again with a
  // fuller one. The last recorded call is that second try, with nine attributes and the issuer
  // among them.
  token->Inject({"C_CreateObject", CKR_TEMPLATE_INCOMPLETE});
  EXPECT_TRUE(Succeeded(install(second, second.Device())));
  EXPECT_THAT(token.TakeCalls("C_CreateObject").back().templates.at(0),
              testing::AllOf(testing::SizeIs(9), testing::Contains(testing::Key(CKA_ISSUER))));
  ASSERT_TRUE(Succeeded(GetCertFromDevice(&withoutPin, &cert.data, &cert.size)));
  EXPECT_EQ(cert.bytes(), second.der);
  ExpectAtRest();

  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  EXPECT_TRUE(Succeeded(DeleteContainer(&withoutPin)));
  // Two pairs and two certificates make six objects. Deleting the second container takes its two
  // keys and its certificate, which leaves three.
  EXPECT_EQ(ObjectCount(), 3u);
  EXPECT_TRUE(token->Inspect().loggedIn) << "the login was the caller's";
}

TEST_F(TokenContainers, ACertificateGoesToNoContainerWhoseNameTwoKeysCarry) {
  const TestCert root = TestCert::Root();
  const Signer signer(root, {.pin = kSoftTokenPin});
  const DeviceInfo device = signer.Device();
  // The name now stands on two public keys with different ids, so it no longer leads to one pair
  // and the certificate must not be stored under either.
  token->Plant(Object(CKO_PUBLIC_KEY, Narrow(signer.container), "aabbccdd"));
  const size_t objects = ObjectCount();
  EXPECT_TRUE(FailedWith(InstallCertToDevice(signer.der.data(), signer.der.size(), &device), {70055}));
  EXPECT_EQ(ObjectCount(), objects);
  ExpectAtRest();

  // The name is listed once, as any other.
  OutRecord<CryptoProvParam, FreeCryptoProvParam> provider;
  ASSERT_TRUE(Succeeded(GetCryptoProvParam(L"token", &provider.pointer)));
  EXPECT_THAT(
      std::vector<std::wstring>(provider->containers, provider->containers + provider->containerCount),
      testing::ElementsAre(signer.container));
}

TEST_F(TokenContainers, OnlyACertificateOfTheirOwnKeyIsTheirs) {
  const TestCert root = TestCert::Root();
  const Signer signer(root, {.pin = kSoftTokenPin});
  const DeviceInfo device = signer.Device();
  // The id is that of the signer's own pair, but the value is the root's certificate. A match by
  // id alone would take it for the container's certificate.
  const softtoken::Attributes foreign = {{CKA_CLASS, Number(CKO_CERTIFICATE)},
                                         {CKA_LABEL, Text("MY")},
                                         {CKA_ID, token->Inspect().objects.back().at(CKA_ID)},
                                         {CKA_VALUE, root.der}};
  token->Plant(foreign);
  OutBuffer cert;
  EXPECT_TRUE(FailedWith(GetCertFromDevice(&device, &cert.data, &cert.size), {70048}));
  MustSucceed(InstallCertToDevice(signer.der.data(), signer.der.size(), &device));
  ASSERT_TRUE(Succeeded(GetCertFromDevice(&device, &cert.data, &cert.size)));
  EXPECT_EQ(cert.bytes(), signer.der);

  EXPECT_TRUE(Succeeded(DeleteContainer(&device)));
  // Deletion removes the pair and the certificate of its key, while the other certificate with the
  // same id stays.
  EXPECT_THAT(token->Inspect().objects, testing::ElementsAre(testing::IsSupersetOf(foreign)));
  ExpectAtRest();
}

TEST_F(TokenContainers, AnEditOfTheConfigurationTakesEffectAtOnce) {
  constexpr uint32_t kHashClass = 0x8000;
  const TestCert cert = TestCert::Root();
  EXPECT_STREQ(GetOIDByCertAndType(cert.der.data(), cert.der.size(), kHashClass), oid::kGostR3411);
  EXPECT_EQ(GetOIDByCertAndType(cert.der.data(), cert.der.size(), 0x6000), nullptr);

  const auto file = DataDirectory() / "pkcs11config.ini";
  // ReadText runs while the argument is being built, before WriteText touches the file, so the old
  // text survives behind the new sections. No session is reopened and nothing reloaded before the
  // next lookup has to give 1.2.3.
  WriteText(file,
            "[algClassHash]\n1.2.643.2.2.19=1.2.3\n"
            "[on B]\nmechanism=4608 GOST\nkeyParam=0592\nkeyParamOid=0\n0592=1.2.643.2.2.35.2\n" +
                ReadText(file));
  EXPECT_STREQ(GetOIDByCertAndType(cert.der.data(), cert.der.size(), kHashClass), "1.2.3");
  KeyParam key = GostKey(nullptr);
  // The section did not exist when the token was opened, so the pair can be made with its settings
  // only if the edited file is read again.
  key.keyGenSection = L"on B";
  Bytes request;
  ASSERT_TRUE(Succeeded(TryRequest(key, &request)));
  EXPECT_TRUE(TryOpenSsl({"req -verify -noout -inform DER -in", request}).Says("verify OK"));
}

}  // namespace
