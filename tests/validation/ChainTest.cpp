/*
 * Builds small certificate hierarchies, puts authorities and CRLs into the stores, and compares
 * the resulting chains with exact lists of codes. The codes run from the checked certificate
 * upwards, one for each certificate found, while the errors speak for the path as a whole. The
 * fixture trusts a root before each test, and the tests add what they need under it or beside it.
 * Several tests put the same certificates to OpenSSL, so that a difference of opinion shows.
 * Installed certificates and CRLs affect the checks that follow, so the order of steps within a
 * test matters.
 */
#include <algorithm>

#include "base/Ticks.h"
#include "tests/support/Chains.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Stores.h"
#include "tests/validation/Revocation.h"

namespace {

using testing::ElementsAre;

constexpr auto kDay = 24h;
// GOST R 34.10-2012 with a 256-bit digest, written into a certificate whose outer algorithm is a
// different one.
constexpr const char* kGost2012Signature = "1.2.643.7.1.1.3.2";

// Issues an authority and stores it, so that a path can find it as an issuer without a download.
TestCert StoredCa(const TestCert& issuer, CertOptions options = {}) {
  return Stored(issuer.IssueCa(std::move(options)));
}

// GoogleTest constructs the fixture anew for each test, so each test gets a root of its own.
class Chain : public testing::Test {
 protected:
  // The member is declared further down, but members are built before this body runs.
  Chain() { Trust(root_); }

