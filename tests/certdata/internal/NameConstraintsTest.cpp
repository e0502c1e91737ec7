/*
 * Checks which certificates a NameConstraintChecker admits. CheckerFor turns a path of Authority
 * values into one checker, adding one constraints extension per authority in path order, and
 * CertWith builds the certificate whose names are then put to CheckConstraints. Two table tests
 * state the expected verdicts for single subtrees and for whole paths. The last test puts its
 * certificates to OpenSSL as well, so that both verdicts are held to one expectation.
 */
#include <gtest/gtest.h>

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/NameConstraintChecker.h"
#include "tests/certdata/NameNodes.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

using namespace names;
using namespace std::string_view_literals;

struct Authority {
  Nodes permitted = {};
  Nodes excluded = {};
  bool critical = true;
};

Authority Permit(DerNode base) {
  return {.permitted = {std::move(base)}};
}

Authority Exclude(DerNode base) {
  return {.excluded = {std::move(base)}};
}

// Appends without looking for an extension of the same id, so a second call with one id makes a
// repeated extension. NoNameEscapes depends on that at its end.
void AddExtension(Certificate& cert, const char* id, bool critical, const DerNode& value) {
  AppendItem(Ensure(cert.tbsCertificate.extensions), MakeExtension(id, critical, value.Encode()));
}

// Takes the bases by value because each is replaced by a SEQUENCE that holds it; the caller's
// nodes stay as they were and can serve several checkers. No minimum or maximum is written beside
// the base.
DerNode Subtrees(uint8_t tag, Nodes bases) {
  for (DerNode& base : bases) base = Sequence({base});
  return DerNode::Constructed(tag, std::move(bases));
}

NameConstraintChecker CheckerFor(const std::vector<Authority>& path) {
  NameConstraintChecker checker;
  for (const auto& [permitted, excluded, critical] : path) {
    const auto cert = AsnObject<Certificate>::Create();
    // 0xA0 and 0xA1 are the permitted and excluded fields of the extension. Both are written even
    // when their list is empty, so an authority made by Permit still carries an excluded field
    // with no entries.
    AddExtension(*cert, oid::kNameConstraints, critical,
                 Sequence({Subtrees(0xA0, permitted), Subtrees(0xA1, excluded)}));
    checker.AddConstraints(*cert);
  }
  return checker;
}

// An empty subject still becomes a Name, one without RDNs. With no alternative names the extension
// is left out, not written as an empty SEQUENCE, so rows about subjects alone test a certificate
// without it.
AsnObject<Certificate> CertWith(const Nodes& alternativeNames, const Nodes& subject = {}) {
  auto cert = AsnObject<Certificate>::Create();
  MoveInto(cert->tbsCertificate.subject, DecodeOrFail<Name>(Dn(subject).Encode()));
  if (!alternativeNames.empty()) AddExtension(*cert, oid::kSubjectAltName, false, Sequence(alternativeNames));
  return cert;
}

DerNode Mail(std::string_view address) {
  return Attr(oid::kEmailAddress, address, kIa5);
}

