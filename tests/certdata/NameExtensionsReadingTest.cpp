// The name and location extensions of a peer's certificates, as GetCertExtensions shows them.
#include "tests/certdata/NameNodes.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using namespace names;
using namespace std::string_view_literals;
using testing::ElementsAre;
using ParsedExtensions = OutRecord<CertExtensions, FreeCertExtensions>;

ParsedExtensions Read(const TestCert& cert) {
  ParsedExtensions extensions;
  MustSucceed(GetCertExtensions(cert.der.data(), cert.der.size(), &extensions.pointer));
  return extensions;
}

ParsedExtensions Read(const std::string& lines) {
  return Read(TestCert::Root({.extensions = lines}));
}

// Writing the value as raw DER lets a test use content that the configuration syntax of OpenSSL
// cannot express.
std::string Line(const char* id, const DerNode& value) {
  return std::string(id) + "=DER:" + ToHex(value.Encode()) + "\n";
}

// A null array with a count of zero gives an empty list.
std::vector<std::wstring> Texts(wchar_t** texts, size_t count) {
  return {texts, texts + count};
}

// One policy with one qualifier. Its identifier, 1.2.4, is neither of the standard ones, so the
// reader has to recognise a notice by the value.
DerNode PolicyWith(const DerNode& qualifier) {
  return Sequence(
      {Sequence({DerNode::Oid("1.2.3"), Sequence({Sequence({DerNode::Oid("1.2.4"), qualifier})})})});
}

TEST(NameExtensionsReading, AlternativeNamesAreSortedByKind) {
  // Within a kind the order of the certificate is kept. The registered identifier has no list
  // here, and of two directory names the last one is shown.
  const auto read = Read(
      "subjectAltName=critical,DNS:b.example,IP:192.0.2.0,email:a@example.org,dirName:first,RID:1.2.3,"
      "IP:2001:db8::1,DNS:a.example,dirName:last\n[first]\nCN=First\n[last]\nCN=Last\n");
  const SubjectAlternativeName& names = *read->subjectAltName;
  EXPECT_THAT(Texts(names.dnsNames, names.dnsNameCount), ElementsAre(L"b.example", L"a.example"));
  EXPECT_THAT(Texts(names.ipAddresses, names.ipAddressCount), ElementsAre(L"192.0.2.0", L"2001:db8::1"));
  EXPECT_THAT(Texts(names.emails, names.emailCount), ElementsAre(L"a@example.org"));
  // A kind without names has a null list.
  EXPECT_EQ(names.uris, nullptr);
  EXPECT_STREQ(names.directoryName->commonName, L"Last");
  EXPECT_TRUE(names.critical);
}

TEST(NameExtensionsReading, OddAlternativeNamesKeepTheirWholeText) {
  // These addresses are text where octets belong. "2001:db8::1:2:33" has 16 characters, the length
  // of a binary IPv6 address, so the length alone cannot decide. The empty host name is dropped,
  // and a zero octet becomes U+FFFD so that "bank.example" cannot hide the rest of its name.
  const auto read = Read(Line(oid::kSubjectAltName,
                              Sequence({Dns("bank.example\0.evil"sv), Dns(""), Text(0x87, "10.0.0.1"),
                                        Text(0x87, "2001:db8::1:2:33"), Text(0x87, "10.0.0.1\0.2.3.4"sv)})));
  const SubjectAlternativeName& names = *read->subjectAltName;
  EXPECT_THAT(Texts(names.dnsNames, names.dnsNameCount), ElementsAre(L"bank.example\uFFFD.evil"));
  EXPECT_THAT(Texts(names.ipAddresses, names.ipAddressCount),
              ElementsAre(L"10.0.0.1", L"2001:db8::1:2:33", L"10.0.0.1\uFFFD.2.3.4"));
}