  // The early start leaves room for checks in the past: an authority valid from 50 to 10 days ago
  // still lies inside the root's validity.
  const TestCert root_ = TestCert::Root({.notBefore = -100 * kDay});
};

TEST_F(Chain, GostPathGetsAVerdictForEachCertificate) {
  const TestCert ca = StoredCa(root_, {.key = KeyKind::GostB});
  const TestCert good = ca.Issue({.key = KeyKind::GostXchA});
  const TestCert revoked = ca.Issue();
  const TestCert onHold = ca.Issue();
  InstallCrl(root_.Crl());
  // With the root's CRL alone, the authority is covered and the leaf is not: 7038 comes first,
  // then 0 for the authority and 0 for the root. The authority's own CRL must therefore be
  // installed after this check.
  EXPECT_EQ(ChainOf(good.der, {.checkCrl = true}).codes, (Codes{7038, 0, 0}));
  // Both serial numbers are listed, but the hold has a code of its own in the table below: 7006
  // for the one, 7040 for the other.
  InstallCrl(ca.Crl({.revoked = {{revoked.serial}, {onHold.serial, "certificateHold"}}}));

  const ChainResult chain = ChainOf(good.der, {.checkCrl = true});
  EXPECT_THAT(chain.certs, ElementsAre(good.der, ca.der, root_.der));
  // Revocation is looked at only on request, so the revoked certificate passes here although its
  // CRL is already installed.
  EXPECT_TRUE(ChainOf(revoked.der).valid);

  DerNode tampered = DerNode::Parse(good.der);
  // The path {0, 1} means child 1 of child 0, the signed part: 0 is the version, 1 the serial
  // number, 2 the algorithm, 3 the issuer, 5 the subject and 7 the extensions. Flipping one bit
  // keeps the encoding well formed, so that only the signature can give the change away.
  tampered.At({0, 1}).content.back() ^= 0x40;  // the serial number
  DerNode badSignature = DerNode::Parse(good.der);
  // Child 2 of the whole certificate is the signature value, so here the signed part is intact.
  badSignature[2].content.back() ^= 1;
  // The algorithm outside the signed part is a copy that nobody signed.
  DerNode relabelled = DerNode::Parse(good.der);
  // Only the inner algorithm changes. The certificate is then signed again, so its signature holds
  // and the disagreement of the two algorithms is the one thing left to object to.
  relabelled.At({0, 2}) = DerNode::Constructed(0x30, {DerNode::Oid(kGost2012Signature)});
  const Bytes mislabelled = SignedAgain(relabelled, ca);
  // The control for the case above: parsing and signing again without an edit must give a
  // certificate that passes.
  const Bytes signedAgain = SignedAgain(DerNode::Parse(good.der), ca);
  for (const auto& [cert, valid] : {std::pair(signedAgain, true), std::pair(mislabelled, false)}) {
    // The inner call turns DER into PEM, and its output becomes the file to verify.
    EXPECT_EQ(TryOpenSsl({"verify -CAfile", root_.certFile, "-untrusted", ca.certFile,
                          OpenSsl({"x509 -inform DER -in", cert})})
                  .ok(),
              valid);
  }
  const TestCert stranger = TestCert::Root();
  const TestCert strangersExpired = stranger.Issue({.notAfter = -1h});
  // The issuing root is a temporary that no store ever sees, so the path ends at the leaf with
  // 16006.
  const Bytes orphan = TestCert::Root().Issue().der;
  // In the CA store the stranger can be found as an issuer but is not trusted. That is why it gets
  // 16108 and not the 16006 of a missing issuer.
  InstallCert(L"CA", stranger.der);
  // An authority whose newer CRL has expired, and whose older one is served again.
  HttpServer server;
  const TestCert replayed = StoredCa(root_);
  // The certificate names the server as the source of its CRLs, so the older CRL is within reach
  // of the check.
  const TestCert cleared = replayed.Issue({.extensions = kUserProfile + CrlAt(server.Url("/crl"))});
  // This CRL lists the certificate and ran from two hours ago to one hour ago. The one served
  // below is ten hours old and lists nothing; falling back to it would clear a certificate known
  // to be revoked.
  InstallCrl(
      replayed.Crl({.revoked = {{cleared.serial}}, .number = 2, .thisUpdate = -2h, .nextUpdate = -1h}));
  server.Serve("/crl", replayed.Crl({.thisUpdate = -10h}));

  // The elements are the codes of the certificates, leaf first, and the errors are those of the
  // path. Two causes may share an error, as 7006 and 7040 both give 16001; and one path may have
  // two, as an expired leaf under an untrusted root gives 16000 and 16004.
  const struct {
    const char* name;
    Bytes cert;
    Codes elements;
    Codes errors;
  } cases[] = {
      {"good", good.der, {0, 0, 0}, {}},
      {"root", root_.der, {0}, {}},
      {"revoked", revoked.der, {7006, 0, 0}, {16001}},
      {"on hold", onHold.der, {7040, 0, 0}, {16001}},
      {"expired", ca.Issue({.notAfter = -1h}).der, {16101, 0, 0}, {16000}},
      {"not yet valid", ca.Issue({.notBefore = 1h}).der, {16101, 0, 0}, {16000}},
      {"tampered", tampered.Encode(), {16100, 0, 0}, {16002}},
      {"bad signature", badSignature.Encode(), {16100, 0, 0}, {16002}},
      {"signed again", signedAgain, {0, 0, 0}, {}},
      {"inner algorithm differs", mislabelled, {16100, 0, 0}, {16002}},
      {"untrusted", stranger.der, {16108}, {16004}},
      {"expired and untrusted", strangersExpired.der, {16101, 16108}, {16000, 16004}},
      {"no issuer", orphan, {16006}, {16006}},
      {"cleared by a CRL older than the expired one", cleared.der, {7046, 0, 0}, {16008}},
  };
  for (const auto& [name, cert, elements, errors] : cases) {
    SCOPED_TRACE(name);
    const ChainResult result = ChainOf(cert, {.checkCrl = true});
    // A path is valid exactly when it has no errors of its own.
    EXPECT_EQ(result.valid, errors.empty());
    EXPECT_EQ(result.codes, elements);
    EXPECT_EQ(result.errors, MessagesOf(errors));
    // A bad certificate is a result and not a failed call, so nothing may be left in the error
    // record.
    EXPECT_EQ(TakeErrors(), Codes{});
  }
}

// Not known to be broken: the certificate is named for the algorithm, never as corrupted. OpenSSL checks
// RSA-PSS and DSA with any digest.
TEST_F(Chain, SignatureInAnAlgorithmThatWeLackIsReportedAsSuch) {
  const TestCert ca = StoredCa(root_, {.key = KeyKind::Rsa});
  const Bytes request = OpenSsl({"req -new -subj /CN=PSS -key", NewKeyFile(KeyKind::Rsa)});
  // The certificate is made on the command line because the padding has to be passed as an option
  // of the signature.
  const Bytes pss = OpenSsl({"x509 -req -outform DER -days 1 -sha256 -sigopt rsa_padding_mode:pss -in",
                             request, "-CA", ca.certFile, "-CAkey", ca.keyFile});
  // DSA is checked only with SHA-1 and a q of 160 bits.
  const TestCert dsaCa = StoredCa(root_, {.key = KeyKind::Dsa, .keyFile = NewDsaKeyFile("2048", "256")});
  // Both leaves come from one DSA authority, so the digest alone accounts for the different codes:
  // 10008 with SHA-256 and 1007 with SHA-1.
  const Bytes dsaSha256 = dsaCa.Issue({.key = KeyKind::Rsa, .digest = "sha256"}).der;
  const Bytes dsaSha1 = dsaCa.Issue({.key = KeyKind::Rsa, .digest = "sha1"}).der;
  // OpenSSL accepts these two, which proves that the signatures are good and that the refusal
  // below is due to the algorithm.
  for (const auto& [cert, issuer] : {std::pair(pss, ca), std::pair(dsaSha256, dsaCa)}) {
    const ProcessResult peer = TryOpenSsl({"verify -CAfile", root_.certFile, "-untrusted", issuer.certFile,
                                           OpenSsl({"x509 -inform DER -in", cert})});
    EXPECT_TRUE(peer.ok()) << peer;
  }
  DerNode gost94 = DerNode::Parse(root_.Issue().der);
  // Both copies of the algorithm are replaced, since a mismatch between them would be reported as
  // a bad signature, 16100. The signature itself stays as it was. The root issued this leaf
  // directly, hence the two codes in its row.
  for (DerNode* algorithm : {&gost94.At({0, 2}), &gost94[1]})
    *algorithm = DerNode::Constructed(0x30, {DerNode::Oid("1.2.643.2.2.4")});

  const struct {
    const char* name;
    Bytes cert;
    Codes elements;
  } cases[] = {
      {"RSA-PSS", pss, {10008, 0, 0}},
      {"MD5 with RSA", ca.Issue({.digest = "md5"}).der, {10008, 0, 0}},
      {"GOST R 34.10-94", gost94.Encode(), {10008, 0}},
      {"DSA 2048/256 with SHA-256", dsaSha256, {10008, 0, 0}},
      {"DSA 2048/256 with SHA-1", dsaSha1, {1007, 0, 0}},
  };
  for (const auto& [name, cert, elements] : cases) {
    SCOPED_TRACE(name);
    const ChainResult result = ChainOf(cert);
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.codes, elements);
    // The path has the same error, 1007, whether the leaf's code is 10008 or 1007.
    EXPECT_EQ(result.errors, MessagesOf({1007}));
  }
}

