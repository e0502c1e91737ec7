// Certificates, their paths, requests and CRLs.
#include <ctime>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "fuzz/harness/DerTree.h"
#include "fuzz/harness/Rogue.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/Files.h"

namespace {

constexpr char kRichSubject[] =
    "/C=RU/ST=Область/L=Town/street=Lane 1/O=Firm+OU=Unit/DC=test/title=Clerk/SN=Иванов/GN=Ivan/initials=I"
    "/serialNumber=7/INN=007707083893/OGRN=1027700132195/SNILS=12345678901/emailAddress=a@firm.test"
    "/unstructuredName=name/pseudonym=other/CN=Rich";

/// Extension lines for an end certificate, and the sections that they refer to.
constexpr char kRichUser[] = R"(extendedKeyUsage=clientAuth,emailProtection,1.2.3.4
subjectAltName=email:a@firm.test,DNS:www.firm.test,URI:https://u@www.firm.test:8/a,IP:192.0.2.1,IP:2001:db8::1,RID:1.2.3,otherName:1.2.3;UTF8:x,dirName:name
issuerAltName=DNS:ca.test
authorityKeyIdentifier=keyid,issuer:always
authorityInfoAccess=OCSP;URI:http://ca.test/ocsp,caIssuers;URI:http://ca.test/ca.crt,caIssuers;URI:ldap://ca.test/cn=CA?cACertificate
crlDistributionPoints=point,relative
freshestCRL=URI:ldap://ca.test/cn=CA?deltaRevocationList;binary
certificatePolicies=1.2.643.100.113.1,1.2.3.2,@policy
1.2.643.100.111=ASN1:UTF8String:Tool
1.2.643.100.112=DER:300C0C01610C01620C01630C0164
2.5.29.50=DER:0500
noCheck=ignored
1.2.3.9=DER:0101FF
)";
constexpr char kRichCa[] = R"(basicConstraints=critical,CA:true,pathlen:2
keyUsage=critical,keyCertSign,cRLSign
certificatePolicies=1.2.3.1,2.5.29.32.0
policyMappings=1.2.3.1:1.2.3.2
policyConstraints=requireExplicitPolicy:1,inhibitPolicyMapping:2
inhibitAnyPolicy=2
nameConstraints=critical,permitted;DNS:firm.test,permitted;email:firm.test,permitted;URI:.firm.test,permitted;IP:192.0.2.0/255.255.255.0,permitted;IP:2001:db8::/ffff:ffff::,permitted;dirName:country,excluded;DNS:bad.firm.test,excluded;email:b@firm.test,excluded;dirName:bad
)";
constexpr char kSections[] = R"([name]
C=RU
CN=Online CA
[country]
C=RU
[bad]
C=RU
O=Bad
[point]
fullname=URI:http://ca.test/ca.crl,dirName:name
reasons=keyCompromise,CACompromise
CRLissuer=dirName:name
[relative]
relativename=part
[part]
CN=Part
[policy]
policyIdentifier=1.2.3.5
CPS.1=http://ca.test/cps
userNotice.1=@notice
[notice]
explicitText=UTF8:Text
organization=Firm
noticeNumbers=1,2
)";

const std::string kDeltaCrl = "authorityKeyIdentifier=keyid\n2.5.29.27=critical,DER:020101\n";

/// Of a complete CRL that has deltas at `url`, and a scope.
std::string ScopedCrl(const std::string& url) {
  return "authorityKeyIdentifier=keyid,issuer:always\nissuerAltName=DNS:ca.test\nfreshestCRL=URI:" + url +
         "\nauthorityInfoAccess=caIssuers;URI:http://ca.test/ca.crt\n"
         "issuingDistributionPoint=critical,@scope\n[scope]\nindirectCRL=TRUE\nfullname=URI:" +
         url + "\n";
}

TestCert RichUser(const TestCert& issuer, std::string keyFile = {}) {
  return issuer.Issue({.subject = kRichSubject,
                       .extensions = kUserProfile + kRichUser + kSections,
                       .keyFile = std::move(keyFile)});
}

TestCert RichCa(const Cast& cast) {
  return Cast::Rogue(cast.rogueRoot, "Constrained CA", std::string(kRichCa) + kSections);
}