TEST(NameExtensionsReading, AccessDescriptionsAreOrderedByMethod) {
  // OCSP, ending in 48.1, comes before caIssuers, ending in 48.2, and equal methods keep their
  // order. Of four descriptions three remain: the IP location is left out, though its octets 65 to
  // 68 would pass for the text "ABCD".
  const auto read = Read(
      "authorityInfoAccess=caIssuers;URI:http://ca/,OCSP;URI:http://z/"
      ",OCSP;IP:65.66.67.68,OCSP;DNS:a.example\n");
  ASSERT_EQ(read->authInfoAccess->count, 3u);
  AuthInfoAccessDescription** descriptions = read->authInfoAccess->descriptions;
  EXPECT_STREQ(descriptions[0]->accessLocation, L"http://z/");
  EXPECT_STREQ(descriptions[1]->accessLocation, L"a.example");
  EXPECT_STREQ(descriptions[2]->accessMethod, L"1.3.6.1.5.5.7.48.2");
}

TEST(NameExtensionsReading, AuthorityKeyIdentifierNamesTheIssuersCertificate) {
  const auto root = TestCert::Root(
      {.subject = "/CN=Root", .extensions = kCaProfile + "subjectKeyIdentifier=0102\n", .serial = "80FF"});
  const auto read = Read(root.Issue({.extensions = "authorityKeyIdentifier=keyid,issuer:always\n"}));
  const AuthKeyIdentifier& identifier = *read->authKeyId;
  EXPECT_EQ(ToBytes({identifier.keyId, identifier.keyIdLen}), FromHex("0102"));
  // The serial number 80FF has its top bit set, so DER puts 00 before it to keep it positive. That
  // octet stays in the result, and code comparing serials has to expect it.
  EXPECT_EQ(ToBytes({identifier.serial, identifier.serialLen}), FromHex("0080FF"));
  EXPECT_STREQ(identifier.issuer->commonName, L"Root");
}

TEST(NameExtensionsReading, DistributionPointsKeepNamesReasonsAndIssuer) {
  const auto read = Read(
      "crlDistributionPoints=full,relative\n"
      "[full]\nfullname=URI:http://b/,dirName:name,URI:http://a/\nreasons=keyCompromise,AACompromise\n"
      "CRLissuer=dirName:name\n[relative]\nrelativename=name\nCRLissuer=URI:http://c/\n[name]\nCN=Lists\n");
  ASSERT_EQ(read->crlDistrPoints->count, 2u);
  const DistrPoint& full = *read->crlDistrPoints->points[0];
  EXPECT_THAT(Texts(full.name->fullName->urls, full.name->fullName->urlCount),
              ElementsAre(L"http://b/", L"http://a/"));
  ASSERT_EQ(full.name->fullName->directoryNameCount, 1);
  EXPECT_STREQ(full.name->fullName->directoryNames[0]->commonName, L"Lists");
  // Reason bits are numbered from the top of each octet, with the first octet lowest:
  // keyCompromise, bit 1, is 0x40, and AACompromise, bit 8, is 0x8000.
  EXPECT_EQ(full.reasons, 0x8040u);
  EXPECT_STREQ(full.crlIssuer->commonName, L"Lists");

  const DistrPoint& relative = *read->crlDistrPoints->points[1];
  EXPECT_EQ(relative.name->fullName, nullptr);
  // A relative name is a single attribute, here the common name, and not a full directory name.
  EXPECT_STREQ(relative.name->relativeName->oid, "2.5.4.3");
  EXPECT_STREQ(relative.name->relativeName->value, L"Lists");
  // The issuer is given as a URI, and the field holds a directory name, so it stays null.
  EXPECT_EQ(relative.crlIssuer, nullptr);
}