TEST_F(Chain, ValidityIncludesBothBoundsToTheSecond) {
  const Bytes der = root_.Issue({.notAfter = kDay}).der;
  OutRecord<CertificateExtendedInfo, FreeCertExtInfo> info;
  MustSucceed(GetCertificateExtendedInfo(der.data(), der.size(), &info.pointer));
  // Calls the interface itself and not ChainOf, because the bounds have to be hit to the tick.
  // OutRecord holds the chain until its verdict has been read.
  const auto validAt = [&](uint64_t ticks) {
    OutRecord<CertificateChain, FreeCertChain> chain;
    // The low byte of 0x100 is zero. No CRL is installed here, so if the higher bit were taken as
    // a request for a CRL check, the leaf would fail at every time tried.
    const int noCrlInLowByte = 0x100;
    MustSucceed(GetCertificateChain(der.data(), der.size(), FromTicks(ticks), noCrlInLowByte, nullptr,
                                    &chain.pointer));
    return chain->valid;
  };
  EXPECT_FALSE(validAt(ToTicks(info->notBefore) - 1));
  EXPECT_TRUE(validAt(ToTicks(info->notBefore)));
  // Certificate times are whole seconds but ticks are finer, so the last second counts in full:
  // its last tick is valid and the next one is not.
  EXPECT_TRUE(validAt(ToTicks(info->notAfter) + kTicksPerSecond - 1));
  EXPECT_FALSE(validAt(ToTicks(info->notAfter) + kTicksPerSecond));
  // The ends of the tick range must give a verdict too, without failing and without wrapping round
  // into the validity period.
  EXPECT_FALSE(validAt(0));
  EXPECT_FALSE(validAt(UINT64_MAX));
}

TEST_F(Chain, IssuerThatIsValidNowWinsWhateverTheValidationTime) {
  const TestCert old =
      StoredCa(root_, {.subject = "/CN=CA", .notBefore = -50 * kDay, .notAfter = -10 * kDay});
  const Bytes user = old.Issue({.notBefore = -40 * kDay}).der;
  // The leaf and the root are valid now; only the authority, which ended ten days ago, gets a
  // code.
  EXPECT_EQ(ChainOf(user).codes, (Codes{0, 16101, 0}));
  // Twenty days ago all three were in force: the leaf began 40 days ago, the authority 50 and the
  // root 100.
  EXPECT_TRUE(ChainOf(user, {.at = -20 * kDay}).valid);

  StoredCa(root_, {.subject = "/CN=CA"});  // a namesake with another key identifier
  // The namesake is valid now and the old authority is not, yet the old one is chosen, because
  // only its key identifier fits the leaf.
  EXPECT_EQ(ChainOf(user).certs.at(1), old.der);

  // The same name and the same key make this authority an issuer of the leaf as well, although the
  // leaf was signed before it existed.
  const TestCert renewed = StoredCa(root_, {.subject = "/CN=CA", .keyFile = old.keyFile});
  EXPECT_TRUE(ChainOf(user).valid);
  // Only the choice of certificates is compared: the renewed authority is taken even for a time
  // when the old one was in force.
  EXPECT_THAT(ChainOf(user, {.at = -20 * kDay}).certs, ElementsAre(user, renewed.der, root_.der));
}

