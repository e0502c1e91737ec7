#include "tests/support/LdapServer.h"
#include "tests/validation/Revocation.h"

namespace {

using Crls = std::vector<Bytes>;

class CrlChecking : public testing::Test {
 protected:
  TestCert UserWith(const std::string& lines) const {
    return root.Issue({.extensions = kUserProfile + lines});
  }

  const TestCert root = TrustedRoot();
  HttpServer server;
};

TEST_F(CrlChecking, DownloadsOnceAndThenDecidesFromTheStore) {
  const std::string points =
      "crlDistributionPoints=URI:" + server.Url("/missing") + ",URI:" + server.Url("/crl") + "\n";
  const TestCert good = UserWith(points);
  const TestCert revoked = UserWith(points);
  const TestCert held = UserWith(points);
  const Bytes crl = root.Crl({.revoked = {{revoked.serial}, {held.serial, "certificateHold"}}});
  InstallCrl(root.Crl({.thisUpdate = -2h, .nextUpdate = -1h}));
  server.Serve("/crl", OpenSsl({"crl -inform DER -in", crl}));

  const CrlCheck check(good);
  EXPECT_EQ(check.reason, kGood);
  EXPECT_EQ(check.crls, Crls{crl});
  EXPECT_EQ(check.isSelfRoot, 0);
  EXPECT_EQ(check.errors, Codes{});

  server.Stop();
  EXPECT_EQ(CrlCheck(revoked).reason, kKeyCompromise);
  EXPECT_EQ(CrlCheck(held).reason, kOnHold);
  EXPECT_EQ(CrlCheck(root).reason, kGood);
  EXPECT_EQ(CrlCheck(root).isSelfRoot, 1);
}

TEST_F(CrlChecking, FetchesOverLdapAlsoWhenItMayNotStore) {
  LdapServer ldap;
  const std::string url = ldap.PublishCrl("root", root.Crl({.revoked = {{"77"}}}));
  const TestCert user = root.Issue({.extensions = CrlAt("LDAP" + url.substr(4)), .serial = "77"});
  InhibitCachingCRL(true);
  EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
  InhibitCachingCRL(false);
  EXPECT_EQ(StoredCrls(), Crls{});
}

TEST_F(CrlChecking, ADeltaOverridesItsBaseAndCannotBeDoneWithout) {
  const TestCert released = UserWith("");
  const TestCert revoked = UserWith("");
  const Bytes base = root.Crl({.revoked = {{released.serial, "certificateHold"}},
                               .extensions = "freshestCRL=URI:" + server.Url("/delta") + "\n"});
  InstallCrl(base);
  EXPECT_EQ(CrlCheck(released).reason, kUndecided);

  const Bytes delta = root.Crl({.revoked = {{released.serial, "removeFromCRL"}, {revoked.serial}},
                                .number = 2,
                                .extensions = DeltaOn(1)});
  server.Serve("/delta", delta);
  const CrlCheck check(released);
  EXPECT_EQ(check.reason, kGood);
  EXPECT_EQ(check.crls, (Crls{base, delta}));
  server.Stop();
  EXPECT_EQ(CrlCheck(revoked).reason, kKeyCompromise);
}

TEST_F(CrlChecking, AReplayedCrlNeitherDecidesNorEvictsANewerOne) {
  const TestCert user =
      UserWith(CrlAt(server.Serve("/crl", root.Crl({.thisUpdate = -1h, .extensions = ""}))));
  const Bytes newer =
      root.Crl({.revoked = {{user.serial}}, .extensions = "freshestCRL=URI:" + server.Url("/none") + "\n"});
  InstallCrl(newer);
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  EXPECT_EQ(StoredCrls(), Crls{newer});
}

TEST_F(CrlChecking, NumbersOfTwentyOctetsAreCompared) {
  const TestCert user = UserWith("");
  const auto number = [](const std::string& last) { return "0214" + std::string(38, '1') + last; };
  const auto install = [&](const std::string& last, const CrlOptions& options) {
    DerNode crl = DerNode::Parse(root.Crl(options));
    crl.WithOid("2.5.29.20")[-1].content = FromHex(number(last));
    InstallCrl(SignedAgain(crl, root));
  };
  install("05", {.extensions = "freshestCRL=URI:" + server.Url("/none") + "\n"});
  install("07", {.extensions = "2.5.29.27=critical,DER:" + number("06") + "\n"});
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  install("06", {.revoked = {{user.serial}}, .extensions = "2.5.29.27=critical,DER:" + number("05") + "\n"});
  EXPECT_EQ(CrlCheck(user).reason, kKeyCompromise);
}

TEST_F(CrlChecking, TheSignatureCoversTheBytesAsTheyCame) {
  DerNode crl = DerNode::Parse(root.Crl());
  crl[0][1].SetIndefinite(true, 0);
  const TestCert user = UserWith(CrlAt(server.Serve("/crl", crl.Encode())));
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  server.Serve("/crl", SignedAgain(crl, root));
  EXPECT_EQ(CrlCheck(user).reason, kGood);
}

TEST_F(CrlChecking, FailuresHaveTheirCodes) {
  EXPECT_EQ(CrlCheck(UserWith("")).errors, Codes{7021});
  EXPECT_EQ(CrlCheck(TestCert{.der = SampleBytes(40)}).errors, (Codes{7021, 15001, 14001}));
  EXPECT_EQ(CheckCertRevokeByCRL(root.der.data(), root.der.size(), nullptr, nullptr, nullptr), kUndecided);
  EXPECT_EQ(TakeErrors(), (Codes{7021, 1006}));
}

TEST_F(CrlChecking, InstallsFromAnAddress) {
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
  InhibitCachingCRL(true);
  EXPECT_EQ(errorsOf(url), Codes{7011});
  InhibitCachingCRL(false);
  EXPECT_EQ(errorsOf(url), Codes{});
  EXPECT_EQ(StoredCrls(), Crls{crl});
  EXPECT_EQ(GetAndInstallCRLByAddress(nullptr), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
}

class CrlDownloads : public OnBothStores {
 protected:
  static bool IsStored(const Bytes& crl) {
    const Crls stored = StoredCrls();
    return std::ranges::find(stored, crl) != stored.end();
  }

  HttpServer server;
};

/// A root and another key in its name.
struct Namesakes {
  explicit Namesakes(const std::string& name)
      : root(TrustedRoot({.subject = name})), impostor(TestCert::Root({.subject = name})) {}

  TestCert root;
  TestCert impostor;
};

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
    const auto [root, impostor] = Namesakes(std::string("/O=Downloads/CN=") + row.name);
    const Bytes genuine = root.Crl({.extensions = row.extensions});
    InstallCrl(genuine);
    DerNode edited =
        DerNode::Parse(root.Crl({.revoked = {{"01"}}, .number = 2, .extensions = row.extensions}));
    const Bytes forged = SignedAgain(edited, impostor);

    EXPECT_EQ(GetAndInstallCRLByAddress(Wide(server.Serve("/forged", forged)).c_str()), row.replaces ? 0 : 1);
    EXPECT_EQ(TakeErrors(), row.replaces ? Codes{7002} : Codes{});
    EXPECT_TRUE(IsStored(genuine));
    EXPECT_EQ(IsStored(forged), !row.replaces);

    const Bytes newer = root.Crl({.number = 3, .extensions = row.extensions});
    EXPECT_EQ(GetAndInstallCRLByAddress(Wide(server.Serve("/newer", newer)).c_str()), 1);
    EXPECT_TRUE(IsStored(newer));
    EXPECT_EQ(IsStored(genuine), !row.replaces);
  }
}

TEST_P(CrlDownloads, AForgedCrlAtTheDistributionPointStaysOutOfTheStore) {
  const auto [root, impostor] = Namesakes("/O=Downloads/CN=Root");
  const Bytes expired = root.Crl({.thisUpdate = -2h, .nextUpdate = -1h});
  InstallCrl(expired);
  const Bytes forged = SignedAgain(DerNode::Parse(root.Crl()), impostor);
  const TestCert user = root.Issue({.extensions = kUserProfile + CrlAt(server.Serve("/crl", forged))});
  EXPECT_EQ(CrlCheck(user).reason, kUndecided);
  EXPECT_EQ(StoredCrls(), Crls{expired});
}

INSTANTIATE_ON_BOTH_STORES(CrlDownloads);

}  // namespace
