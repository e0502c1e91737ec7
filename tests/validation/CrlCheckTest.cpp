/*
 * Runs the CRL check, and the installation of CRLs from an address, against a local HTTP or LDAP
 * server and the CRL store. Tests of CrlChecking issue certificates under a root of their own,
 * place CRLs in the store or on the server, and read the reason, the CRLs used and the error codes
 * from a CrlCheck. Tests of CrlDownloads run once for each store back end and ask which download
 * may take the place of a stored CRL. Many steps depend on what earlier ones left in the store or
 * on the server, so their order within a test matters. Several cases put the same question to
 * OpenSSL, to show that the input itself is well formed.
 */
#include <map>
#include <optional>

#include "tests/support/Child.h"
#include "tests/support/LdapServer.h"
#include "tests/validation/Revocation.h"

namespace {

using Crls = std::vector<Bytes>;

// GoogleTest builds a new fixture for each test, so each one gets a root, and with it an issuer
// key, and a server of its own. Tests that need a particular root make a second one and leave this
// one idle.
class CrlChecking : public testing::Test {
 protected:
  // `lines` is appended to kUserProfile as OpenSSL extension configuration, so whatever is passed
  // has to be complete lines that end in a newline. An empty string adds nothing and leaves the
  // certificate without a pointer to a CRL.
  TestCert UserWith(const std::string& lines) const {
    return root.Issue({.extensions = kUserProfile + lines});
  }