bool HasValidChain(ByteView cert, bool checkCrl, const CheckPolicyParam* policy = nullptr) {
  OutRecord<CertificateChain, FreeCertChain> chain;
  return GetCertificateChain(cert.data(), static_cast<int>(cert.size()), FromUnixSeconds(time(nullptr)),
                             checkCrl, policy, &chain.pointer) == 1 &&
         chain->valid;
}

void CheckRevocation(ByteView cert) {
  uint8_t isRoot = 0;
  CRLInfo** crls = nullptr;
  uint32_t count = 0;
  CheckCertRevokeByCRL(cert.data(), cert.size(), &isRoot, &crls, &count);
  for (CRLInfo*& crl : std::span(crls, count)) FreeCRLInfo(&crl);
  FreePtrMemory(crls);
}

// ---- One certificate ----

Seeds CertificateSeeds(const Cast& cast) {
  return {RichUser(cast.root).der, RichCa(cast).der,    cast.root.der,
          cast.rsaUser.der,        cast.onlineUser.der, cast.root.Issue({.key = KeyKind::GostC}).der};
}

void EncryptTo(ByteView cert) {
  if (AddReceiverCert(cert.data(), cert.size()) == 1)
    OutputOf(EncryptData, kDocument.data(), kDocument.size());
}

bool RunCertificate(ByteView input) {
  constexpr int kEverything = 0xFF;
  constexpr uint32_t kAlgorithmClasses[] = {0x2000, 0x6000, 0x8000};
  if (!Describes(GetCertificateExtendedInfo, FreeCertExtInfo, input)) return false;

  Describes(GetCertExtensions, FreeCertExtensions, input);
  IsCertIncludeOid(input.data(), input.size(), oid::kClientAuth);
  ViewCertUi(nullptr, nullptr, input.data(), input.size());
  for (const uint32_t kind : kAlgorithmClasses) GetOIDByCertAndType(input.data(), input.size(), kind);
  OutRecord<CertReferenceInfo, FreeCertReferenceInfo> reference;
  GetCertReference(input.data(), input.size(), oid::kSha1, &reference.pointer);
  EncryptTo(input);

  const CertBlob blob = {input.data(), static_cast<uint32_t>(input.size())};
  OutRecord<CertAnalyseInfo, FreeCertAnalyseInfo> analysis;
  return AnalyseCert(&blob, kEverything, &analysis.pointer) == 1;
}

// ---- A path: a bundle of an end certificate, and of certificates and CRLs for the "CA" store ----

Seeds PathSeeds(const Cast& cast) {
  const std::string url = "http://ca.test/ca.crl";
  const TestCert ca = RichCa(cast);
  const TestCert subCa = Cast::Rogue(ca, "Sub CA", kCaProfile + "certificatePolicies=2.5.29.32.0\n");
  const TestCert user = Cast::Rogue(
      subCa, "End", kUserProfile + "certificatePolicies=1.2.3.2\ncrlDistributionPoints=URI:" + url + "\n");
  const Bytes base = subCa.Crl({.revoked = {{user.serial, "certificateHold"}}, .extensions = ScopedCrl(url)});
  const Bytes delta = subCa.Crl({.revoked = {{user.serial, "removeFromCRL"}},
                                 .number = 2,
                                 .extensions = "2.5.29.27=critical,DER:020101\n" + ScopedCrl(url)});
  return {Bundle({RichUser(ca, kRogueKeyFile).der, ca.der, ca.Crl()}),
          Bundle({user.der, subCa.der, ca.der, ca.Crl(), base, delta})};
}

/// Keeps certificates and CRLs in the "CA" store while it lives.
class Installed {
 public:
  explicit Installed(std::vector<Bytes> objects) : objects_(std::move(objects)) {
    InhibitCachingCRL(false);
    for (const Bytes& der : objects_) {
      if (!InstallCertToStore(der.data(), der.size(), 0, L"CA")) InstallCRLToStore(der.data(), der.size());
    }
    InhibitCachingCRL(true);
  }
  Installed(const Installed&) = delete;

