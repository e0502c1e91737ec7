// What the name and location codecs build, and their error codes.
#include "certdata/extensions/AuthInfoAccessCodec.h"
#include "certdata/extensions/AuthKeyIdCodec.h"
#include "certdata/extensions/CertPoliciesCodec.h"
#include "certdata/extensions/DistrPointsCodec.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/extensions/NameConstraintsCodec.h"
#include "certdata/extensions/SubjectAltNameCodec.h"
#include "tests/certdata/NameNodes.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using namespace names;
using testing::ElementsAre;

/// The records have no const members, though the builders only read them.
template <class Char>
Char* Own(const Char* text) {
  // Only removes const. Nothing is copied, so the result points at the caller's literal and must
  // not be written through. A null pointer stays null, which some failure rows use.
  return const_cast<Char*>(text);
}

// The first entry is fixed and valid, so a row that fails does so because of its second entry.
AsnObject<Extension> BuildAccess(const wchar_t* method, const wchar_t* location) {
  AuthInfoAccessDescription first{Own(L"1.3.6.1.5.5.7.48.2"), Own(L"http://ca/")},
      second{Own(method), Own(location)};
  AuthInfoAccessDescription* descriptions[] = {&first, &second};
  return FormateAuthorityInfoAccessSyntax({descriptions, 2, false});
}

// The peer's configuration in the byte comparison has a single point with the URLs b, a and c. The
// builder is therefore expected to gather the URLs of all points into one, in their order, and to
// leave out both the reasons of the first point and the point without a name.
AsnObject<Extension> BuildPoints(const wchar_t* lastUrl) {
  wchar_t* urls[] = {Own(L"http://b/"), Own(L"http://a/"), Own(lastUrl)};
  DistrPointFullName fullNames[] = {{.urls = urls, .urlCount = 2}, {.urls = urls + 2, .urlCount = 1}};
  DistrPointName pointNames[] = {{.fullName = &fullNames[0]}, {.fullName = &fullNames[1]}};
  DistrPoint first{.name = &pointNames[0], .reasons = 0x40}, unnamed{}, last{.name = &pointNames[1]};
  DistrPoint* points[] = {&first, &unnamed, &last};
  return FormateCRLDisrtPoins({points, 3, true}, oid::kFreshestCrl);
}

// The empty first e-mail has no counterpart in the bytes that the peer writes, so empty entries
// are expected to be skipped. A malformed address or a non-ASCII host fails the whole extension
// instead.
AsnObject<Extension> BuildNames(const wchar_t* address, const wchar_t* host) {
  wchar_t* emails[] = {Own(L""), Own(L"a@example.org")};
  wchar_t* addresses[] = {Own(L"192.0.2.1"), Own(address)};
  wchar_t* hosts[] = {Own(host)};
  wchar_t* uris[] = {Own(L"http://u/?q")};
  Cert_RDN directory{.commonName = Own(L"Ivan")};
  return FormateSubjectAltName({emails, 2, addresses, 2, hosts, 1, uris, 1, &directory, true});
}

// Puts a policy without qualifiers beside one with two. The CPS qualifier is valid, so a failure
// comes from the id or the qualifier passed in.
AsnObject<Extension> BuildPolicy(const char* id, CP_PolicyQualifierInfo qualifier) {
  CP_PolicyQualifierInfo cps{.policyQualifierId = Own(oid::kCpsQualifier), .cpsUri = Own(L"http://cps/")};
  CP_PolicyQualifierInfo* qualifiers[] = {&cps, &qualifier};
  CP_PolicyInformation plain{.policyIdentifier = Own("1.2.3")}, qualified{Own(id), qualifiers, 2};
  CP_PolicyInformation* policies[] = {&plain, &qualified};
  return FormateCertPolicies({policies, 2, false});
}

// The notice is a parameter by value whose address goes into the qualifier; it stays alive until
// BuildPolicy has returned.
AsnObject<Extension> BuildNotice(CP_UserNotice notice, const char* policy = "1.2.4") {
  return BuildPolicy(policy, {.policyQualifierId = Own(oid::kUserNoticeQualifier), .userNotice = &notice});
}