  const TestCert root = TrustedRoot();
  HttpServer server;
};

// The first address answers nothing, so the check has to go on to the second. The CRL is served as
// PEM, yet `check.crls` has to hold the DER that was issued, which shows that the download is
// decoded before it is kept.
TEST_F(CrlChecking, DownloadsOnceAndThenDecidesFromTheStore) {
  const std::string points =
      "crlDistributionPoints=URI:" + server.Url("/missing") + ",URI:" + server.Url("/crl") + "\n";
  const TestCert good = UserWith(points);
  const TestCert revoked = UserWith(points);
  const TestCert held = UserWith(points);
  const Bytes crl = root.Crl({.revoked = {{revoked.serial}, {held.serial, "certificateHold"}}});
  // This CRL ended an hour ago. With it in the store the check can't settle for what is already
  // there and has to download.
  InstallCrl(root.Crl({.thisUpdate = -2h, .nextUpdate = -1h}));
  server.Serve("/crl", OpenSsl({"crl -inform DER -in", crl}));

  const CrlCheck check(good);
  EXPECT_EQ(check.reason, kGood);
  EXPECT_EQ(check.crls, Crls{crl});
  EXPECT_EQ(check.isSelfRoot, 0);
  EXPECT_EQ(check.errors, Codes{});

  // From here on no address answers, so the two revoked certificates can be recognised only by the
  // CRL that the first check left in the store. The entry given with a serial alone is expected to
  // read as kKeyCompromise.
  server.Stop();
  EXPECT_EQ(CrlCheck(revoked).reason, kKeyCompromise);
  EXPECT_EQ(CrlCheck(held).reason, kOnHold);
  EXPECT_EQ(CrlCheck(root).reason, kGood);
  EXPECT_EQ(CrlCheck(root).isSelfRoot, 1);
}

// With caching inhibited, the check still has to use the CRL it fetched, and the store has to be
// empty afterwards. Deciding must therefore not depend on reading the CRL back from the store.
TEST_F(CrlChecking, FetchesOverLdapAlsoWhenItMayNotStore) {
  LdapServer ldap;
  const std::string url = ldap.PublishCrl("root", root.Crl({.revoked = {{"77"}}}));
  // The first four characters of the URL are replaced with capitals, so the scheme has to be
  // recognised whatever its case. The serial is fixed because the CRL that lists it is published
  // before the certificate exists.
  const TestCert user = root.Issue({.extensions = CrlAt("LDAP" + url.substr(4)), .serial = "77"});
  InhibitCachingCRL(true);
  EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  // The setting outlives the call that makes it, so it is taken back before the test ends;
  // otherwise later tests in the same process would store nothing.
  InhibitCachingCRL(false);
  EXPECT_EQ(StoredCrls(), Crls{});
}

// The base puts `released` on hold and names a delta through freshestCRL. While that delta can't
// be had, the base alone decides nothing, not even for a certificate that it lists.
TEST_F(CrlChecking, ADeltaOverridesItsBaseAndCannotBeDoneWithout) {
  const TestCert released = UserWith("");
  const TestCert revoked = UserWith("");
  const Bytes base = root.Crl({.revoked = {{released.serial, "certificateHold"}},
                               .extensions = "freshestCRL=URI:" + server.Url("/delta") + "\n"});
  InstallCrl(base);
  EXPECT_EQ(CrlCheck(released).reason, kUndecided);

  // The delta lifts the hold with removeFromCRL and adds `revoked`, which the base doesn't know.
  // Each certificate thus gets an answer that the base alone would get wrong.
  const Bytes delta = root.Crl({.revoked = {{released.serial, "removeFromCRL"}, {revoked.serial}},
                                .number = 2,
                                .extensions = DeltaOn(1)});
  server.Serve("/delta", delta);
  const CrlCheck check(released);
  EXPECT_EQ(check.reason, kGood);
  EXPECT_EQ(check.crls, (Crls{base, delta}));
  // With the server gone, `revoked` can be found only in the delta, so this passes only if the
  // first check stored the delta as well.
  server.Stop();
  EXPECT_EQ(CrlCheck(revoked).reason, kKeyCompromise);
}

// No distribution point sets the bit `unused`, so CRLs for some reasons only complete each other once they
// cover every other reason.
TEST_F(CrlChecking, CrlsForSomeReasonsDecideTogether) {
  const std::string whole = server.Url("/whole");
  const std::string partial = server.Url("/partial");
  const TestCert good = UserWith(CrlAt(whole));
  const TestCert compromised = UserWith(CrlAt(whole));
  const TestCert held = UserWith(CrlAt(whole));
  const TestCert uncovered = UserWith(CrlAt(partial));
  std::map<std::string, Bytes> bundles;
  // Puts one CRL, limited to `url` and `reasons`, into the store and also appends it as PEM to the
  // bundle of that URL. OpenSSL reads the bundle later, so both sides judge the same CRLs. Each
  // URL gets two CRLs from one issuer, and the second must not push the first out of the store.
  const auto install = [&](const std::string& url, const std::string& reasons,
                           std::vector<Revocation> revoked) {
    const Bytes crl = root.Crl({.revoked = std::move(revoked),
                                .extensions = "authorityKeyIdentifier=keyid\n" +
                                              Scope("fullname=URI:" + url + "\nonlysomereasons=" + reasons)});
    InstallCrl(crl);
    Append(bundles[url], OpenSsl({"crl -inform DER -in", crl}));
    return crl;
  };
  // Besides `unused` there are eight reasons. The first half names four and the second three;
  // AACompromise is the eighth. For `whole` it is added, which makes 4 + 4 = 8 and a decision
  // possible. For `partial` it is left out, so 4 + 3 = 7 and the status stays open although
  // neither CRL lists the certificate.
  const std::string firstHalf = "keyCompromise,CACompromise,affiliationChanged,superseded";
  const std::string secondHalf = "cessationOfOperation,certificateHold,privilegeWithdrawn";
  const Bytes first = install(whole, firstHalf, {{compromised.serial}});
  const Bytes second = install(whole, secondHalf + ",AACompromise", {{held.serial, "certificateHold"}});
  install(partial, firstHalf, {});
  install(partial, secondHalf, {});

  const struct {
    const char* name;
    // The references point at locals declared above, which outlive the table. Rows must not be
    // given temporaries here.
    const TestCert& cert;
    const std::string& url;
    int32_t reason;
    const char* openSslSays;
  } cases[] = {
      {"good", good, whole, kGood, ": OK"},
      {"revoked on the first", compromised, whole, kKeyCompromise, "certificate revoked"},
      {"revoked on the second", held, whole, kOnHold, "certificate revoked"},
      {"a reason missing", uncovered, partial, kUndecided, "unable to get certificate CRL"},
  };
  for (const auto& [name, cert, url, reason, openSslSays] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CrlCheck(cert).reason, reason);
    // Without -extended_crl OpenSSL passes over CRLs that are limited to some reasons, and no row
    // could come out as OK.
    const ProcessResult peer = TryOpenSsl(
        {"verify -crl_check -extended_crl -CAfile", root.certFile, "-CRLfile", bundles[url], cert.certFile});
    EXPECT_TRUE(peer.Says(openSslSays)) << peer;
  }
  // A good status needs both halves, so both CRLs have to be reported. Their order is left open.
  EXPECT_THAT(CrlCheck(good).crls, testing::UnorderedElementsAre(first, second));
}

