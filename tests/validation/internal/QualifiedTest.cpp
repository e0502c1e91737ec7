// The qualified check, on lists made in memory.
#include "certdata/ParsedCert.h"
#include "tests/support/Chains.h"
#include "tests/support/Stores.h"
#include "validation/qualified/CertQualifiedInfo.h"

namespace {

using Status = std::pair<int32_t, int32_t>;

// The pair is issuerStatus, then accreditedStatus. In a good result the second number is the
// status from the list, here the 2 given to Listed.
constexpr Status kQualified = {1, 2};
constexpr Status kRejected = {2, 4};

const std::string kAddress = "/C=RU/ST=Region/L=Town/street=Street";
const std::string kCaName = "/CN=CA" + kAddress;
const std::string kPerson = "/CN=Person/SNILS=12345678901";
const std::string kFirm = "/CN=Firm" + kAddress + "/INN=123456789012";

const std::string kPolicy = "certificatePolicies=1.2.3,1.2.643.100.113.1\n";
const std::string kSubjectTool = "1.2.643.100.111=DER:0C0154\n";
// Four strings of one letter each, "A" to "D"; all four must be present and filled.
const std::string kIssuerTools = "1.2.643.100.112=DER:300C0C01410C01420C01430C0144\n";
const std::string kProfile = kPolicy + kSubjectTool + kIssuerTools;

// Replaces any extensions in the options, so a caller can vary the name, the dates and the key,
// but not the profile. The identifier is the one that Listed has to repeat for the authority to be
// found.
TestCert Authority(const std::string& keyId, CertOptions options = {.subject = kCaName}) {
  options.extensions = kCaProfile + "subjectKeyIdentifier=" + keyId + "\n";
  return TestCert::Root(options);
}

TestCert Holder(const TestCert& issuer) {
  return issuer.Issue({.subject = kPerson, .extensions = kProfile});
}

// The first of the key's two certificates is a lone octet that cannot be parsed. A check that gave
// up on it would never reach the real one behind it.
CertificationAuthorityW Listed(const TestCert& authority, std::wstring keyId, AccreditedStatus status) {
  const KeyW key{std::move(keyId), {Bytes{0x30}, authority.der}};
  return {"CA", status, {HardwareSoftwareComplexW{{key}}}};
}

// Loads the list into a new object each time, so no entry is carried over from one call to the
// next.
Status StatusOf(const TestCert& cert, std::vector<CertificationAuthorityW> authorities) {
  CertQualifiedInfo info;
  info.Load({std::move(authorities)});
  const CertQualifiedStatus status = info.CheckCertQualifiedStatus(*ParsedCert::Parse(cert.der));
  return {status.issuerStatus, status.accreditedStatus};
}

// Each rejected row departs from a good one in a single way: a firm without OGRN or without its
// full address, a subject without a common name, a repeated SNILS, a different policy, or a tool
// extension that is missing or has an empty part. The issuer is listed correctly throughout, so
// only the profile can cause the rejection.
TEST(Qualified, NamesAndExtensionsMustFollowTheProfile) {
  const TestCert ca = Authority("0A1B");
  const std::string noFourthTool = "1.2.643.100.112=DER:300B0C01410C01420C01430C00\n";
  const std::tuple<std::string, std::string, Status> cases[] = {
      {kPerson, kProfile, kQualified},
      {kFirm + "/OGRN=1234567890123", kProfile, kQualified},
      {kFirm, kProfile, kRejected},
      {"/CN=Firm/C=RU/INN=123456789012/OGRN=1234567890123", kProfile, kRejected},
      {"/O=Nameless/SNILS=12345678901", kProfile, kRejected},
      {kPerson + "/SNILS=12345678901", kProfile, kRejected},
      {kPerson, "certificatePolicies=1.2.643.100.113.2\n" + kSubjectTool + kIssuerTools, kRejected},
      {kPerson, kPolicy + kIssuerTools, kRejected},
      {kPerson, kPolicy + kSubjectTool, kRejected},
      {kPerson, kPolicy + kSubjectTool + noFourthTool, kRejected},
  };
  for (const auto& [subject, extensions, expected] : cases) {
    const TestCert cert = ca.Issue({.subject = subject, .extensions = extensions, .keyFile = ca.keyFile});
    EXPECT_EQ(StatusOf(cert, {Listed(ca, L"0A1B", 2)}), expected) << subject << "\n" << extensions;
  }
  // The issuer's own name has to follow the profile too: its holder is in order, but the authority
  // has no full address.
  const TestCert homeless = Authority("0A1B", {.subject = "/CN=CA/C=RU"});
  EXPECT_EQ(StatusOf(Holder(homeless), {Listed(homeless, L"0A1B", 2)}), kRejected);
}

TEST(Qualified, IssuerMustBeListedCurrentAndTheRealSigner) {
  const TestCert ca = Authority("0A1B");
  const TestCert holder = Holder(ca);
  const CertificationAuthorityW accredited = Listed(ca, L"0A1B", 2);
  // Both entries have the same key identifier. The first match decides, so the status is 3
  // although the entry behind it says 2.
  EXPECT_EQ(StatusOf(holder, {Listed(ca, L"0A1B", 3), accredited}), Status(1, 3));
  // An authority that is listed, but under another key identifier, gives 4 with an issuer status
  // of 1; the empty list below gives the full rejection.
  EXPECT_EQ(StatusOf(holder, {Listed(ca, L"FFFF", 2)}), Status(1, 4));
  EXPECT_EQ(StatusOf(holder, {}), kRejected);

  // Has the name and key of the real authority, so the holder's signature would verify with it;
  // only the dates rule it out. An expired entry does not end the search, as the current one after
  // it still qualifies the holder.
  const TestCert expired = Authority("0A1B", {.subject = kCaName, .notAfter = -1h, .keyFile = ca.keyFile});
  EXPECT_EQ(StatusOf(holder, {Listed(expired, L"0A1B", 2)}), kRejected);
  EXPECT_EQ(StatusOf(holder, {Listed(expired, L"0A1B", 2), accredited}), kQualified);

  // The right name and key identifier are not enough: this holder was signed by another key. The
  // self-signed certificate below fails as well, though it carries the listed identifier and the
  // holder's profile.
  EXPECT_EQ(StatusOf(Holder(Authority("0A1B")), {accredited}), kRejected);
  const TestCert selfMade = TestCert::Root(
      {.subject = kCaName + "/SNILS=12345678901", .extensions = kProfile + "subjectKeyIdentifier=0A1B\n"});
  EXPECT_EQ(StatusOf(selfMade, {accredited}), kRejected);
}

TEST(Qualified, TheReaderTakesNothingForAList) {
  const Bytes data = Authority("0A1B").der;
  EXPECT_FALSE(TestGetQualCertInfos(data.data(), data.size()));
}

// The mark needs both the flag and a chain that is otherwise valid. It stands on the issuer, the
// second element, while the leaf keeps code 0.
TEST(Qualified, AnalysisMarksAValidChainThatIsNotQualified) {
  const TestCert ca = Authority("0A1B");
  Trust(ca);
  auto param = std::make_unique<QualifiedParam>();
  param->info.Load({{Listed(ca, L"0A1B", 2)}});
  // Marks the list as loaded, which no reader has done here because the entries are made in
  // memory.
  param->initResult = true;
  InstallQualifiedParam(std::move(param));
  const auto chainOf = [](const TestCert& cert, int flags) {
    const CertBlob blob{cert.der.data(), static_cast<uint32_t>(cert.der.size()), nullptr};
    OutRecord<CertAnalyseInfo, FreeCertAnalyseInfo> info;
    MustSucceed(AnalyseCert(&blob, ZORV_ANALYSE_CHAIN | flags, &info.pointer));
    // The result is built before info goes out of scope and frees the record.
    return ChainResult(*info->chain);
  };

  const TestCert plain = ca.Issue();
  EXPECT_TRUE(chainOf(Holder(ca), ZORV_ANALYSE_QUALIFIED).valid);
  EXPECT_TRUE(chainOf(plain, 0).valid);
  const ChainResult marked = chainOf(plain, ZORV_ANALYSE_QUALIFIED);
  EXPECT_FALSE(marked.valid);
  EXPECT_EQ(marked.codes, (Codes{0, 13041}));
  EXPECT_EQ(marked.errors, MessagesOf({16013}));
  // An expired leaf already makes the chain invalid, so 13041 is not added.
  EXPECT_EQ(chainOf(ca.Issue({.notAfter = -1h}), ZORV_ANALYSE_QUALIFIED).codes, (Codes{16101, 0}));
}

}  // namespace