TEST(NameConstraints, EachKindOfSubtreeHasItsInsideAndOutside) {
  const struct {
    DerNode base;
    Nodes inside, outside;
    /// Names that the subtree excludes but does not permit.
    Nodes excludedOnly = {};
  } cases[] = {
      {Dns("Bank.example"),
       {Dns("bank.example"), Dns("a-b.c.BANK.example"), Dns("bank.example."), Dns("ba\xFFnk.example")},
       {Dns("evilbank.example"), Dns("bankxexample"), Dns(".bank.example"), Dns("bank.example\0.evil"sv),
        Dns("")}},
      {Dns(".bank.example"), {Dns("www.bank.example")}, {Dns("bank.example")}},
      {Dns(""), {Dns("any.example")}, {}},
      {Email("bank.example"),
       {Email("a@BANK.example"), Email("\"a@evil\"@bank.example")},
       {Email("a@www.bank.example"), Email("a@bank.example@evil"), Email("@bank.example")}},
      {Email(".bank.example"),
       {Email("a@www.Bank.example")},
       {Email("a@bank.example"), Email("a@.bank.example")}},
      {Email("ivan@bank.example"),
       {Email("ivan@BANK.EXAMPLE")},
       {Email("Ivan@bank.example"), Email("van@bank.example"), Email("ivan@evil")}},
      {Uri("bank.example"),
       {Uri("https://BANK.example:8443/a?b#c"), Uri("bank.example/a"), Uri("ftp://u:p@bank.example"),
        Uri("svn+ssh://bank.example/")},
       {Uri("http://www.bank.example"), Uri("http://bank.example:1@evil/"), Uri("http://evil/@bank.example"),
        Uri("evil/?http://bank.example")}},
      {Uri(".bank.example"), {Uri("http://www.bank.example/")}, {Uri("http://bank.example/")}},
      {Ip({10, 16, 0, 0, 255, 240, 0, 0}),
       {Ip({10, 31, 0, 1}), Text(0x87, "10.16.0.1")},
       {Ip({10, 32, 0, 1}), Text(0x87, "10.32.0.1"), Ip({10, 16, 0}),
        Ip(FromHex("0A100000 00000000 00000000 00000000"))}},
      {Ip(FromHex("20010DB8 00000000 00000000 00000000 FFFFFFFF 00000000 00000000 00000000")),
       {Ip(FromHex("20010DB8 00000000 00000000 00000001"))},
       {Ip(FromHex("20010DB9 00000000 00000000 00000001")), Ip({0x20, 0x01, 0x0D, 0xB8})}},
      {Directory({Org("Bank"), Unit("IT")}),
       {Directory({Org("BANK", kPrintable), Unit("it "), Cn("x")}), Directory({Org("Bank"), Unit("IT")})},
       {Directory({Org("Bank")}), Directory({Org("Evil & Bank"), Unit("IT")}), Directory({})},
       {Directory({Cn("x"), Unit("it "), Org("BANK", kPrintable)}),
        Directory({Rdn({Org("Bank"), Cn("x")}), Unit("IT")}),
        Directory({Org("Bank"), Org("Evil"), Unit("IT")}), Directory({Rdn({Org("Bank"), Unit("IT")})})}},
      {Directory({Org("Bank"), Attr(kPseudonym, "a")}),
       {Directory({Org("Bank"), Attr(kPseudonym, "a")})},
       {Directory({Org("Bank"), Attr(kPseudonym, "b")})}}};
  for (const auto& test : cases) {
    const auto permitting = CheckerFor({Permit(test.base)});
    const auto excluding = CheckerFor({Exclude(test.base)});
    // Pairs each list with its verdicts, permitted and then excluded. The pair false, true means
    // refusal either way: a directory name with Bank inside an RDN of two attributes earns no
    // permission, yet still triggers an exclusion.
    for (const auto& [names, permitted, excluded] :
         {std::tuple(test.inside, true, true), std::tuple(test.outside, false, false),
          std::tuple(test.excludedOnly, false, true)}) {
      for (const DerNode& name : names) {
        SCOPED_TRACE(testing::PrintToString(std::string(AsText(name.Encode()))));
        EXPECT_EQ(permitting.CheckConstraints(*CertWith({name})), permitted);
        // CheckConstraints answers whether the name is admitted, hence the negation for an
        // excluding checker.
        EXPECT_EQ(excluding.CheckConstraints(*CertWith({name})), !excluded);
      }
    }
  }
}