// The server offers a CRL that is an hour old and lists nobody, while the store holds a newer one
// that revokes the user. The newer one names a delta that can't be fetched, so it can't decide
// alone. The check must then stay undecided instead of falling back on the older list, which would
// make the user good.
TEST_F(CrlChecking, AReplayedCrlNeitherDecidesNorEvictsANewerOne) {
  const TestCert user =
      UserWith(CrlAt(server.Serve("/crl", root.Crl({.thisUpdate = -1h, .extensions = ""}))));
  const Bytes newer =
      root.Crl({.revoked = {{user.serial}}, .extensions = "freshestCRL=URI:" + server.Url("/none") + "\n"});
  InstallCrl(newer);
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  // The older CRL was offered during the check, so this shows that it was neither added nor put in
  // the place of the newer one.
  EXPECT_EQ(StoredCrls(), Crls{newer});
}

// The numbers are alike in their first 19 octets and differ in the last, so a comparison that
// keeps only the leading octets, or fits them into a machine integer, can't tell them apart.
TEST_F(CrlChecking, NumbersOfTwentyOctetsAreCompared) {
  const TestCert user = UserWith("");
  // Gives a DER INTEGER in hex: tag 02, length 14 (20 octets), then 38 digits for 19 octets of 11,
  // and `last` as the twentieth. `last` therefore has to be exactly two digits, or the length
  // would no longer fit.
  const auto number = [](const std::string& last) { return "0214" + std::string(38, '1') + last; };
  const auto install = [&](const std::string& last, const CrlOptions& options) {
    DerNode crl = DerNode::Parse(root.Crl(options));
    // The value is the last child of an extension whether or not a critical flag stands before it,
    // hence the index -1. Writing the long CRL number there breaks the signature, so the CRL is
    // signed again before it is installed.
    crl.WithOid("2.5.29.20")[-1].content = FromHex(number(last));
    InstallCrl(SignedAgain(crl, root));
  };
  // The base ends in 05. The first delta ends in 07 and needs a base of at least 06, so it can't
  // be applied and the status stays open. The second ends in 06 and builds on 05, which the base
  // meets, so its entry counts. No delta is served at /none; both have to come from the store.
  install("05", {.extensions = "freshestCRL=URI:" + server.Url("/none") + "\n"});
  install("07", {.extensions = "2.5.29.27=critical,DER:" + number("06") + "\n"});
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  install("06", {.revoked = {{user.serial}}, .extensions = "2.5.29.27=critical,DER:" + number("05") + "\n"});
  EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
}