  ~Installed() {
    for (const Bytes& der : objects_) {
      if (!DeleteCertificate(0, L"CA", der.data(), der.size())) DeleteCrl(0, L"CA", der.data(), der.size());
    }
    // One of the objects may have replaced it.
    InhibitCachingCRL(false);
    InstallCRLToStore(Kept(kRogueCrl).data(), Kept(kRogueCrl).size());
    InhibitCachingCRL(true);
  }

 private:
  std::vector<Bytes> objects_;
};

bool RunPath(ByteView input) {
  constexpr size_t kMostObjects = 16;
  const std::vector<Bytes> objects = Unbundle(SignedByRogue(input));
  if (objects.empty() || objects.size() > kMostObjects) return false;
  const Installed installed({objects.begin() + 1, objects.end()});

  std::string wanted = "1.2.3.1";
  char* policies[] = {wanted.data()};
  const CheckPolicyParam policy = {
      .userInitialPolicySet = policies, .count = 1, .initialExplicitPolicy = true};
  const bool strictlyValid = HasValidChain(objects.front(), true, &policy);
  const bool valid = HasValidChain(objects.front(), false);
  Expect(valid || !strictlyValid, "further checks make no path valid");
  return valid;
}

// ---- Requests ----

Seeds RequestSeeds(const Cast& cast) {
  const Bytes rich = RichUser(cast.root).der;
  const CertRequestParam renewal = {.templateCertDer = rich.data(),
                                    .templateCertLen = static_cast<uint32_t>(rich.size())};
  return {RequestDer(MakeRequest(NewKeyParam(KeyKind::GostA), renewal)),
          OpenSsl({"req -new -outform DER -utf8 -multivalue-rdn -addext keyUsage=digitalSignature -key",
                   std::string(kRogueKeyFile), "-subj", std::string(kRichSubject)})};
}

bool IsCertified(ByteView request) {
  const uint8_t serial[] = {1};
  const CertBlob issuer = ServerBlob();
  const UserCertParam param = {.requestData = request.data(),
                               .requestLen = static_cast<uint32_t>(request.size()),
                               .serial = serial,
                               .serialLen = sizeof serial,
                               .notBefore = FromUnixSeconds(0),
                               .notAfter = FromUnixSeconds(1)};
  const Bytes cert = OutputOf(CreateUserCert, &issuer, &param);
  Expect(cert.empty() || Describes(GetCertificateExtendedInfo, FreeCertExtInfo, cert),
         "an issued certificate can be read");
  return !cert.empty();
}

bool RunRequest(ByteView input) {
  Describes(GetCertReqExtensions, FreeCertExtensions, input);
  Describes(FormatInfoForOpenKeyCard, FreeInfoForOpenKeyCard, input);
  return IsCertified(input) || IsCertified(SignedByRogue(input));
}

// ---- A CRL, as a download ----

Seeds CrlSeeds(const Cast& cast) {
  const std::vector<Revocation> others = {{"01", ""},
                                          {"00FF", "certificateHold"},
                                          {"02", "holdInstruction,holdInstructionReject"},
                                          {"03", "keyTime,20200101000000Z"}};
  return {
      cast.onlineCa.Crl({.revoked = others}), cast.onlineCa.Crl({.revoked = {{cast.onlineUser.serial}}}),
      cast.onlineCa.Crl({.revoked = others, .extensions = ScopedCrl(kCrlUrl)}),
      cast.onlineCa.Crl({.revoked = {{cast.onlineUser.serial, "removeFromCRL"}}, .extensions = kDeltaCrl})};
}

bool RunCrl(ByteView input) {
  const bool readable = Describes(GetCRLInfosByCRLData, FreeCRLInfo, input);
  const FakeWeb web({{kCrlUrl, Always(SignedByRogue(input))}});
  CheckRevocation(Kept(kOnlineUser));
  return readable;
}

}  // namespace

const Target kCertificateTarget = {"certificate", CertificateSeeds, RunCertificate};
const Target kPathTarget = {"path", PathSeeds, RunPath};
const Target kRequestTarget = {"request", RequestSeeds, RunRequest};
const Target kCrlTarget = {"crl", CrlSeeds, RunCrl};