TEST_F(Chain, CrlSignerIsJudgedNowWhateverTheValidationTime) {
  const TestCert lapsedRoot = TestCert::Root({.notAfter = -1h});
  Trust(lapsedRoot);
  const TestCert ca = StoredCa(lapsedRoot);
  InstallCrl(lapsedRoot.Crl());
  InstallCrl(ca.Crl());
  const Bytes user = ca.Issue().der;
  // Two hours ago the root had not yet expired, so the path itself is in order at that time.
  EXPECT_TRUE(ChainOf(user, {.at = -2h}).valid);
  // For the same time both CRLs are refused, because their signers are judged at the present, when
  // the root above them has expired. The leaf and the authority get 7038 each, and the root, which
  // needs no CRL, gets 0.
  EXPECT_EQ(ChainOf(user, {.at = -2h, .checkCrl = true}).codes, (Codes{7038, 7038, 0}));
}

TEST_F(Chain, MissingIssuersAreDownloadedButNeverTrustedForThat) {
  HttpServer server;
  // Issued but not stored, so that the first check has to download it.
  const TestCert ca = root_.IssueCa();
  std::string access = "authorityInfoAccess=OCSP;URI:" + server.Url("/ocsp");
  // The right certificate comes last, after a location that serves nothing, one with junk and one
  // with a certificate that is not the issuer. None of these may end the search.
  for (const std::string& url : {server.Url("/absent"), server.Serve("/junk", SampleBytes(100)),
                                 server.Serve("/other", root_.der), server.Serve("/ca", ca.der)}) {
    access += ",caIssuers;URI:" + url;
  }
  const Bytes user = ca.Issue({.extensions = access + "\n"}).der;
  EXPECT_TRUE(ChainOf(user).valid);
  // One request for each caIssuers location. The OCSP location in the same extension is not a
  // source of certificates, and a request to it would make five.
  EXPECT_EQ(server.Requests().size(), 4u);

  InstallCert(L"CA", ca.der);
  // With the issuer in a store nothing needs downloading, so the count stays at four.
  EXPECT_TRUE(ChainOf(user).valid);
  EXPECT_EQ(server.Requests().size(), 4u);

  const TestCert stranger = TestCert::Root();
  access = "authorityInfoAccess=caIssuers;URI:" + server.Serve("/stranger", stranger.der);
  // The downloaded root completes the path but is not trusted for it: the leaf gets 0 and the
  // stranger 16108.
  EXPECT_EQ(ChainOf(stranger.Issue({.extensions = access + "\n"}).der).codes, (Codes{0, 16108}));
}

TEST_F(Chain, AuthoritiesThatCertifyEachOtherAreACycle) {
  // This root is never installed. It lends its name and key to the second A, which thereby fits as
  // the issuer of B.
  const TestCert seed = TestCert::Root({.subject = "/CN=A"});
  const TestCert b = StoredCa(seed, {.subject = "/CN=B"});
  const TestCert a = StoredCa(b, {.subject = "/CN=A", .keyFile = seed.keyFile});
  const Bytes user = a.Issue().der;

  const ChainResult chain = ChainOf(user);
  // A certificate that is already in the path is not taken again: after A and B the next issuer
  // would be A, so the path ends at B with 16005.
  EXPECT_THAT(chain.certs, ElementsAre(user, a.der, b.der));
  EXPECT_EQ(chain.codes, (Codes{0, 0, 16005}));
  EXPECT_EQ(chain.errors, MessagesOf({16005}));
  InstallCrl(a.Crl());
  InstallCrl(b.Crl());
  // The signers of the CRLs lie on the same cycle and have no valid path either, so their CRLs do
  // not count.
  EXPECT_EQ(ChainOf(user, {.checkCrl = true}).codes, (Codes{7038, 7038, 16005}));
}