TEST(NameExtensionsReading, PoliciesKeepQualifiersAndWholeNumbers) {
  const auto read = Read(
      "certificatePolicies=1.2.3,@policy\n[policy]\npolicyIdentifier=1.2.4\nCPS.1=http://cps/"
      "\nuserNotice.1=@notice\n"
      "[notice]\nexplicitText=UTF8:Текст\norganization=Org\nnoticeNumbers=1,200,300,5000000000\n");
  ASSERT_EQ(read->policies->count, 2);
  // A policy without qualifiers has a null list.
  EXPECT_EQ(read->policies->policies[0]->qualifiers, nullptr);
  const CP_PolicyInformation& policy = *read->policies->policies[1];
  EXPECT_STREQ(policy.policyIdentifier, "1.2.4");
  ASSERT_EQ(policy.qualifierCount, 2);
  EXPECT_STREQ(policy.qualifiers[0]->cpsUri, L"http://cps/");
  EXPECT_STREQ(policy.qualifiers[1]->userNotice->explicitText, L"Текст");
  const CP_NoticeReference& reference = *policy.qualifiers[1]->userNotice->noticeRef;
  EXPECT_STREQ(reference.organization, L"Org");
  // 5000000000 does not fit into 32 bits and is clamped instead of wrapping round to another
  // notice's number.
  EXPECT_THAT(std::vector(reference.noticeNumbers, reference.noticeNumbers + reference.noticeNumberCount),
              ElementsAre(1, 200, 300, INT32_MAX));
}

TEST(NameExtensionsReading, NoticesMayBeBmpStringsWithUnsignedOneOctetNumbers) {
  // As a signed INTEGER the single octet C8 would be -56. Notice numbers are read as unsigned, so
  // it gives 200, the same as the proper form 00C8.
  const DerNode reference = Sequence({Text(kIa5, "a\0b"sv), Sequence({Text(0x02, "\xC8")})});
  const auto read =
      Read(Line(oid::kCertificatePolicies, PolicyWith(Sequence({reference, Text(kBmp, "\0A\x04\x2F"sv)}))));
  const CP_UserNotice& notice = *read->policies->policies[0]->qualifiers[0]->userNotice;
  // BMPString has two octets for each character, high octet first: 0041 is A and 042F is Я.
  EXPECT_STREQ(notice.explicitText, L"AЯ");
  EXPECT_STREQ(notice.noticeRef->organization, L"a\uFFFDb");
  EXPECT_EQ(notice.noticeRef->noticeNumbers[0], 200);
}

TEST(NameExtensionsReading, NameConstraintsAreOrderedByKind) {
  const auto read = Read(
      "nameConstraints=critical,permitted;IP:10.0.0.0/255.0.0.0,permitted;DNS:b.example,permitted;RID:1.2.3,"
      "permitted;URI:.u.example,permitted;email:e.example,permitted;dirName:name\n[name]\nO=Bank\n");
  const NameConstraints& constraints = *read->nameConstraints;
  // Six subtrees are written and five remain, as the registered identifier is left out.
  ASSERT_EQ(constraints.permittedCount, 5u);
  // The value is an untyped pointer: a Cert_RDN for a directory name, and wide text for the other
  // kinds here. Check the type before casting.
  EXPECT_STREQ(static_cast<Cert_RDN*>(constraints.permitted[0]->value)->organizationName, L"Bank");
  const wchar_t* texts[] = {L"e.example", L".u.example", L"b.example", L"10.0.0.0/255.0.0.0"};
  for (int i = 1; i < 5; ++i) {
    // The expected order is email, URI, DNS, IP with types 2 to 5, whatever the order in the
    // certificate.
    EXPECT_EQ(constraints.permitted[i]->type, i + 1);
    EXPECT_STREQ(static_cast<wchar_t*>(constraints.permitted[i]->value), texts[i - 1]);
  }
  EXPECT_EQ(constraints.excluded, nullptr);
  EXPECT_TRUE(constraints.critical);

  // Tag A1 holds the excluded subtrees. The empty email name still yields an entry, marked as
  // having no constraint, instead of vanishing.
  const auto empty =
      Read(Line(oid::kNameConstraints, Sequence({DerNode::Constructed(0xA1, {Sequence({Email("")})})})));
  EXPECT_EQ(empty->nameConstraints->excluded[0]->type, ZORV_CONSTRAINT_NONE);
}

}  // namespace