TEST(NameConstraints, NoNameEscapes) {
  const DerNode bank = Directory({Org("Bank")});
  // Neither shows in a Cert_RDN, but both count where they stand (RFC 5280 7.1).
  const DerNode bankInsideAnRdn = Rdn({Cn("x"), Org("Bank")});
  // UniversalString spends four octets on a character, so Bank takes 16. The sv suffix keeps the
  // zero octets, at which a plain literal would be cut.
  const DerNode universalBank = Org("\0\0\0B\0\0\0a\0\0\0n\0\0\0k"sv, kUniversal);
  const Authority twoDomains{.permitted = {Dns("a.example"), Dns("b.example")}};
  const struct {
    const char* what;
    // Runs from the upper authority to the lower. A lower one can narrow but not widen: with
    // a.example and b.example permitted above and example below, c.example passes the second list
    // but not the first and is refused, while b.example is in both.
    std::vector<Authority> path;
    Nodes alternativeNames, subject;
    // The two rows on too much work hold no name inside the excluded subtree a, so the exclusion
    // itself does not explain their refusal. The size does: 1100 subtrees against a name of
    // 100,000 characters, or against 1100 names, which makes 1,210,000 pairs.
    bool admitted;
  } cases[] = {
      {"any of one CA's subtrees", {twoDomains}, {Dns("a.example"), Dns("b.example")}, {}, true},
      {"a later name", {twoDomains}, {Dns("a.example"), Dns("c.example")}, {}, false},
      {"another kind of name", {twoDomains}, {Email("x@c.example"), RegisteredId()}, {Cn("c.example")}, true},
      {"narrowed below", {twoDomains, Permit(Dns("a.example"))}, {Dns("b.example")}, {}, false},
      {"widened below", {twoDomains, Permit(Dns("example"))}, {Dns("c.example")}, {}, false},
      {"inside both", {twoDomains, Permit(Dns("example"))}, {Dns("b.example")}, {}, true},
      {"excluded above", {Exclude(Dns("a.example")), twoDomains}, {Dns("a.example")}, {}, false},
      {"the subject", {Permit(bank)}, {bank}, {Org("Evil")}, false},
      {"an empty subject", {Permit(bank)}, {Dns("a.example")}, {}, true},
      {"the first of two directory names", {Permit(bank)}, {Directory({Org("Evil")}), bank}, {}, false},
      {"permitted only inside an RDN", {Permit(bank)}, {}, {Org("Evil"), bankInsideAnRdn}, false},
      {"excluded only inside an RDN", {Exclude(bank)}, {}, {bankInsideAnRdn}, false},
      {"the subtree's own RDN",
       {Permit(Directory({bankInsideAnRdn}))},
       {},
       {bankInsideAnRdn, Unit("IT")},
       true},
      {"permitted only as a UniversalString", {Permit(bank)}, {}, {Org("Evil"), universalBank}, false},
      {"excluded only as a UniversalString", {Exclude(bank)}, {}, {universalBank}, false},
      {"permitted as a UniversalString alone", {Permit(bank)}, {}, {universalBank, Cn("x")}, true},
      {"a subject's address", {Permit(Email("bank"))}, {}, {Mail("a@bank"), Mail("b@bank")}, true},
      {"the first of two addresses", {Permit(Email("bank"))}, {}, {Mail("a@evil"), Mail("b@bank")}, false},
      {"an address inside an RDN", {Exclude(Email("evil"))}, {}, {Rdn({Cn("x"), Mail("a@evil")})}, false},
      {"an address in a directory name", {Exclude(Email("evil"))}, {Directory({Mail("a@evil")})}, {}, false},
      {"an empty e-mail subtree", {Permit(Email(""))}, {Email("a@bank")}, {}, true},
      {"octets that spell an address",
       {Exclude(Ip({':', 0, 0, 0, 255, 0, 0, 0}))},
       {Text(0x87, "::12")},
       {},
       false},
      {"an unknown kind, permitted", {Permit(RegisteredId())}, {RegisteredId()}, {}, false},
      {"an unknown kind, excluded", {Exclude(RegisteredId())}, {RegisteredId()}, {}, false},
      {"an unknown kind, unused", {Permit(RegisteredId())}, {Dns("a.example")}, {}, true},
      {"an unknown kind, not critical", {{{RegisteredId()}, {}, false}}, {RegisteredId()}, {}, true},
      {"names that do not decode", {twoDomains}, {Dns("c.example"), Text(0x89, "")}, {}, false},
      {"the same without constraints", {}, {Dns("c.example"), Text(0x89, "")}, {}, true},
      {"too much work on one name",
       {{.excluded = Nodes(1100, Dns("a"))}},
       {Dns(std::string(100'000, 'b'))},
       {},
       false},
      {"too much work", {{.excluded = Nodes(1100, Dns("a"))}}, Nodes(1100, Dns("b")), {}, false}};
  for (const auto& [what, path, alternativeNames, subject, admitted] : cases) {
    EXPECT_EQ(CheckerFor(path).CheckConstraints(*CertWith(alternativeNames, subject)), admitted) << what;
  }

  // The name in the first extension is permitted and the one in the second is not. The expected
  // refusal means that finding one extension of this kind must not end the check.
  const auto repeated = CertWith({Dns("a.example")});
  AddExtension(*repeated, oid::kSubjectAltName, false, Sequence({Dns("c.example")}));
  EXPECT_FALSE(CheckerFor({twoDomains}).CheckConstraints(*repeated));
}

TEST(NameConstraints, VerdictsOnAPeersCertificatesAreThePeers) {
  // The root permits subtrees of two kinds, addresses and directory names, and excludes one DNS
  // name. A permitted list limits only the kinds that it contains, which is why good.example
  // passes without any permitted DNS subtree.
  const auto root = TestCert::Root(
      {.extensions = kCaProfile +
                     "nameConstraints=critical,permitted;IP:10.0.0.0/255.0.0.0,permitted;dirName:bank,"
                     "excluded;DNS:evil.example\n[bank]\nO=Bank\n"});
  NameConstraintChecker checker;
  checker.AddConstraints(*DecodeOrFail<Certificate>(root.der));
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"/O=Bank/CN=a", "IP:10.1.2.3,DNS:good.example", true},
      {"/O=Bank/CN=a", "IP:11.1.2.3", false},
      {"/O=Bank/CN=a", "DNS:WWW.Evil.example", false},
      {"/O=Evil/CN=a", "IP:10.1.2.3", false}};
  for (const auto& [subject, alternativeNames, admitted] : cases) {
    SCOPED_TRACE(alternativeNames);
    const auto user =
        root.Issue({.subject = subject, .extensions = std::string("subjectAltName=") + alternativeNames});
    // A refusal is the expected outcome of three rows, so the status of the command is compared
    // instead of being required to succeed.
    EXPECT_EQ(TryOpenSsl({"verify -CAfile", root.certFile, user.certFile}).ok(), admitted);
    EXPECT_EQ(checker.CheckConstraints(*DecodeOrFail<Certificate>(user.der)), admitted);
  }
}

}  // namespace