// Each authority maps each of four policies to all four, so the tree of RFC 5280 would get 4^31 nodes; and a
// CRL check that validated each signer anew would take 2^31 steps.
TEST_F(Chain, LongestPathWithDenseMappingsAndCrlsIsValidAndALongerOneIsCut) {
  std::string mappings;
  for (const char from : {'1', '2', '3', '4'}) {
    // Sixteen pairs in all, each with a comma in front; the first comma is cut off below.
    for (const char to : {'1', '2', '3', '4'}) mappings += std::string(",1.2.3.") + from + ":1.2.3." + to;
  }
  const CertOptions options{.extensions = kCaProfile +
                                          "certificatePolicies=1.2.3.1,1.2.3.2,1.2.3.3,1.2.3.4\n" +
                                          "policyMappings=" + mappings.substr(1) + "\n",
                            .keyFile = root_.keyFile};
  // All share the root's key, so each further certificate and CRL is the last one under new names.
  DerNode cert = DerNode::Parse(root_.IssueCa(options).der);
  DerNode crl = DerNode::Parse(root_.Crl());
  // References into the certificate, so the loop edits it in place and each round starts from the
  // names that the last one left.
  DerNode& issuer = cert.At({0, 3});
  DerNode& subject = cert.At({0, 5});
  std::vector<Bytes> path = {root_.der};
  // Entry 0 is the root, and round n adds authority n, issued by authority n-1, along with the CRL
  // of that issuer. The last round adds authority 32, so checking entry 31 gives a path of 32
  // certificates and checking entry 32 would need 33.
  while (path.size() < 33) {
    crl.At({0, 2}) = issuer;
    subject.At({0, 0, 1}).content = ToBytes(AsBytes(std::to_string(path.size())));
    InstallCrl(SignedAgain(crl, root_));
    InstallCert(L"CA", path.emplace_back(SignedAgain(cert, root_)));
    issuer = subject;
  }
  const auto validFor = [&](std::string oid) {
    // The policy set takes pointers to mutable characters, hence the string by value, which
    // outlives the call below.
    char* policySet[] = {oid.data()};
    const CheckPolicyParam policy{policySet, 1, false, true, false};
    return ChainOf(path[31], {.checkCrl = true, .policy = &policy}).valid;
  };
  EXPECT_TRUE(validFor("1.2.3.2"));
  // No authority asserts this policy or maps to it.
  EXPECT_FALSE(validFor("1.2.3.5"));

  // Thirty-one zeros and then 16006: the path is cut at 32 certificates, one short of the root.
  Codes cut(32);
  cut.back() = 16006;
  EXPECT_EQ(ChainOf(path[32]).codes, cut);
}

TEST_F(Chain, OnlyASelfIssuedAuthorityIsExemptFromConstraints) {
  // Two limits at once: no further authority may follow in the path, and DNS names must lie under
  // good.test.
  const std::string constraints =
      "basicConstraints=critical,CA:true,pathlen:0\nnameConstraints=critical,permitted;DNS:good.test\n";
  const TestCert ca = StoredCa(root_, {.subject = "/CN=CA", .extensions = constraints});
  const std::string evilCa = kCaProfile + "subjectAltName=DNS:evil.test\n";

  // It has its issuer's name, so it is self-issued: it does not use up the path length, and its
  // own DNS name is not held against it.
  const TestCert newKey = StoredCa(ca, {.subject = "/CN=CA", .extensions = evilCa});
  EXPECT_TRUE(ChainOf(newKey.Issue().der).valid);
  // As the certificate being checked it loses the exemption, and evil.test gives 16111.
  EXPECT_EQ(ChainOf(newKey.der).codes, (Codes{16111, 0, 0}));

  // Cert_RDN has no field for a postal code.
  const TestCert lookAlike = StoredCa(ca, {.subject = "/CN=CA/postalCode=1", .extensions = evilCa});
  // The postal code makes this a different name, so the exemption must not apply. A comparison
  // that went by the fields of Cert_RDN would miss it. The code 16104 lands on the authority whose
  // path length is exceeded.
  EXPECT_EQ(ChainOf(lookAlike.Issue().der).codes, (Codes{0, 0, 16104, 0}));
  // Above, the path length was the only thing reported. This authority limits names alone, so that
  // the breach of the name constraint shows as 16111 on the look-alike.
  const TestCert namesOnly = StoredCa(
      root_, {.subject = "/CN=N", .extensions = kCaProfile + "nameConstraints=permitted;DNS:good.test\n"});
  const TestCert escapee = StoredCa(namesOnly, {.subject = "/CN=N/postalCode=1", .extensions = evilCa});
  EXPECT_EQ(ChainOf(escapee.Issue().der).codes, (Codes{0, 16111, 0, 0}));

  // A self-issued end certificate does not make up for an authority too many.
  const TestCert sub = StoredCa(ca, {.subject = "/CN=Sub"});
  EXPECT_EQ(ChainOf(sub.Issue({.subject = "/CN=Sub"}).der).codes, (Codes{0, 0, 16104, 0}));
}