TEST_F(CrlChecking, TheSignatureCoversTheBytesAsTheyCame) {
  DerNode crl = DerNode::Parse(root.Crl());
  // Gives the algorithm inside the signed part an indefinite length. The meaning stays the same
  // but the bytes change, so the signature made over the DER no longer fits.
  crl[0][1].SetIndefinite(true, 0);
  const TestCert user = UserWith(CrlAt(server.Serve("/crl", crl.Encode())));
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  // Now the signature is made over the BER form. A check that turned the CRL back into DER before
  // hashing would accept the first CRL and refuse this one, the reverse of what is expected.
  server.Serve("/crl", SignedAgain(crl, root));
  EXPECT_EQ(CrlCheck(user).reason, kGood);
}

// DSA is checked only with SHA-1 and a q of 160 bits. OpenSSL checks the CRL in SHA-256; here it is not
// checked, which the reasons say, and it decides nothing. The same CRL in SHA-1 decides.
TEST_F(CrlChecking, ACrlInAnAlgorithmThatIsNotCheckedSaysSoAndDecidesNothing) {
  // The root's certificate and the user's are signed with SHA-1, so the digest of the CRL is the
  // one thing that stands in the way. The user's own key is RSA and plays no part in checking the
  // CRL.
  const TestCert dsaRoot = TrustedRoot({.key = KeyKind::Dsa, .digest = "sha1"});
  const std::string url = server.Serve("/crl", dsaRoot.Crl({.digest = "sha256"}));
  const TestCert user =
      dsaRoot.Issue({.key = KeyKind::Rsa, .extensions = kUserProfile + CrlAt(url), .digest = "sha1"});
  const std::string crlFile =
      ScratchFile(OpenSsl({"crl -inform DER -in", dsaRoot.Crl({.digest = "sha256"})}));
  const ProcessResult peer =
      TryOpenSsl({"verify -crl_check -CAfile", dsaRoot.certFile, "-CRLfile", crlFile, user.certFile});
  // OpenSSL's success shows that the SHA-256 CRL is properly signed and covers the user. The
  // undecided status below therefore comes from the algorithm and not from a broken CRL.
  EXPECT_TRUE(peer.ok()) << peer;

  const CrlCheck check(user);
  EXPECT_EQ(check.reason, kUndecided);
  // The codes run from the outside in: 7021 heads the list of each failed check in these tests,
  // and the ones after it tell the cause.
  EXPECT_EQ(check.errors, (Codes{7021, 10008, 2000}));
  server.Serve("/crl", dsaRoot.Crl({.number = 2, .digest = "sha1"}));
  EXPECT_EQ(CrlCheck(user).reason, kGood);
}

// A certificate for which no CRL can be found gives 7021 with no further cause. Bytes that aren't
// a certificate add the codes of the parser.
TEST_F(CrlChecking, FailuresHaveTheirCodes) {
  EXPECT_EQ(CrlCheck(UserWith("")).errors, Codes{7021});
  EXPECT_EQ(CrlCheck(TestCert{.der = SampleBytes(40)}).errors, (Codes{7021, 15001, 14001}));
  // The same root comes out as kGood in the first test, so what is refused here is the null
  // pointers and not the certificate.
  EXPECT_EQ(CheckCertRevokeByCRL(root.der.data(), root.der.size(), nullptr, nullptr, nullptr), kUndecided);
  EXPECT_EQ(TakeErrors(), (Codes{7021, 1006}));
}