TEST(NameExtensions, AreTheBytesThatAPeerWrites) {
  const auto peers = DecodeOrFail<Certificate>(
      TestCert::Root({.extensions =
                          "authorityInfoAccess=caIssuers;URI:http://ca/,OCSP;URI:http://ocsp/\n"
                          "freshestCRL=critical,point\n"
                          "subjectAltName=critical,email:a@example.org,IP:192.0.2.1,IP:2001:db8::1,"
                          "DNS:a.example,URI:http://u/?q,dirName:name\n"
                          "[point]\nfullname=URI:http://b/,URI:http://a/,URI:http://c/\n[name]\nCN=Ivan\n"})
          .der);
  for (const auto& ours : {BuildAccess(L"1.3.6.1.5.5.7.48.1", L"http://ocsp/"), BuildPoints(L"http://c/"),
                           BuildNames(L"2001:db8::1", L"a.example")}) {
    const Extension* theirs = FindExtension(peers->tbsCertificate.extensions, OidText(ours->extnID));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(ToHex(EncodeOrFail(*ours)), ToHex(EncodeOrFail(*theirs)));
  }
}

// OpenSSL takes the octets after DER: as they are, so it reads this encoding instead of writing
// its own. The critical flag is not carried over.
std::string ConfigurationLine(const Extension& extension) {
  return OidText(extension.extnID) + "=DER:" + ToHex(ExtensionValue(extension)) + "\n";
}

TEST(NameExtensions, APeerReadsPoliciesWithWholeNoticeNumbers) {
  // 200 and 300 do not fit into one signed octet; cut to one they would read as -56 and 44.
  int32_t numbers[] = {1, 200, 300};
  CP_NoticeReference reference{Own(L"Org"), numbers, 3};
  const auto cert =
      TestCert::Root({.extensions = ConfigurationLine(*BuildNotice({&reference, Own(L"Текст")}))});
  EXPECT_THAT(std::string(AsText(OpenSsl({"x509 -noout -ext certificatePolicies -in", cert.certFile}))),
              testing::ContainsRegex("Policy: 1.2.3\\s+Policy: 1.2.4\\s+CPS: http://cps/\\s+User Notice:\\s+"
                                     "Organization: Org\\s+Numbers: 1, 200, 300\\s+Explicit Text: Текст"));
}

TEST(NameExtensions, APeerFollowsTheAuthorityKeyIdentifierToAnIssuerOfAnyAttributeOrder) {
  // With none, the root has no key identifier and keyIdLen must be 0. The root's subject runs CN,
  // O, C, whereas FormatName_t writes C before O before CN, so an issuer name rebuilt in that
  // order would not match the root's.
  for (const std::string keyId : {"0102", "none"}) {
    const auto root = TestCert::Root({.subject = "/CN=Root/O=Org/C=RU",
                                      .extensions = kCaProfile + "subjectKeyIdentifier=" + keyId + "\n"});
    const auto extension = FormateAuthKeyId(*DecodeOrFail<Certificate>(root.der));
    EXPECT_EQ(FormateAuthKeyIdStruct(*extension)->keyIdLen, keyId == "none" ? 0u : 2u);
    const auto user = root.Issue({.extensions = ConfigurationLine(*extension)});
    const auto verdict = TryOpenSsl({"verify -CAfile", root.certFile, user.certFile});
    EXPECT_TRUE(verdict.ok()) << verdict;
  }
}