// RFC 5280 7.1: a name lies in a permitted directory subtree when the subtree's RDNs begin it, one by one.
TEST_F(Chain, PermittedDirectoryNamesBeginWithTheSubtree) {
  // The constraints come last in the extension text because they may bring configuration sections
  // of their own, and lines after those would fall into the last section.
  const auto constrained = [&](const TestCert& issuer, const char* subject, const std::string& constraints) {
    return StoredCa(
        issuer, {.subject = subject, .extensions = kCaProfile + "nameConstraints=critical," + constraints});
  };
  const TestCert good =
      constrained(root_, "/C=RU/O=Good/CN=Good CA",
                  "permitted;dirName:good,permitted;email:good.test\n[good]\nC=RU\nO=Good\n");
  // Lies inside the subtree of its issuer and narrows it, so a leaf must satisfy both.
  const TestCert dept = constrained(good, "/C=RU/O=Good/OU=Dept/CN=Dept CA",
                                    "permitted;dirName:dept\n[dept]\nC=RU\nO=Good\nOU=Dept\n");
  // The same three attributes in the opposite order: a name that begins with C=RU does not begin
  // with this subtree.
  const TestCert reversed = constrained(good, "/C=RU/O=Good/OU=Dept/CN=Reversed CA",
                                        "permitted;dirName:dept\n[dept]\nOU=Dept\nO=Good\nC=RU\n");
  const TestCert excluding =
      constrained(root_, "/CN=Excluding CA", "excluded;dirName:bad\n[bad]\nC=RU\nO=Good\nOU=Bad\n");
  // The plus sign puts OU into the same RDN as O, so the subtree has two RDNs, the second with two
  // attributes.
  const TestCert twoValued = constrained(root_, "/C=RU/O=Good/CN=Two-valued CA",
                                         "permitted;dirName:two\n[two]\nC=RU\nO=Good\n+OU=S\n");
  const std::string authorities = BundleFile({good, dept, reversed, excluding, twoValued});

  // Edits of the leaf's subject, which is then signed again.
  using Edit = void (*)(DerNode&);
  // Writes the O of /C=RU/O=Good as a UniversalString, tag 0x1C, with four bytes for each
  // character. The text is still Good, so the name must match or be excluded as before.
  const Edit universal = [](DerNode& subject) {
    subject.At({1, 0, 1}) = DerNode::Primitive(0x1C, FromHex("00000047 0000006F 0000006F 00000064"));
  };
  // An RDN is a set, so the order in which its two attributes are encoded must not matter.
  const Edit swapped = [](DerNode& subject) { std::ranges::reverse(subject[1].children); };

  const struct {
    const char* what;
    const TestCert& issuer;
    const char* subject;
    bool valid;
    /// An excluded subtree also catches the names that have its attributes in another order.
    bool stricterThanThePeer = false;
    Edit edit = nullptr;
  } cases[] = {
      {"inside", good, "/C=RU/O=Good/CN=x", true},
      {"in another case", good, "/C=ru/O=GOOD/CN=x", true},
      {"an attribute inserted", good, "/C=RU/O=Evil/CN=x/O=Good", false},
      {"in reverse order", good, "/CN=x/O=Good/C=RU", false},
      {"an RDN with one more attribute", good, "/C=RU/O=Good+CN=x", false},
      {"an address last", good, "/C=RU/O=Good/CN=x/emailAddress=x@good.test", true},
      {"an address outside its subtree", good, "/C=RU/O=Good/CN=x/emailAddress=x@evil.test", false},
      {"an address first", good, "/emailAddress=x@good.test/C=RU/O=Good/CN=x", false},
      {"narrowed below", dept, "/C=RU/O=Good/OU=Dept/CN=x", true},
      {"outside the narrowed subtree", dept, "/C=RU/O=Good/OU=Other/CN=x", false},
      {"an attribute inserted below", dept, "/C=RU/O=Good/OU=Evil/OU=Dept/CN=x", false},
      {"narrowed in another order", reversed, "/C=RU/O=Good/OU=Dept/CN=x", false},
      {"excluded", excluding, "/C=RU/O=Good/OU=Bad/CN=x", false},
      {"excluded with more RDNs", excluding, "/C=RU/O=Good/OU=Bad/OU=Fine/CN=x", false},
      {"not excluded", excluding, "/C=RU/O=Good/OU=Fine/CN=x", true},
      {"excluded in reverse order", excluding, "/CN=x/OU=Bad/O=Good/C=RU", false, true},
      {"O as a UniversalString", good, "/C=RU/O=Good/CN=x", true, false, universal},
      {"excluded as a UniversalString", excluding, "/C=RU/O=Good/OU=Bad/CN=x", false, false, universal},
      {"a multi-valued RDN", twoValued, "/C=RU/O=Good+OU=S/CN=x", true},
      {"a multi-valued RDN in the other order", twoValued, "/C=RU/O=Good+OU=S/CN=x", true, false, swapped},
      {"a multi-valued RDN short of one", twoValued, "/C=RU/O=Good/CN=x", false},
  };
  for (const auto& [what, issuer, subject, valid, stricterThanThePeer, edit] : cases) {
    TestCert leaf = issuer.Issue({.subject = subject});
    if (edit) {
      DerNode edited = DerNode::Parse(leaf.der);
      edit(edited.At({0, 5}));
      leaf.der = SignedAgain(edited, issuer);
      // OpenSSL reads the file and not the bytes, so the file has to follow the edit.
      leaf.certFile = ScratchFile(OpenSsl({"x509 -inform DER -in", leaf.der}));
    }
    const ChainResult chain = ChainOf(leaf.der);
    EXPECT_EQ(chain.valid, valid) << what;
    EXPECT_EQ(chain.codes.front(), valid ? 0 : 16111) << what;
    // OpenSSL is expected to agree except in a row marked stricter. There valid is false and the
    // mark is true, so OpenSSL must accept the leaf.
    EXPECT_EQ(TryOpenSsl({"verify -CAfile", root_.certFile, "-untrusted", authorities, leaf.certFile}).ok(),
              valid != stricterThanThePeer)
        << what;
  }
}

