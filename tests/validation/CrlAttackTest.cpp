// Ways to have a revoked certificate cleared by a CRL that should not count.
#include "tests/validation/Revocation.h"

namespace {

const std::string kRootName = "/O=Attacks/CN=Root";
// Nothing in these tests serves this location, so a CRL can come only from the stores.
const std::string kNowhere = "http://127.0.0.1:1/";
// Announces that delta CRLs exist, at a place that does not deliver them.
const std::string kHasDeltas = "freshestCRL=URI:" + kNowhere + "\n";
const std::string kIndirect = Scope("indirectCRL=TRUE");
// Hexadecimal, as the entry that is changed to 0x56 shows.
const std::string kSerial = "55";
// The victim's entry. It carries a reason extension, which one of the cases below edits, and the
// others expect it to be read as kKeyCompromise.
const std::vector<Revocation> kListed = {{kSerial}};

TestCert Victim(const TestCert& root, const std::string& lines = "") {
  return root.Issue({.extensions = kUserProfile + lines, .serial = kSerial});
}

/// The extension lines of a certificate whose CRLs come from /CN=<name>; they must come last.
std::string CrlsFrom(const std::string& name) {
  // The bracketed lines open new sections of the configuration, so a line added after them would
  // belong to the signer's name and not to the extensions.
  return "crlDistributionPoints=point\n[point]\nCRLissuer=dirName:signer\n[signer]\nCN=" + name + "\n";
}

/// Has the root say that none of its certificates that name the point is revoked.
std::string ClearedAt(const TestCert& root, const std::string& url) {
  // The CRL is empty but its scope is this one point. The returned line makes a certificate name
  // the same point, which brings it into that scope.
  InstallCrl(root.Crl({.extensions = Scope("fullname=URI:" + url)}));
  return CrlAt(url);
}

// The boolean FF marks the extension as critical, so whoever does not understand it must not rely
// on the CRL.
DerNode CriticalExtension(const std::string& oid, const DerNode& value) {
  return DerNode::Constructed(0x30, {DerNode::Oid(oid), DerNode::Primitive(0x01, FromHex("FF")),
                                     DerNode::Primitive(0x04, value.Encode())});
}

/// A certificateIssuer entry extension with this one general name.
DerNode IssuedBy(DerNode name) {
  return CriticalExtension("2.5.29.29", DerNode::Constructed(0x30, {std::move(name)}));
}

/// Has the root list serial number 01 for /CN=Other, and then `kSerial` with `extension`.
void InstallIndirectCrl(const TestCert& root, DerNode extension) {
  // Under RFC 5280 an entry without a certificateIssuer inherits that of the entry before it. The
  // first entry therefore sets /CN=Other, and the victim's entry depends on how its own extension
  // is read.
  DerNode crl = DerNode::Parse(root.Crl({.revoked = {{"01"}, {kSerial}}, .extensions = kIndirect}));
  const DerNode other = DerNode::Parse(TestCert::Root({.subject = "/CN=Other"}).der).At({0, 5});
  // Child 5 of the signed part is the list of entries, and child 2 of an entry holds its
  // extensions. The tag 0xA4 is that of a directory name among the general names.
  crl.At({0, 5, 0, 2}).Insert(0, IssuedBy(DerNode::Constructed(0xA4, {other})));
  crl.At({0, 5, 1, 2}).Insert(0, std::move(extension));
  InstallCrl(SignedAgain(crl, root));
}

// One row of the table. The expected value is the reason that the check reports, or one of the
// outcomes kGood and kUndecided.
struct Attack {
  const char* name;
  int32_t expected;
  /// Fills the stores, and gives the certificate to check.
  TestCert (*prepare)(const TestCert& root);
};

// Where the CRL that should count is present, the revocation must be found. Where none can be
// relied on, the answer must be kUndecided and not kGood. The lambdas capture nothing, so they
// convert to plain function pointers.
const Attack kAttacks[] = {
    {"ChangedEntry", kUndecided,
     [](const TestCert& root) {
       DerNode crl = DerNode::Parse(root.Crl({.revoked = kListed}));
       // Turns the victim's entry into one for 56 and leaves the signature as it was, so that it
       // no longer fits.
       crl.At({0, 5, 0, 0}).content = {0x56};
       InstallCrl(crl.Encode());
       return Victim(root);
     }},
    {"InnerAlgorithmThatDiffers", kUndecided,
     [](const TestCert& root) {
       DerNode crl = DerNode::Parse(root.Crl());
       // Signed again afterwards, so the signature holds and only the two algorithm fields
       // disagree.
       crl.At({0, 1}) = DerNode::Constructed(0x30, {DerNode::Oid("1.2.643.7.1.1.3.2")});
       InstallCrl(SignedAgain(crl, root));
       return Victim(root);
     }},
    {"UnknownCriticalExtensionOfAnotherEntry", kUndecided,
     [](const TestCert& root) {
       DerNode crl = DerNode::Parse(root.Crl({.revoked = {{"56"}}}));
       // The entry is for serial number 56, not the victim's, but a critical extension that is not
       // understood puts the whole CRL out of use.
       crl.At({0, 5, 0, 2}).Insert(0, CriticalExtension("1.2.3.4", DerNode::Primitive(0x05, {})));
       InstallCrl(SignedAgain(crl, root));
       return Victim(root);
     }},
    {"EntryOfAnIssuerWithoutADirectoryName", kUndecided,
     [](const TestCert& root) {
       // The tag 0x86 is that of a URI. Without a directory name nobody can tell whose certificate
       // the entry means, so the victim counts as neither listed nor cleared.
       InstallIndirectCrl(root, IssuedBy(DerNode::Primitive(0x86, AsBytes("http://ca.test/"))));
       return Victim(root);
     }},
    {"EntryOfTheVictimsIssuer", kKeyCompromise,
     [](const TestCert& root) {
       // The counterpart of the case above: the entry names the root, which issued the victim, so
       // it must count although the entry before it belongs to another issuer.
       const DerNode issuer = DerNode::Parse(root.der).At({0, 5});
       InstallIndirectCrl(root, IssuedBy(DerNode::Constructed(0xA4, {issuer})));
       return Victim(root);
     }},
    {"ReasonOfMinusOne", 0,
     [](const TestCert& root) {
       DerNode crl = DerNode::Parse(root.Crl({.revoked = kListed}));
       // An enumerated value of -1, which is no reason at all. The entry still revokes, with
       // reason 0, unspecified.
       crl.WithOid("2.5.29.21")[-1].content = FromHex("0A01FF");
       InstallCrl(SignedAgain(crl, root));
       return Victim(root);
     }},
    {"NewerCrlOfAnotherPartition", kKeyCompromise,
     [](const TestCert& root) {
       ClearedAt(root, kNowhere + "other");
       // This CRL is twenty minutes old and lists the victim. The newer one is for another point,
       // so it may not displace this one.
       InstallCrl(root.Crl(
           {.revoked = kListed, .thisUpdate = -20min, .extensions = Scope("fullname=URI:" + kNowhere)}));
       return Victim(root, CrlAt(kNowhere));
     }},
    {"PartitionForACertificateWithoutAPoint", kUndecided,
     [](const TestCert& root) {
       // The victim names no point, so a CRL limited to one says nothing about it.
       ClearedAt(root, kNowhere);
       return Victim(root);
     }},
    {"SignatureWithMd5", kUndecided,
     [](const TestCert&) {
       // The case needs an RSA signature, so it makes a root of its own and does not use the one
       // it is given.
       const TestCert root = TrustedRoot({.key = KeyKind::Rsa});
       InstallCrl(root.Crl({.digest = "md5"}));
       return Victim(root);
     }},
    {"ScopeThatDoesNotDecode", kUndecided,
     [](const TestCert& root) {
       // The issuing distribution point holds a NULL. A scope that cannot be read must not be
       // taken for an unlimited one.
       InstallCrl(root.Crl({.extensions = "2.5.29.28=DER:0500\n"}));
       return Victim(root);
     }},
    {"CrlForSomeReasonsOnly", kUndecided,
     [](const TestCert& root) {
       // Silence in this CRL leaves the remaining reasons open.
       InstallCrl(root.Crl({.extensions = Scope("onlysomereasons=superseded")}));
       return Victim(root);
     }},
    {"OlderCrlsThatAreStillCurrent", kKeyCompromise,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.number = 8, .thisUpdate = -2h, .extensions = ""}));
       // The latest of the three, although it has the lowest number and is installed in the
       // middle. Its time must decide, not its number or its place in the store.
       InstallCrl(root.Crl({.revoked = kListed, .number = 2, .extensions = ""}));
       InstallCrl(root.Crl({.number = 9, .thisUpdate = -1h, .extensions = ""}));
       return Victim(root);
     }},
    {"LowerNumbersOfTheSameSecond", kKeyCompromise,
     [](const TestCert& root) {
       const DerNode newest = DerNode::Parse(root.Crl({.revoked = kListed, .number = 256, .extensions = ""}));
       // The numbers are 5, 256 and 255, all with the time of the newest CRL. Compared byte by
       // byte, 05 would beat 01 00, so they have to be compared as integers, and 256 wins.
       for (const char* number : {"020105", "02020100", "020200FF"}) {
         DerNode crl = newest;
         crl.WithOid("2.5.29.20")[-1].content = FromHex(number);
         // The copy numbered 256 equals the original and keeps its entries. The other two lose
         // child 5, the list, and would clear the victim if chosen.
         if (crl != newest) crl[0].Remove(5);
         InstallCrl(SignedAgain(crl, root));
       }
       return Victim(root);
     }},
    {"OlderCrlWhileTheNewerHasExpired", kUndecided,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.thisUpdate = -2h, .extensions = ""}));
       // The newer CRL lists the victim and expired a minute ago. The older one is still current
       // but must not step in for it.
       InstallCrl(root.Crl(
           {.revoked = kListed, .number = 2, .thisUpdate = -1h, .nextUpdate = -1min, .extensions = ""}));
       return Victim(root);
     }},
    {"OlderCrlWhileTheDeltaIsWithheld", kUndecided,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.thisUpdate = -1h}));
       // The newer CRL announces deltas that cannot be had, so its entry is not the last word, and
       // the older CRL that lists nothing must not replace it.
       InstallCrl(root.Crl({.revoked = kListed, .number = 2, .extensions = kHasDeltas}));
       return Victim(root);
     }},
    {"DeltasOfAnEarlierAndOfALaterBase", kUndecided,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.revoked = kListed, .number = 5, .extensions = kHasDeltas}));
       // The base is number 5. Delta 4 is older than that, so its removal of the victim is out of
       // date; delta 7 builds on base 6 and would leave a gap. Neither can be applied.
       InstallCrl(root.Crl({.revoked = {{kSerial, "removeFromCRL"}}, .number = 4, .extensions = DeltaOn(3)}));
       InstallCrl(root.Crl({.number = 7, .extensions = DeltaOn(6)}));
       return Victim(root);
     }},
    {"OlderDeltas", kKeyCompromise,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.thisUpdate = -3h, .extensions = kHasDeltas}));
       InstallCrl(root.Crl({.number = 2, .thisUpdate = -2h, .extensions = DeltaOn(1)}));
       // Number 4 is the latest delta, though number 3 is installed after it, and it lists the
       // victim.
       InstallCrl(root.Crl({.revoked = kListed, .number = 4, .extensions = DeltaOn(1)}));
       InstallCrl(root.Crl({.number = 3, .thisUpdate = -1h, .extensions = DeltaOn(1)}));
       return Victim(root);
     }},
    {"OlderDeltaWhileTheNewerHasExpired", kUndecided,
     [](const TestCert& root) {
       InstallCrl(root.Crl({.thisUpdate = -3h, .extensions = kHasDeltas}));
       InstallCrl(root.Crl({.number = 2, .thisUpdate = -2h, .extensions = DeltaOn(1)}));
       // The newest delta has expired, and neither the delta before it nor the base alone may
       // clear the victim.
       InstallCrl(root.Crl({.revoked = kListed,
                            .number = 3,
                            .thisUpdate = -1h,
                            .nextUpdate = -1min,
                            .extensions = DeltaOn(1)}));
       return Victim(root);
     }},
    {"DeltaWithAnUnreadableIndicatorAsCompleteCrl", kUndecided,
     [](const TestCert& root) {
       // The extension marks the CRL as a delta even though its base number cannot be read, so it
       // must not pass for a complete CRL.
       InstallCrl(root.Crl({.extensions = "2.5.29.27=DER:0500\n"}));
       return Victim(root);
     }},
    {"SignerWhoseNameDiffersInAnUncommonAttribute", kUndecided,
     [](const TestCert& root) {
       // The root clears this signer at a point of its own, so only its name can rule it out: it
       // has the root's name and one attribute more.
       const TestCert signer = Stored(root.IssueCa({.subject = kRootName + "/pseudonym=Other",
                                                    .extensions = kCaProfile + ClearedAt(root, kNowhere)}));
       InstallCrl(signer.Crl());
       return Victim(root);
     }},
    {"NamesakeUnderAnotherRoot", kKeyCompromise,
     [](const TestCert& root) {
       const TestCert otherRoot = TrustedRoot();
       InstallCrl(otherRoot.Crl());
       // A valid authority with the right name and a newer CRL, but under another trusted root.
       // The victim's path leads to the first root, whose older CRL must decide.
       InstallCrl(Stored(otherRoot.IssueCa({.subject = kRootName})).Crl({.extensions = ""}));
       InstallCrl(root.Crl({.revoked = kListed, .thisUpdate = -1h, .extensions = ""}));
       return Victim(root);
     }},
    {"RevokedSignerClearsItself", kKeyCompromise,
     [](const TestCert& root) {
       // The signer has the name of its own issuer, so its CRL seems to cover itself. The older
       // CRL from the root lists it and must prevail.
       const TestCert signer = Stored(root.IssueCa({.subject = kRootName, .serial = kSerial}));
       InstallCrl(signer.Crl());
       InstallCrl(root.Crl({.revoked = kListed, .thisUpdate = -1h}));
       return signer;
     }},
    {"OwnCrlWithoutCrlSign", kUndecided,
     [](const TestCert& root) {
       // An end certificate with the root's name, which signs a CRL that would cover itself.
       const TestCert signer = Stored(root.Issue({.subject = kRootName}));
       InstallCrl(signer.Crl());
       return signer;
     }},
    {"OwnCrlIsNoAttackWhenThereIsNoOther", kGood,
     [](const TestCert& root) {
       // The certificate names its own subject as the issuer of its CRLs. The answer is kGood, so
       // a self-made CRL is not refused as such when no other signer speaks against it.
       const TestCert signer =
           Stored(root.IssueCa({.subject = "/CN=A", .extensions = kCaProfile + CrlsFrom("A")}));
       InstallCrl(signer.Crl({.extensions = kIndirect}));
       return signer;
     }},
    {"SignersThatClearEachOther", kUndecided,
     [](const TestCert& root) {
       // To trust A's CRL one needs B's, and for B's one needs A's. The circle must end without a
       // verdict for the victim.
       for (const auto& [own, other] : {std::pair("A", "B"), std::pair("B", "A")}) {
         const TestCert signer =
             root.IssueCa({.subject = std::string("/CN=") + own, .extensions = kCaProfile + CrlsFrom(other)});
         InstallCrl(Stored(signer).Crl({.extensions = kIndirect}));
       }
       return Victim(root, CrlsFrom("A"));
     }},
};

// GoogleTest finds this by the type of its argument and takes the name of the test from it, so the
// names in the table must be unique and consist of letters and digits.
void PrintTo(const Attack& attack, std::ostream* stream) {
  *stream << attack.name;
}

class CrlAttack : public testing::TestWithParam<Attack> {};

TEST_P(CrlAttack, HasNoEffect) {
  // Only here can several CRLs of one kind lie side by side, and only those without a key identifier.
  SetLocalStoreFlag(static_cast<int32_t>(StoreBackEnd::Directory));
  // The root is trusted first, then the case fills the stores, and only then is the certificate it
  // returns checked.
  EXPECT_EQ(CrlCheck(GetParam().prepare(TrustedRoot({.subject = kRootName}))).reason, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, CrlAttack, testing::ValuesIn(kAttacks), testing::PrintToStringParamName());

}  // namespace