TEST(NameExtensions, WhatCannotBeWrittenFailsTheExtension) {
  const auto brokenAuthority = AsnObject<Certificate>::Create();
  // 0500 is a NULL where an OCTET STRING belongs: the extension is there, but its value does not
  // decode.
  AppendItem(Ensure(brokenAuthority->tbsCertificate.extensions),
             MakeExtension(oid::kSubjectKeyIdentifier, false, FromHex("0500")));
  CP_NoticeReference withoutNumbers{.organization = Own(L"Org")};
  DistrPoint* missingPoint = nullptr;

  // Pairs a call with the exact codes that it must record. An empty list means that the call
  // throws without recording a code, as for a subjectAltName with no names at all.
  const std::pair<std::function<void()>, Codes> cases[] = {
      {[] { FormateAuthorityInfoAccessSyntax({}); }, {20004}},
      {[] { BuildAccess(L"ocsp", L"http://ocsp/"); }, {14002}},
      {[] { BuildAccess(L"1.2.3", nullptr); }, {20004}},
      {[] { BuildAccess(L"1.2.3", L"http://уц.рф/"); }, {1006}},
      {[&] { FormateAuthKeyId(*brokenAuthority); }, {14001}},
      {[] { FormateCRLDisrtPoins({}, oid::kFreshestCrl); }, {20004}},
      {[&] {
         // The count promises one point, but the entry is null. That is refused with a code of its
         // own, not treated like the empty list above.
         FormateCRLDisrtPoins({&missingPoint, 1, false}, oid::kFreshestCrl);
       },
       {1006}},
      {[] { BuildPoints(L"http://уц.рф/"); }, {1006}},
      {[] { FormateSubjectAltName({}); }, {}},
      {[] { FormateSubjectAltName({.emailCount = 1}); }, {1006}},
      {[] { BuildNames(L"192.0.2", L"a.example"); }, {}},
      {[] { BuildNames(L"::1", L"уц.рф"); }, {1006}},
      {[] { FormateCertPolicies({}); }, {20004}},
      {[] { BuildNotice({.explicitText = Own(L"text")}, nullptr); }, {20004}},
      {[] { BuildNotice({.explicitText = Own(L"text")}, "policy"); }, {14002}},
      {[] { BuildNotice({}); }, {20004}},
      {[&] { BuildNotice({.noticeRef = &withoutNumbers}); }, {20004}},
      {[] {
         // The URI is valid and only the id is unknown, so this row requires that a qualifier of
         // another kind is refused rather than dropped.
         BuildPolicy("1.2.4", {Own("1.3.6.1.5.5.7.2"), Own(L"http://cps/"), nullptr});
       },
       {20004}},
      {[] {
         BuildPolicy("1.2.4", {Own(oid::kCpsQualifier), Own(L"http://уц.рф/"), nullptr});
       },
       {1006}}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    EXPECT_THROW(test.first(), Failure);
    // The comparison is exact, so codes left over from one row would fail the next.
    EXPECT_EQ(TakeErrors(), test.second);
  }
}

// Gives parsers with different record types one common signature, which the table of function
// pointers below needs.
template <auto Parse>
bool Parses(const Extension& extension) {
  return Parse(extension) != nullptr;
}

TEST(NameExtensions, UnusableValuesGiveNoRecord) {
  // A value that does not decode leaves 14001, preceded by the codec's own code except for name
  // constraints. An empty SEQUENCE, 3000, decodes but holds nothing to return, so it gives null
  // without any code.
  const std::tuple<bool (*)(const Extension&), const char*, Codes> cases[] = {
      {Parses<FormateAuthInfoAccessStruct>, "0500", {20016, 14001}},
      {Parses<FormateAuthInfoAccessStruct>, "300A 3008 06022A03 A4023000", {20016}},
      {Parses<FormateAuthKeyIdStruct>, "0500", {20029, 14001}},
      {Parses<FormateCRLDistrPointsStruct>, "0500", {20014, 14001}},
      {Parses<FormateCRLDistrPointsStruct>, "3000", {}},
      {Parses<FormateSubjectAltNameStruct>, "0500", {20024, 14001}},
      {Parses<FormateCertPoliciesStruct>, "0500", {20018, 14001}},
      {Parses<FormateCertPoliciesStruct>, "3000", {}},
      {Parses<FormateCertPoliciesStruct>, "3010 300E 06022A03 3008 3006 06022A04 0500", {}},
      {Parses<FormateNameConstraintsStruct>, "0500", {14001}}};
  for (const auto& [parses, hex, codes] : cases) {
    // The id 1.2.3 belongs to none of these extensions, so the expected codes come from the value
    // alone.
    EXPECT_FALSE(parses(*MakeExtension("1.2.3", false, FromHex(hex)))) << hex;
    EXPECT_EQ(TakeErrors(), codes) << hex;
  }
}

TEST(NameExtensions, UrlsOfAllPointsComeSortedAndOnce) {
  const auto point = [](Nodes names) {
    return Sequence({DerNode::Constructed(0xA0, {DerNode::Constructed(0xA0, std::move(names))})});
  };
  // The points hold b and a, nothing, a DNS name, and a again. Only URIs count and the repeated a
  // is dropped, which leaves a, b in sorted order.
  const DerNode value =
      Sequence({point({Uri("b"), Uri("a")}), Sequence({}), point({Dns("c")}), point({Uri("a")})});
  const auto points = FormateCRLDistrPointsStruct(*MakeExtension(oid::kFreshestCrl, false, value.Encode()));
  EXPECT_THAT(GetUrls(*points), ElementsAre(L"a", L"b"));
}

}  // namespace