// Addresses are given to the installer directly, without a certificate that names them.
TEST_F(CrlChecking, InstallsFromAnAddress) {
  // Checks with each call that the result is 1 exactly when no error was recorded, so the cases
  // below need to compare only the codes.
  const auto errorsOf = [](const std::string& url) {
    const int result = GetAndInstallCRLByAddress(Wide(url).c_str());
    const Codes errors = TakeErrors();
    EXPECT_EQ(result == 1, errors.empty());
    return errors;
  };
  const Bytes crl = root.Crl();
  const std::string url = server.Serve("/crl", crl);
  EXPECT_EQ(errorsOf(server.Url("/missing")), Codes{7002});
  EXPECT_EQ(errorsOf(server.Serve("/cert", root.der)), (Codes{7002, 14001}));
  // While caching is inhibited, even a valid CRL is refused with 7011, since storing is all that
  // this call is for. The same address works once the setting is taken back.
  InhibitCachingCRL(true);
  EXPECT_EQ(errorsOf(url), Codes{7011});
  InhibitCachingCRL(false);
  EXPECT_EQ(errorsOf(url), Codes{});
  // The store holds this one CRL, so neither the certificate served in place of a CRL nor the
  // inhibited attempt left anything behind.
  EXPECT_EQ(StoredCrls(), Crls{crl});
  EXPECT_EQ(GetAndInstallCRLByAddress(nullptr), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
}

class CrlDownloads : public OnBothStores {
 protected:
  // Compares whole encodings, so a CRL that was renumbered or signed again counts as a different
  // one, even from the same issuer.
  static bool IsStored(const Bytes& crl) {
    const Crls stored = StoredCrls();
    return std::ranges::find(stored, crl) != stored.end();
  }

  HttpServer server;
};

/// A root and another key in its name.
struct Namesakes {
  // Only `root` is made a trusted one. `impostor` merely shares its subject, so nothing but the
  // key tells the two issuers apart.
  explicit Namesakes(const std::string& name)
      : root(TrustedRoot({.subject = name})), impostor(TestCert::Root({.subject = name})) {}

  // Tests unpack this struct as `[root, impostor]`, which goes by the order of declaration.
  // Swapping the two members would silently swap their roles.
  TestCert root;
  TestCert impostor;
};

// A back end that replaces a CRL by issuer must first be sure who signed the new one. Where the
// store would keep both side by side, a CRL from the wrong key can be added but does no harm to
// the genuine one, so the call may succeed.
TEST_P(CrlDownloads, OnlyTheIssuerReplacesAStoredCrl) {
  struct Case {
    const char* name;
    std::string extensions;
    bool replaces;  // whether the back end would put the download in the stored CRL's place
  };
  const bool inDirectory = GetParam() == StoreBackEnd::Directory;
  const Case cases[] = {
      {"WithTheIssuersKeyIdentifier", "authorityKeyIdentifier=keyid\n", true},
      // The directory store keeps CRLs that name no key side by side.
      {"NamingNoKey", "", !inDirectory},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row has an issuer name of its own, so the CRLs of the first row don't get in the way of
    // the second.
    const auto [root, impostor] = Namesakes(std::string("/O=Downloads/CN=") + row.name);
    const Bytes genuine = root.Crl({.extensions = row.extensions});
    InstallCrl(genuine);
    // The forged CRL has the higher number and keeps the extensions of the real issuer, including
    // its key identifier in the first row. Only the signature by the other key gives it away.
    DerNode edited =
        DerNode::Parse(root.Crl({.revoked = {{"01"}}, .number = 2, .extensions = row.extensions}));
    const Bytes forged = SignedAgain(edited, impostor);

    // For a row that replaces, the download fails with 7002 and stays out. In the directory store,
    // the CRL that names no key is accepted and stands next to the genuine one.
    EXPECT_EQ(GetAndInstallCRLByAddress(Wide(server.Serve("/forged", forged)).c_str()), row.replaces ? 0 : 1);
    EXPECT_EQ(TakeErrors(), row.replaces ? Codes{7002} : Codes{});
    EXPECT_TRUE(IsStored(genuine));
    EXPECT_EQ(IsStored(forged), !row.replaces);

    // The real issuer's next CRL is accepted in both rows. This shows that the refusal above
    // wasn't a general one, and that `replaces` describes the back end correctly: the genuine CRL
    // goes exactly where replacement takes place.
    const Bytes newer = root.Crl({.number = 3, .extensions = row.extensions});
    EXPECT_EQ(GetAndInstallCRLByAddress(Wide(server.Serve("/newer", newer)).c_str()), 1);
    EXPECT_TRUE(IsStored(newer));
    EXPECT_EQ(IsStored(genuine), !row.replaces);
  }
}

/// `crl` with the thisUpdate of `dated` and another number, signed again by `issuer`.
Bytes Renumbered(const Bytes& crl, uint8_t number, const Bytes& dated, const TestCert& issuer) {
  // Copying thisUpdate makes the two CRLs equally old to the second, which two separate calls that
  // count from the current time couldn't promise. The issuer has to sign last, after both edits.
  DerNode edited = DerNode::Parse(crl);
  edited[0][3] = DerNode::Parse(dated)[0][3];
  // One content octet is enough only for numbers below 0x80, since from there on a DER INTEGER of
  // a single octet is negative. The CRL must already have a number extension to be found by its
  // OID.
  edited.WithOid("2.5.29.20")[-1].content = {0x02, 0x01, number};
  return SignedAgain(edited, issuer);
}

// Serving the issuer's own older CRL again must not make a revoked certificate valid.
TEST_P(CrlDownloads, OnlyANewerCrlReplacesAStoredOne) {
  const TestCert root = TrustedRoot({.subject = "/O=Downloads/CN=Rollback"});
  const TestCert user = root.Issue();
  // The stored CRL revokes the user and has number 5. `clean` has the same number and lists
  // nobody, so accepting anything made from it would make the user good again.
  const Bytes stored = root.Crl({.revoked = {{user.serial}}, .number = 5, .thisUpdate = -1h});
  const Bytes clean = root.Crl({.number = 5});
  const auto download = [&](const Bytes& crl) {
    const int result = GetAndInstallCRLByAddress(Wide(server.Serve("/crl", crl)).c_str());
    return std::pair(result, TakeErrors());
  };
  InstallCrl(stored);

  // Age is compared first and the number only breaks a tie. Number 9 loses because it is an hour
  // older than the stored CRL; with equal dates 4 loses to 5, and another 5 isn't newer either.
  const std::pair<const char*, Bytes> refused[] = {
      {"an older one with a larger number", root.Crl({.number = 9, .thisUpdate = -2h})},
      {"one as old with a smaller number", Renumbered(clean, 4, stored, root)},
      {"one as old with the same number", Renumbered(clean, 5, stored, root)},
  };
  for (const auto& [name, crl] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(download(crl), std::pair(0, Codes{7045}));
    EXPECT_EQ(StoredCrls(), Crls{stored});
    EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  }
  // One of these is older than the stored CRL and the other is half an hour newer. Both give 7010,
  // so expiry is what gets reported, even where the age alone would have led to 7045.
  for (const std::chrono::seconds thisUpdate : {std::chrono::seconds(-2h), std::chrono::seconds(-30min)}) {
    SCOPED_TRACE("an expired one");
    EXPECT_EQ(download(root.Crl({.number = 9, .thisUpdate = thisUpdate, .nextUpdate = -1min})),
              std::pair(0, Codes{7010}));
    EXPECT_EQ(StoredCrls(), Crls{stored});
    EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  }
  // Downloading the very CRL that is stored succeeds, although a different one with the same date
  // and number was refused above. The store still holds it once.
  EXPECT_EQ(download(stored), std::pair(1, Codes{}));
  EXPECT_EQ(StoredCrls(), Crls{stored});

  // With equal dates 6 beats 5. The second CRL is then compared with that one and wins by its
  // later date, although its number 2 is smaller. Both still list the user, so the status must not
  // change.
  const std::pair<const char*, Bytes> newer[] = {
      {"one as old with a larger number", Renumbered(stored, 6, stored, root)},
      {"a later one with a smaller number", root.Crl({.revoked = {{user.serial}}, .number = 2})},
  };
  for (const auto& [name, crl] : newer) {
    SCOPED_TRACE(name);
    EXPECT_EQ(download(crl), std::pair(1, Codes{}));
    EXPECT_EQ(StoredCrls(), Crls{crl});
    EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  }
}

// The process cache of "CA" does not see what another process installed.
TEST_P(CrlDownloads, ACrlThatAnotherProcessInstalledIsNotRolledBack) {
  const TestCert root = TrustedRoot({.subject = "/O=Downloads/CN=Elsewhere"});
  const TestCert user = root.Issue();
  const Bytes first = root.Crl({.thisUpdate = -3h});
  const Bytes second = root.Crl({.thisUpdate = -2h});
  const Bytes third = root.Crl({.revoked = {{user.serial}}, .thisUpdate = -1h});
  InstallCrl(first);
  // The check makes this process use `first`, so that whatever it caches dates from before the
  // child runs.
  EXPECT_EQ(CrlCheck(user).reason, kGood);
  EXPECT_TRUE(Child([&] {
                InstallCrl(third);
                return true;
              }).Succeeds());
  // `second` is newer than `first` but older than `third`. Measured against what this process last
  // saw it would be accepted, so the refusal shows that the store itself was consulted.
  EXPECT_EQ(GetAndInstallCRLByAddress(Wide(server.Serve("/crl", second)).c_str()), 0);
  EXPECT_EQ(TakeErrors(), Codes{7045});
  EXPECT_EQ(StoredCrls(), Crls{third});
}

// Nor does a download from a distribution point, made when this process caches no current CRL.
TEST_P(CrlDownloads, ADownloadFromTheDistributionPointRollsBackNoCrlThatAnotherProcessInstalled) {
  const TestCert root = TrustedRoot({.subject = "/O=Downloads/CN=Point"});
  // This CRL is still current and lists nobody. If the check took it, the user would be good.
  const Bytes older = root.Crl({.thisUpdate = -2h});
  const TestCert user = root.Issue({.extensions = kUserProfile + CrlAt(server.Serve("/crl", older))});
  const Bytes expired = root.Crl({.thisUpdate = -4h, .nextUpdate = -3h});
  const Bytes revoking = root.Crl({.revoked = {{user.serial}}, .thisUpdate = -1h});
  InstallCrl(expired);
  // Reading the store here lets this process see the expired CRL before the child installs the
  // revoking one.
  EXPECT_EQ(StoredCrls(), Crls{expired});
  EXPECT_TRUE(Child([&] {
                InstallCrl(revoking);
                return true;
              }).Succeeds());
  // The check has no current CRL of its own to go by and turns to the distribution point, which
  // offers the older list. The CRL from the other process, an hour newer, has to win both the
  // decision and the place in the store.
  EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  EXPECT_EQ(StoredCrls(), Crls{revoking});
}

// A successor that has expired still tells that its predecessors are out of date: an older CRL served again
// clears nothing that the successor revoked, and without a newer one the status cannot be decided. Nor does
// the older one take the successor's place in the store.
TEST_P(CrlDownloads, AnOlderCrlNeverDecidesInPlaceOfANewerOneThatHasExpired) {
  constexpr std::chrono::seconds kDay = 24h;
  // The serial is fixed in advance, since the CRLs are described before any certificate is issued.
  // The revocation three days ago lies before the thisUpdate of the CRL that lists it.
  const Revocation listed{.serial = "4242", .at = -3 * kDay};
  // Judged by its own dates the older CRL is valid for another 20 days. Only the knowledge of
  // number 2, issued eight days after it, shows that it is out of date.
  const CrlOptions older{.number = 1, .thisUpdate = -10 * kDay, .nextUpdate = 20 * kDay};
  const CrlOptions expired{.revoked = {listed}, .number = 2, .thisUpdate = -2 * kDay, .nextUpdate = -kDay};
  const struct {
    const char* name;
    std::optional<CrlOptions> stored;
    /// At an address that is tried first: the first of the point's, or at a point of its own before it.
    std::optional<CrlOptions> servedFirst;
    CrlOptions served;
    int32_t reason;
    Codes errors;
    // Tells whether the served CRL ends up in the store in the place of the stored one. This is
    // true only for number 3, which is both newer and current.
    bool replaced;
  } cases[] = {
      {"an older one served", expired, {}, older, kUndecided, {7021, 7046}, false},
      {"the newer one served first", {}, expired, older, kUndecided, {7021, 7046}, false},
      {"the stored one current",
       CrlOptions{.revoked = {listed}, .number = 2, .thisUpdate = -2 * kDay, .nextUpdate = kDay},
       {},
       older,
       kKeyCompromise,
       {},
       false},
      {"a newer one served", expired, {}, {.number = 3, .thisUpdate = -1h}, kGood, {}, true},
  };
  int row = 0;
  for (const auto& [name, storedOptions, firstOptions, servedOptions, reason, errors, replaced] : cases) {
    for (const bool onePoint : {true, false}) {
      // With a single address there is nothing to divide between two points, so such rows run
      // once.
      if (!firstOptions && !onePoint) continue;
      SCOPED_TRACE(std::string(name) + (onePoint ? " at one point" : " at two points"));
      // Each round gets a root of its own, so CRLs from earlier rounds were signed by another key.
      // It has to be valid from long ago, because the oldest CRL is dated ten days back.
      const TestCert root = TrustedRoot({.notBefore = -100 * kDay});
      const Bytes stored = storedOptions ? root.Crl(*storedOptions) : Bytes();
      if (storedOptions) InstallCrl(stored);
      const Bytes first = firstOptions ? root.Crl(*firstOptions) : Bytes();
      const Bytes served = root.Crl(servedOptions);
      // The counter gives each round its own paths, so an address never returns what an earlier
      // round served there.
      const std::string path = "/" + std::to_string(++row);
      std::string urls = "URI:" + server.Serve(path + "b", served);
      if (firstOptions) urls = "URI:" + server.Serve(path + "a", first) + "," + urls;
      // The first form makes one distribution point with one or two names, the second makes a
      // point of each address. `[point]` opens a new configuration section, so this text has to
      // come last among the extensions.
      const std::string points = onePoint ? "crlDistributionPoints=point\n[point]\nfullname=" + urls + "\n"
                                          : "crlDistributionPoints=" + urls + "\n";
      const CrlCheck check(root.Issue({.extensions = kUserProfile + points, .serial = listed.serial}));
      EXPECT_EQ(check.reason, reason);
      EXPECT_EQ(check.errors, errors);
      if (storedOptions) {
        EXPECT_EQ(IsStored(stored), !replaced);
      }
      if (firstOptions) {
        // The expired CRL counts as evidence during the check but must not be stored itself.
        EXPECT_FALSE(IsStored(first));
      }
      EXPECT_EQ(IsStored(served), replaced);
    }
  }
}

TEST_P(CrlDownloads, AForgedCrlAtTheDistributionPointStaysOutOfTheStore) {
  const auto [root, impostor] = Namesakes("/O=Downloads/CN=Root");
  // The expired CRL sends the check to the distribution point, where a current CRL with the
  // issuer's name waits, signed by the other key. It must neither make the user good nor push out
  // the genuine one, even though that has run out.
  const Bytes expired = root.Crl({.thisUpdate = -2h, .nextUpdate = -1h});
  InstallCrl(expired);
  const Bytes forged = SignedAgain(DerNode::Parse(root.Crl()), impostor);
  const TestCert user = root.Issue({.extensions = kUserProfile + CrlAt(server.Serve("/crl", forged))});
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  EXPECT_EQ(StoredCrls(), Crls{expired});
}

INSTANTIATE_ON_BOTH_STORES(CrlDownloads);

}  // namespace