// As a CA might issue it that puts the request's extensions after its own.
TEST_F(Chain, AnExtensionThatIsRepeatedCountsForNothing) {
  // The certificates below play the issuer of a leaf, though their basic constraints say that they
  // are no authorities.
  const TestCert ca = StoredCa(root_);
  const CertOptions endEntity{.extensions = "basicConstraints=critical,CA:false\n"};
  const TestCert user = ca.Issue(endEntity);
  TestCert repeated = ca.Issue(endEntity);
  DerNode edited = DerNode::Parse(repeated.der);
  DerNode& extensions = edited.At({0, 7, 0});
  DerNode authority = extensions.WithOid("2.5.29.19");
  // The last child of an extension is its value; these bytes are a sequence with the boolean TRUE,
  // which makes the copy say CA:TRUE.
  authority[-1].content = FromHex("30030101FF");
  // Appended, so the first copy says no and the second says yes. A reader that let the last one
  // win would take the certificate for an authority.
  extensions.Insert(extensions.children.size(), authority);
  repeated.der = SignedAgain(edited, ca);
  repeated.certFile = ScratchFile(OpenSsl({"x509 -inform DER -in", repeated.der}));

  // With the single extension the issuer gets 16103 as no authority; with the contradictory pair
  // it gets 16109, and neither copy is believed.
  for (const auto& [issuer, codes] :
       {std::pair(user, Codes{0, 16103, 0, 0}), std::pair(repeated, Codes{0, 16109, 0, 0})}) {
    InstallCert(L"CA", issuer.der);
    const TestCert leaf = issuer.Issue();
    EXPECT_EQ(ChainOf(leaf.der).codes, codes);
    EXPECT_FALSE(
        TryOpenSsl({"verify -CAfile", root_.certFile, "-untrusted", BundleFile({ca, issuer}), leaf.certFile})
            .ok());
  }
}

TEST_F(Chain, UserPolicySetIsLiteralUnlessItIsAnyPolicyAlone) {
  const TestCert ca = StoredCa(root_, {.extensions = kCaProfile + "certificatePolicies=2.5.29.32.0\n"});
  const Bytes withAny = ca.Issue({.extensions = "certificatePolicies=2.5.29.32.0\n"}).der;
  const Bytes withOne = ca.Issue({.extensions = "certificatePolicies=1.2.3\n"}).der;
  char any[] = "2.5.29.32.0";
  char other[] = "1.2.4";
  char* policySet[] = {any, other};
  // The count selects how much of the set is seen: 0 is an empty set, 1 is anyPolicy alone and 2
  // adds 1.2.4.
  const auto validFor = [&](ByteView cert, uint32_t count, bool explicitPolicy = true) {
    const CheckPolicyParam policy{policySet, count, false, explicitPolicy, false};
    return ChainOf(cert, {.policy = &policy}).valid;
  };
  EXPECT_TRUE(validFor(withOne, 1));
  // Beside another entry anyPolicy is no wildcard, and 1.2.3 is in the set neither as itself nor
  // through 1.2.4.
  EXPECT_FALSE(validFor(withOne, 2));
  // Here the wildcard is in the certificates, which assert anyPolicy at both levels below the
  // root.
  EXPECT_TRUE(validFor(withAny, 2));
  // An empty set admits no policy, which matters only while an explicit policy is required, as the
  // next check shows.
  EXPECT_FALSE(validFor(withAny, 0));
  EXPECT_TRUE(validFor(withAny, 0, /*explicitPolicy=*/false));
  // A path that consists of the root alone passes even with an empty set.
  EXPECT_TRUE(validFor(root_.der, 0));
}

TEST_F(Chain, EarlierSuccessOutlivesNeitherTrustNorItsProvider) {
  const Bytes user = root_.Issue().der;
  // The success comes first on purpose: a remembered result would show in the checks that follow.
  ASSERT_TRUE(ChainOf(user).valid);

  const wchar_t* const nobody[] = {L"No such provider"};
  SetTrustedCSP(nobody, 1);
  // Nothing checks the signatures then: they are not known to be broken, nor do they pass.
  EXPECT_EQ(ChainOf(user).codes, (Codes{10008, 10008}));
  // The setting outlasts a single call, so it is put back, and the next check proves that it was.
  SetTrustedCSP(nullptr, 0);
  ASSERT_TRUE(ChainOf(user).valid);

  SetLocalStoreFlag(1);  // empty stores
  // Without a root to be found the path is the leaf alone. EXPECT lets the test go on to restore
  // the stores even when this fails.
  EXPECT_EQ(ChainOf(user).codes, Codes{16006});
  SetLocalStoreFlag(0);
}

TEST_F(Chain, BadArgumentsFailAndLeaveTheOutputAlone) {
  CertificateChain* chain = nullptr;
  // Returns what the failed call left in the error record. The length is signed so that -1 can be
  // passed as it is.
  const auto errorsOf = [](const uint8_t* der, int length, const CheckPolicyParam* policy,
                           CertificateChain** out) {
    EXPECT_EQ(GetCertificateChain(der, length, {}, 0, policy, out), 0);
    return TakeErrors();
  };
  const uint8_t* der = root_.der.data();
  const int length = root_.der.size();
  char* nullEntry[] = {nullptr};
  // Two malformed sets: a count of one without an array, and an array whose one entry is null.
  const CheckPolicyParam noSet{nullptr, 1, false, false, false};
  const CheckPolicyParam noEntry{nullEntry, 1, false, false, false};
  for (const Codes& codes :
       {errorsOf(nullptr, length, nullptr, &chain), errorsOf(der, 0, nullptr, &chain),
        errorsOf(der, -1, nullptr, &chain), errorsOf(der, length, nullptr, nullptr),
        errorsOf(der, length, &noSet, &chain), errorsOf(der, length, &noEntry, &chain)}) {
    EXPECT_EQ(codes, (Codes{13023, 1006}));
  }
  // With the last byte missing the arguments are well formed but the certificate does not decode,
  // so other codes follow the 13023.
  EXPECT_EQ(errorsOf(der, length - 1, nullptr, &chain), (Codes{13023, 15001, 14001}));
  EXPECT_EQ(chain, nullptr);
  // Both a pointer to null and a null pointer must be accepted as nothing to free.
  FreeCertChain(&chain);
  FreeCertChain(nullptr);
}

TEST(NameByOid, NamesKnownAlgorithmsAndLeavesTheErrorRecordAlone) {
  // Fails on purpose, to put known codes into the error record. The lookups that follow, with an
  // unknown and a null identifier among them, must neither add to them nor clear them.
  ASSERT_EQ(GetCertificateChain(nullptr, 0, {}, 0, nullptr, nullptr), 0);
  EXPECT_NE(GetNameByOID("1.2.643.2.2.9"), nullptr);
  EXPECT_EQ(GetNameByOID("1.2.3.4"), nullptr);
  EXPECT_EQ(GetNameByOID(nullptr), nullptr);
  EXPECT_EQ(TakeErrors(), (Codes{13023, 1006}));
}

}  // namespace
