/*
 * Creates certificate requests, self-signed roots and user certificates, and has OpenSSL verify,
 * print or rebuild them. Most tests take the same path: a new key gives a request, ParamFor wraps
 * it with a serial and a period, and the issuing call returns DER that is compared with OpenSSL's
 * or read back. The refusal tests compare the whole list of error codes, which runs from the
 * outermost call down to the cause. Parameters hold bare pointers, so the requests, texts and
 * records they name must live until the call returns.
 */
#include <sstream>

#include "base/Oids.h"
#include "tests/services/Issuing.h"

namespace {

using testing::HasSubstr;

// The top bit of 9A is set, so DER needs the zero before it to keep the number positive. OpenSSL
// prints the serial as 9A01.
constexpr uint8_t kSerial[] = {0x00, 0x9A, 0x01};

// Makes a new key for each call, and a request with a common name as its whole subject. The bytes
// are PEM with a terminating zero; RequestDer turns them into DER where a test needs to parse or
// cut them.
Bytes RequestFor(const wchar_t* name, KeyKind kind = KeyKind::GostA, const wchar_t* pin = nullptr) {
  return MakeRequest(NewKeyParam(kind, pin), {.subject = {.commonName = Text(name)}});
}

// Serves both UserCertParam and SelfSignCertParam, which share these field names. The PIN of a
// self-signed certificate is left unset, and a caller whose key has one adds it. The request is
// held by pointer, so it must not be a temporary. The period starts an hour ago, which makes the
// certificate valid at once.
template <class Param = UserCertParam>
Param ParamFor(const Bytes& request, const CertExtensions& extensions = {}) {
  return {.requestData = request.data(),
          .requestLen = static_cast<uint32_t>(request.size()),
          .serial = kSerial,
          .serialLen = sizeof kSerial,
          .notBefore = FromNow(-1h),
          .notAfter = FromNow(24h),
          .extensions = extensions};
}

std::string PemFile(const Bytes& cert) {
  return ScratchFile(OpenSsl({"x509 -inform DER -in", cert}));
}

// The utf8 option keeps Cyrillic names readable instead of escaped, so that they can be compared
// with literals.
std::string Print(const Bytes& cert, const char* options) {
  return std::string(
      AsText(OpenSsl({"x509 -noout -nameopt utf8,sep_comma_plus -inform DER -in", cert, options})));
}

// Goes from the certificate to its signed part, to the last element of that, and through its tag
// to the sequence of extensions. A certificate without extensions has something else in that last
// place.
DerNode ExtensionsOf(const Bytes& cert) {
  return DerNode::Parse(cert).At({0, -1, 0});
}

class CertIssuanceByKey : public testing::TestWithParam<KeyKind> {};
INSTANTIATE_TEST_SUITE_P(, CertIssuanceByKey, testing::Values(KeyKind::GostA, KeyKind::Rsa), KindName);

TEST_P(CertIssuanceByKey, OpenSslAcceptsRequestRootAndUser) {
  const Bytes rootRequest = RequestFor(L"Корневой УЦ", GetParam(), L"пин");
  EXPECT_TRUE(AsText(rootRequest).starts_with("-----BEGIN NEW CERTIFICATE REQUEST-----"));
  // The terminating zero is counted in the size, so the text can be used as a C string.
  EXPECT_EQ(rootRequest.back(), 0);
  // Unlike `req -verify`, this fails on a bad signature.
  OpenSsl({"x509 -req -in", rootRequest, "-key", NewKeyFile(KeyKind::GostA)});

  KeyUsage usage{.bits = ZORV_KEY_USAGE_KEY_CERT_SIGN, .critical = true};
  auto rootParam = ParamFor<SelfSignCertParam>(rootRequest, {.keyUsage = &usage});
  // The same PIN that the root's key was made with. The issuer record below carries it again,
  // since signing the user's certificate uses that key too.
  rootParam.pin = L"пин";
  const Bytes root = MustIssue(CreateSelfSignCert, &rootParam);

  // The root's request went in as PEM and this one goes in as DER: both forms have to be accepted.
  const Bytes userRequest = RequestDer(RequestFor(L"Иванов", GetParam()));
  auto userParam = ParamFor(userRequest);
  userParam.notAfter = FromUnixSeconds(2524608000);  // the first second that UTCTime can't hold
  const CertBlob issuer{root.data(), static_cast<uint32_t>(root.size()), L"пин"};
  const Bytes user = MustIssue(CreateUserCert, &issuer, &userParam);

  // OpenSSL normally trusts a root without checking its own signature. The option -check_ss_sig
  // makes it do so, which tests the self-signed certificate as well as the user's.
  OpenSsl({"verify -x509_strict -check_ss_sig -CAfile", PemFile(root), PemFile(user)});
  EXPECT_EQ(Print(user, "-subject -issuer -serial -enddate"),
            "subject=CN=Иванов\nissuer=CN=Корневой УЦ\nserial=9A01\nnotAfter=Jan  1 00:00:00 2050 GMT\n");
  // Neither call was given basic constraints: the kind of call decides whether the certificate is
  // a CA.
  EXPECT_THAT(Print(root, "-ext basicConstraints"), HasSubstr("critical\n    CA:TRUE\n"));
  EXPECT_THAT(Print(user, "-ext basicConstraints"), HasSubstr("critical\n    CA:FALSE\n"));
}

TEST_P(CertIssuanceByKey, IssuesUnderAnOpenSslAuthorityWhateverTheOrderOfItsName) {
  // The names run from CN to C, the reverse of the usual order. The issuer in the new certificate
  // has to match the authority's subject, or OpenSSL finds no chain.
  const TestCert root = TestCert::Root({.subject = "/CN=Root/O=Org/C=RU", .key = GetParam()});
  const Signer authority(
      root, {.cert = {.subject = "/CN=Sub/O=Org/C=RU", .extensions = kCaProfile}, .install = true});
  const Bytes request = OpenSsl({"req -new -newhdr -subj /CN=User/C=RU -key", NewKeyFile(GetParam())});
  const auto param = ParamFor(request);
  const CertBlob issuer = authority.Blob();
  const Bytes user = MustIssue(CreateUserCert, &issuer, &param);
  // The authority is passed as untrusted, so the check succeeds only if a chain leads from the
  // user through it to the root.
  OpenSsl({"verify -x509_strict -CAfile", root.certFile, "-untrusted", authority.certFile, PemFile(user)});
  // The order of the request's subject is kept too.
  EXPECT_EQ(Print(user, "-subject"), "subject=CN=User,C=RU\n");
}

TEST(CertIssuance, WritesExtensionsAsOpenSslDoes) {
  // 0x80 is digitalSignature, 0x08 keyAgreement and 0x8000 decipherOnly. The last is the ninth bit
  // of the BIT STRING and falls into its second byte: 88 80, with 7 bits unused.
  KeyUsage usage{.bits = 0x8088, .critical = true};
  char* purposes[] = {Text(oid::kEmailProtection), Text(oid::kClientAuth)};
  EnhancedKeyUsage extendedUsage{.count = 2, .oids = purposes};
  OneUrl crl(L"http://ca.example/base.crl");
  OneUrl delta(L"http://ca.example/delta.crl");
  AuthInfoAccessDescription ocsp{Text(L"1.3.6.1.5.5.7.48.1"), Text(L"http://ca.example/ocsp")};
  AuthInfoAccessDescription* descriptions[] = {&ocsp};
  AuthInfoAccess access{.descriptions = descriptions, .count = 1};
  CP_PolicyInformation policy{.policyIdentifier = Text("1.2.643.100.113.1")};
  CP_PolicyInformation* policyList[] = {&policy};
  CertPolicies policies{.policies = policyList, .count = 1};
  SubjectSignTool subjectTool{.tool = Text(L"Средство")};
  CertIssuerSignTool issuerTools{Text(L"a"), Text(L"b"), Text(L"c"), Text(L"d")};
  wchar_t* host = Text(L"user.example");
  SubjectAlternativeName names{.dnsNames = &host, .dnsNameCount = 1};
  // Asks for a CA with a path length, while the expected extension says CA:false: a user
  // certificate must not become a CA because its parameters say so.
  BasicConst ignored{.cA = true, .pathLenConstraint = 1};
  PolicyMappingPair pair{Text("1.2.3"), Text("1.2.4")};
  PolicyMappingPair* pairs[] = {&pair};
  PolicyMapping mapping{.count = 1, .mappings = pairs, .critical = true};
  // Zero is a real value here and must be written, which is why the record takes pointers: a null
  // one means absent. 200 has its top bit set, so DER writes it in two bytes, 00 C8, just as the
  // 128 below becomes 00 80.
  int64_t skipCerts[] = {0, 200};
  PolConstraints constraints{&skipCerts[0], &skipCerts[1]};
  InhibitAnyPolicy inhibit{.skipCerts = 128};

  const TestCert root = TestCert::Root();
  const Signer authority = NewAuthority(root);
  const Bytes request = RequestDer(RequestFor(L"User"));
  const auto param = ParamFor(request, {.eku = &extendedUsage,
                                        .keyUsage = &usage,
                                        .crlDistrPoints = &crl.points,
                                        .freshestCrl = &delta.points,
                                        .authInfoAccess = &access,
                                        .policies = &policies,
                                        .subjectSignTool = &subjectTool,
                                        .issuerSignTool = &issuerTools,
                                        .subjectAltName = &names,
                                        .basicConstraints = &ignored,
                                        .policyMappings = &mapping,
                                        .policyConstraints = &constraints,
                                        .inhibitAnyPolicy = &inhibit,
                                        .ocspNoCheck = &usage,
                                        .soaIdentifier = &usage});
  const CertBlob issuer = authority.Blob();
  DerNode ours = ExtensionsOf(MustIssue(CreateUserCert, &issuer, &param));

  // Taken out because it names the issuer, and OpenSSL's certificate below is issued by the root,
  // not by this authority. The order matters: once this one is gone, the third from the end is the
  // SOA identifier, before the subject key identifier and the basic constraints.
  EXPECT_EQ(ours.Remove(-2)[0], DerNode::Oid(oid::kAuthorityKeyIdentifier));
  // The record passed for it is marked critical, yet neither that flag nor a value is written: the
  // object identifier is followed by an empty OCTET STRING.
  EXPECT_EQ(ours.Remove(-3).Encode(), FromHex("3007 0603551D32 0400")) << "the SOA identifier has no value";
  // OpenSSL certifies the same request, so the key identifiers, hashes of the same key, are equal.
  // It writes extensions in the order of these lines, which must therefore follow the library's
  // order for the bytes to match. The DER line is a sequence of 12 bytes: four UTF8Strings of one
  // letter, three bytes each.
  const TestCert peers = root.Certify(request, {.extensions = R"(
    keyUsage=critical,digitalSignature,keyAgreement,decipherOnly
    extendedKeyUsage=emailProtection,clientAuth
    crlDistributionPoints=URI:http://ca.example/base.crl
    freshestCRL=URI:http://ca.example/delta.crl
    authorityInfoAccess=OCSP;URI:http://ca.example/ocsp
    certificatePolicies=1.2.643.100.113.1
    1.2.643.100.111=ASN1:FORMAT:UTF8,UTF8String:Средство
    1.2.643.100.112=DER:300C0C01610C01620C01630C0164
    subjectAltName=DNS:user.example
    inhibitAnyPolicy=128
    policyConstraints=requireExplicitPolicy:0,inhibitPolicyMapping:200
    policyMappings=critical,1.2.3:1.2.4
    noCheck=ignored
    subjectKeyIdentifier=hash
    authorityKeyIdentifier=none
    basicConstraints=critical,CA:false
  )"});
  EXPECT_EQ(ToHex(ours.Encode()), ToHex(ExtensionsOf(peers.der).Encode()));
}

// Reads a request's extensions back through the library. The call has to succeed, so a null
// pointer in the result means that the request has none, not that reading failed.
OutRecord<CertExtensions, FreeCertExtensions> Requested(const Bytes& request) {
  OutRecord<CertExtensions, FreeCertExtensions> extensions;
  MustSucceed(GetCertReqExtensions(request.data(), request.size(), &extensions.pointer));
  return extensions;
}

TEST(CertIssuance, RequestHasExtensionsOnlyWithAUsage) {
  // Without a key usage the sign tool is left out silently: the request is made and holds no
  // extensions. With a usage, below, both are written.
  SubjectSignTool tool{.tool = Text(L"Tool")};
  CertRequestParam param{.extensions = {.subjectSignTool = &tool}};
  EXPECT_EQ(Requested(MakeRequest(NewKeyParam(KeyKind::GostA), param)).pointer, nullptr);

  KeyUsage usage{.bits = ZORV_KEY_USAGE_KEY_CERT_SIGN};
  param.extensions.keyUsage = &usage;
  const Bytes request = MakeRequest(NewKeyParam(KeyKind::GostA), param);
  EXPECT_STREQ(Requested(request)->subjectSignTool->tool, L"Tool");
  DerNode attribute = DerNode::Parse(RequestDer(request)).WithOid(oid::kRequestExtensions);
  // A BIT STRING of two content bytes: 02 says that two bits are unused, and 04 is bit 5,
  // keyCertSign.
  EXPECT_EQ(attribute.WithOid(oid::kKeyUsage)[1].content, FromHex("03020204"));
}

TEST(CertIssuance, TemplateReplacesSubjectAndExtensions) {
  const TestCert model = TestCert::Root(
      {.subject = "/CN=Old/C=RU",
       .extensions = "keyUsage=nonRepudiation\nsubjectAltName=IP:192.0.2.1\ncertificatePolicies=1.2.3\n"});
  CertRequestParam param{.subject = {.commonName = Text(L"Ignored")},
                         .templateCertDer = model.der.data(),
                         .templateCertLen = static_cast<uint32_t>(model.der.size())};
  const KeyParam key = NewKeyParam(KeyKind::GostA);
  const Bytes request = MakeRequest(key, param);
  // In a request the subject follows the version. In a certificate it is the sixth element, after
  // version, serial, algorithm, issuer and period. Comparing the encoded names shows that the
  // template's is copied whole and "Ignored" is not used.
  EXPECT_EQ(DerNode::Parse(RequestDer(request)).At({0, 1}), DerNode::Parse(model.der).At({0, 5}));
  const auto extensions = Requested(request);
  EXPECT_EQ(extensions->keyUsage->bits, ZORV_KEY_USAGE_NON_REPUDIATION);
  EXPECT_STREQ(extensions->subjectAltName->ipAddresses[0], L"192.0.2.1");
  // The template's policies are not carried over, although it has some: the key usage and
  // alternative name are.
  EXPECT_FALSE(extensions->policies || extensions->subjKeyId);

  DerNode withoutExtensions = DerNode::Parse(model.der);
  // Drops the extensions from the signed part. Encode must come after this, since the lengths of
  // the enclosing sequences change. Such a template is still a certificate, so its code differs
  // from that of the cut one below.
  withoutExtensions[0].Remove(-1);
  const Bytes bare = withoutExtensions.Encode();
  param.templateCertDer = bare.data();
  param.templateCertLen = bare.size();
  EXPECT_EQ(Issue(CreateCertRequest, &key, &param).errors, (Codes{13017, 13036}));
  param.templateCertLen = 20;
  EXPECT_EQ(Issue(CreateCertRequest, &key, &param).errors, (Codes{13017, 14001}));
}

TEST(CertIssuance, ExtensionThatCannotBeBuiltFailsTheCall) {
  KeyUsage usage{.bits = ZORV_KEY_USAGE_DIGITAL_SIGNATURE};
  // The first purpose is valid and the second is a name where a dotted number is needed: one bad
  // entry fails the list.
  char* purposes[] = {Text(oid::kClientAuth), Text("clientAuth")};
  EnhancedKeyUsage badPurpose{.count = 2, .oids = purposes};
  OneUrl cyrillic(L"http://уц.example/base.crl");
  SubjectSignTool emptyTool{.tool = Text(L"")};
  CertIssuerSignTool missingTool{Text(L"a"), Text(L""), Text(L"c"), Text(L"d")};
  SubjectAlternativeName noNames{};
  PolConstraints noConstraint{};
  // The list has one entry and that entry is null, which must give an error code and not a crash.
  PolicyMappingPair* nullPair = nullptr;
  PolicyMapping badMapping{.count = 1, .mappings = &nullPair};
  // Characters that only a look-alike or a dropped unit would write: the names would be others.
  OneUrl minus(L"http://example.com/base\u2212delta.crl"), macron(L"http://exāmple.com/base.crl");
  wchar_t* wideHost[] = {Text(L"\uFF45xample.com")};
  SubjectAlternativeName wideName{.dnsNames = wideHost, .dnsNameCount = 1};
  wchar_t* macronMail[] = {Text(L"ivan@exāmple.ru")};
  SubjectAlternativeName macronAddress{.emails = macronMail, .emailCount = 1};
  AuthInfoAccessDescription fullWidth{Text(L"1.3.6.1.5.5.7.48.1"), Text(L"http://ocsp.\uFF45xample.com")};
  AuthInfoAccessDescription* descriptions[] = {&fullWidth};
  AuthInfoAccess wideAccess{.descriptions = descriptions, .count = 1};
  SubjectSignTool surrogateTool{.tool = Text(L"Tool \xD800")}, beyondTool{.tool = Text(L"Tool \x110000")};
  // Characters of code page 1252 that IA5String lacks: no byte of a code page stands in, and no IDNA or
  // percent-encoding either.
  OneUrl accented(L"http://x/\u00E9"), euro(L"http://x/\u20AC.crl");
  wchar_t* accentedHost[] = {Text(L"ex\u00E1mple.com")};
  wchar_t* accentedMail[] = {Text(L"\u00E4@x.ru")};
  wchar_t* accentedUri[] = {Text(L"http://x/\u00E9")};
  SubjectAlternativeName hostName{.dnsNames = accentedHost, .dnsNameCount = 1},
      mailName{.emails = accentedMail, .emailCount = 1}, uriName{.uris = accentedUri, .uriCount = 1};
  AuthInfoAccessDescription accentedOcsp{Text(L"1.3.6.1.5.5.7.48.1"), Text(L"http://x/\u00E9")};
  AuthInfoAccessDescription* accentedDescriptions[] = {&accentedOcsp};
  AuthInfoAccess accentedAccess{.descriptions = accentedDescriptions, .count = 1};
  CP_PolicyQualifierInfo cps{.policyQualifierId = Text("1.3.6.1.5.5.7.2.1"),
                             .cpsUri = Text(L"http://x/\u00E9")};
  CP_PolicyQualifierInfo* qualifiers[] = {&cps};
  CP_PolicyInformation policy{
      .policyIdentifier = Text("1.2.3"), .qualifiers = qualifiers, .qualifierCount = 1};
  CP_PolicyInformation* policyList[] = {&policy};
  CertPolicies accentedPolicies{.policies = policyList, .count = 1};
  // Pairs an extension with the codes it causes. The first code tells which extension failed, and
  // those after it, where there are any, why. The codes of the call itself are put before them in
  // the loop.
  const std::pair<CertExtensions, Codes> cases[] = {
      {{.eku = &badPurpose}, {20005, 20006, 14002}},
      {{.crlDistrPoints = &cyrillic.points}, {20013, 1006}},
      {{.crlDistrPoints = &minus.points}, {20013, 1006}},
      {{.freshestCrl = &macron.points}, {20013, 1006}},
      {{.crlDistrPoints = &accented.points}, {20013, 1006}},
      {{.freshestCrl = &euro.points}, {20013, 1006}},
      {{.subjectAltName = &wideName}, {20023, 1006}},
      {{.subjectAltName = &macronAddress}, {20023, 1006}},
      {{.subjectAltName = &hostName}, {20023, 1006}},
      {{.subjectAltName = &mailName}, {20023, 1006}},
      {{.subjectAltName = &uriName}, {20023, 1006}},
      {{.authInfoAccess = &wideAccess}, {20015, 1006}},
      {{.authInfoAccess = &accentedAccess}, {20015, 1006}},
      {{.policies = &accentedPolicies}, {20017, 1006}},
      {{.subjectSignTool = &surrogateTool}, {20019, 1006}},
      {{.subjectSignTool = &beyondTool}, {20019, 1006}},
      {{.subjectSignTool = &emptyTool}, {20019}},
      {{.issuerSignTool = &missingTool}, {20021, 20004}},
      {{.subjectAltName = &noNames}, {20023}},
      {{.policyMappings = &badMapping}, {20027, 20004}},
      {{.policyConstraints = &noConstraint}, {20030, 20004}},
  };
  const Signer authority = NewAuthority(TestCert::Root());
  const CertBlob issuer = authority.Blob();
  const Bytes request = RequestFor(L"User");
  const KeyParam key = NewKeyParam(KeyKind::GostA, nullptr, L"Second try");
  // Taken by value, because the key usage is added to the extensions below.
  for (auto [extensions, causes] : cases) {
    // For a request and a bad distribution point, {13017, 13036} and {20013, 1006} give {13017,
    // 13036, 20013, 1006}.
    const auto above = [&](Codes codes) {
      codes.insert(codes.end(), causes.begin(), causes.end());
      return codes;
    };
    // A request leaves its extensions out unless there is a key usage. Without this line
    // CreateCertRequest would skip the bad extension and succeed.
    extensions.keyUsage = &usage;
    const CertRequestParam requestParam{.extensions = extensions};
    const auto rootParam = ParamFor<SelfSignCertParam>(request, extensions);
    const auto userParam = ParamFor(request, extensions);
    EXPECT_EQ(Issue(CreateCertRequest, &key, &requestParam).errors, above({13017, 13036}));
    EXPECT_EQ(Issue(CreateSelfSignCert, &rootParam).errors, above({13027, 13028}));
    EXPECT_EQ(Issue(CreateUserCert, &issuer, &userParam).errors, above({13030, 13032}));
  }
  // The key names its container, and the same key was used in every round above. A container left
  // behind by a failed call would be in the way here.
  EXPECT_NO_THROW(MakeRequest(key, {})) << "the failures left no container of that name";
}

/// The string values of a DER object as OpenSSL reads them, each "TYPE:value".
std::vector<std::string> StringsOf(const Bytes& der) {
  // Reads the output of asn1parse line by line. A primitive value has "prim: ", its type, padding,
  // then a colon and the text, so a line becomes for example "PRINTABLESTRING:RU". Lines of
  // constructed values have no "prim: ", and values shown without text have no colon after the
  // type; both are skipped.
  std::vector<std::string> strings;
  std::istringstream lines(std::string(AsText(OpenSsl({"asn1parse -inform DER -in", der}))));
  for (std::string line; std::getline(lines, line);) {
    const size_t type = line.find("prim: "), colon = line.find(':', type + 6);
    if (type == std::string::npos || colon == std::string::npos) continue;
    // The type ends at the first blank. OCTET STRING and BIT STRING are thereby cut to OCTET and
    // BIT and don't count as text.
    const std::string name = line.substr(type + 6, line.find(' ', type + 6) - type - 6);
    if (name.ends_with("STRING") && name != "OCTET" && name != "BIT")
      strings.push_back(name + line.substr(colon));
  }
  return strings;
}

TEST(CertIssuance, ANameIsWrittenAsGivenOrNotAtAll) {
  const KeyParam key = NewKeyParam(KeyKind::GostA, nullptr, L"Named exactly");
  const struct {
    // A pointer to member, so that one loop can set a different field of the subject in each row.
    wchar_t* Cert_RDN::*field;
    const wchar_t* text;
  } refused[] = {
      {&Cert_RDN::emailAddress, L"ivan@exāmple.ru"},   // IA5String: 'a' would stand in
      {&Cert_RDN::emailAddress, L"ivan@exámple.ru"},   // and code page 1252 would give the byte E1
      {&Cert_RDN::emailAddress, L"rené@example.com"},  // the same
      {&Cert_RDN::domainComponent, L"\uFF45xample"},   // full-width: 'e'
      {&Cert_RDN::domainComponent, L"€x"},             // 1252: the byte 80, which OpenSSL drops
      {&Cert_RDN::serialNumber, L"12\u221234"},        // minus sign: '-'
      {&Cert_RDN::serialNumber, L"é123"},              // PrintableString has no accents
      {&Cert_RDN::serialNumber, L"a@1"},               // nor '@'
      {&Cert_RDN::countryName, L"R\u0551"},            // Armenian: '?'
      {&Cert_RDN::countryName, L"RÜ"},
      {&Cert_RDN::countryName, L"R_"},
      {&Cert_RDN::inn, L"12-345678901"},  // NumericString: digits and space only
      {&Cert_RDN::inn, L"1234567890½"},
      {&Cert_RDN::snils, L"123.456"},
      {&Cert_RDN::commonName, L"Иван\xDC00ов"},        // UTF8String: an unpaired surrogate would be dropped
      {&Cert_RDN::organizationName, L"Zorv\x110000"},  // and so would a value above U+10FFFF
  };
  for (const auto& [field, text] : refused) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
    // Fresh in each round, so the field under test is the sole one set and the codes can have no
    // other cause.
    CertRequestParam param{};
    param.subject.*field = Text(text);
    EXPECT_EQ(Issue(CreateCertRequest, &key, &param).errors, (Codes{13017, 13036, 1006}));
  }

  // Each type's whole repertoire goes through as given, in the types chosen before: Cyrillic in UTF-8.
  CertRequestParam param{};
  param.subject.inn = Text(L"0123456789 ");
  param.subject.emailAddress = Text(L"ivan+x_y~z@example.ru");
  param.subject.countryName = Text(L"RU");
  param.subject.commonName = Text(L"Иванов Иван");
  param.subject.domainComponent = Text(L"!\"#$%&*;<>@[\\]^_`{|}~");
  param.subject.serialNumber = Text(L"AZaz09 '()+,-./:=?");
  const Bytes request = MakeRequest(key, param);
  // Compares the whole list: it also fixes the order of the name's parts and the string type of
  // each, and shows that the blank after the digits is kept.
  EXPECT_THAT(
      StringsOf(RequestDer(request)),
      testing::ElementsAre("NUMERICSTRING:0123456789 ", "IA5STRING:ivan+x_y~z@example.ru",
                           "PRINTABLESTRING:RU", "UTF8STRING:Иванов Иван",
                           "IA5STRING:!\"#$%&*;<>@[\\]^_`{|}~", "PRINTABLESTRING:AZaz09 '()+,-./:=?"));

  // The alternative names in ASCII, as internationalised names and addresses must be given.
  wchar_t* hosts[] = {Text(L"xn--caf-dma.example")};
  wchar_t* mails[] = {Text(L"ivan@xn--e1afmkfd.xn--p1ai")};
  wchar_t* uris[] = {Text(L"http://x.example/caf%C3%A9?a=b&c=~d")};
  SubjectAlternativeName altName{
      .emails = mails, .emailCount = 1, .dnsNames = hosts, .dnsNameCount = 1, .uris = uris, .uriCount = 1};
  // And the locations, in each extension that holds one.
  OneUrl crl(L"http://ca.example/~base_1.crl?a=%20"), delta(L"ldap://ca.example/cn=Delta,o=Zorv");
  AuthInfoAccessDescription ocsp{Text(L"1.3.6.1.5.5.7.48.1"), Text(L"http://ocsp.example/{a|b}")};
  AuthInfoAccessDescription* descriptions[] = {&ocsp};
  AuthInfoAccess access{.descriptions = descriptions, .count = 1};
  CP_PolicyQualifierInfo cps{.policyQualifierId = Text(oid::kCpsQualifier),
                             .cpsUri = Text(L"http://x.example/cps#\\")};
  CP_PolicyQualifierInfo* qualifiers[] = {&cps};
  CP_PolicyInformation policy{
      .policyIdentifier = Text("1.2.3"), .qualifiers = qualifiers, .qualifierCount = 1};
  CP_PolicyInformation* policyList[] = {&policy};
  CertPolicies policies{.policies = policyList, .count = 1};
  // The request brings no extensions of its own, so those in the certificate come from this
  // parameter.
  auto rootParam = ParamFor<SelfSignCertParam>(request, {.crlDistrPoints = &crl.points,
                                                         .freshestCrl = &delta.points,
                                                         .authInfoAccess = &access,
                                                         .policies = &policies,
                                                         .subjectAltName = &altName});
  const Bytes root = MustIssue(CreateSelfSignCert, &rootParam);
  EXPECT_THAT(Print(root, "-ext subjectAltName"),
              HasSubstr("email:ivan@xn--e1afmkfd.xn--p1ai, DNS:xn--caf-dma.example, "
                        "URI:http://x.example/caf%C3%A9?a=b&c=~d\n"));
  const std::string locations =
      Print(root, "-ext crlDistributionPoints,freshestCRL,authorityInfoAccess,certificatePolicies");
  for (const char* shown :
       {"URI:http://ca.example/~base_1.crl?a=%20\n", "URI:ldap://ca.example/cn=Delta,o=Zorv\n",
        "OCSP - URI:http://ocsp.example/{a|b}\n", "CPS: http://x.example/cps#\\\n"})
    EXPECT_THAT(locations, HasSubstr(shown));
  // Reads the same certificate back through the library. The texts must equal those passed in, so
  // writer and reader can't both be wrong in the same way without OpenSSL's output above
  // differing.
  OutRecord<CertExtensions, FreeCertExtensions> read;
  MustSucceed(GetCertExtensions(root.data(), root.size(), &read.pointer));
  const SubjectAlternativeName& readName = *read->subjectAltName;
  // An ASSERT, since the lines below index the first entry of each list.
  ASSERT_TRUE(readName.emailCount == 1 && readName.dnsNameCount == 1 && readName.uriCount == 1);
  EXPECT_STREQ(readName.emails[0], mails[0]);
  EXPECT_STREQ(readName.dnsNames[0], hosts[0]);
  EXPECT_STREQ(readName.uris[0], uris[0]);
  EXPECT_STREQ(read->crlDistrPoints->points[0]->name->fullName->urls[0], crl.url);
  EXPECT_STREQ(read->freshestCrl->points[0]->name->fullName->urls[0], delta.url);
  EXPECT_STREQ(read->authInfoAccess->descriptions[0]->accessLocation, ocsp.accessLocation);
  EXPECT_STREQ(read->policies->policies[0]->qualifiers[0]->cpsUri, cps.cpsUri);
}

TEST(CertIssuance, BadInputIsRefusedInOrder) {
  const TestCert root = TestCert::Root();
  const Signer authority = NewAuthority(root);
  const Bytes request = RequestDer(RequestFor(L"User"));
  const auto errors = [](const CertBlob& issuer, const UserCertParam& param) {
    return Issue(CreateUserCert, &issuer, &param).errors;
  };
  // Well-formed DER, but of a request. It serves as a bad issuer in the cases below, where the
  // codes show whether the request or the issuer is looked at first.
  const CertBlob notACertificate{request.data(), static_cast<uint32_t>(request.size())};

  UserCertParam noSerial = ParamFor(request);
  noSerial.serialLen = 0;
  EXPECT_EQ(errors(authority.Blob(), noSerial), (Codes{13030, 1006}));
  EXPECT_EQ(errors({}, ParamFor(request)), (Codes{13030, 1006}));
  EXPECT_EQ(Issue(CreateSelfSignCert, nullptr).errors, (Codes{13027, 1006}));
  EXPECT_EQ(Issue(CreateCertRequest, nullptr, nullptr).errors, (Codes{13017, 1006}));

  const Bytes truncated(request.begin(), request.end() - 1);
  // Both arguments are bad, and the codes are those of the request: it is parsed before the
  // issuer.
  EXPECT_EQ(errors(notACertificate, ParamFor(truncated)), (Codes{13030, 13035, 14001}));

  DerNode renamed = DerNode::Parse(request);
  // Turns the last letter of "User", 0x72, into 0x73, an s. The length stays the same and the DER
  // stays valid, but the signature no longer matches the content.
  renamed.WithOid(oid::kCommonName)[1].content.back() ^= 1;
  EXPECT_THAT(errors(notACertificate, ParamFor(renamed.Encode())), StartsWithCodes({13030, 13038}));

  // DSA is checked only with SHA-1 and a q of 160 bits: OpenSSL's proof of possession in DSA with SHA-256
  // is one that cannot be checked here, not a false one.
  const Bytes dsaKey =
      OpenSsl({"genpkey -paramfile",
               OpenSsl({"genpkey -genparam -algorithm DSA -pkeyopt pbits:2048 -pkeyopt qbits:256"})});
  const Bytes dsaRequest = OpenSsl({"req -new -sha256 -outform DER -subj /CN=User -key", dsaKey});
  OpenSsl({"x509 -req -inform DER -in", dsaRequest, "-key", dsaKey});  // fails on a bad signature
  const auto dsaRootParam = ParamFor<SelfSignCertParam>(dsaRequest);
  EXPECT_EQ(Issue(CreateSelfSignCert, &dsaRootParam).errors, (Codes{13027, 10008, 2000}));
  EXPECT_EQ(errors(authority.Blob(), ParamFor(dsaRequest)), (Codes{13030, 10008, 2000}));

  // The request is now good, so the call gets as far as the issuer and fails there.
  EXPECT_EQ(errors(notACertificate, ParamFor(request)), (Codes{13030, 13009, 14001}));
  // A proper certificate, but its key was not set up for the library as the authority's was. The
  // failure therefore comes at a later step than for a bad certificate.
  const CertBlob keyElsewhere{root.der.data(), static_cast<uint32_t>(root.der.size())};
  EXPECT_THAT(errors(keyElsewhere, ParamFor(request)), StartsWithCodes({13030, 13032}));
}

TEST(CertIssuance, NeedsTheKeysPin) {
  const Bytes request = RequestFor(L"Root", KeyKind::GostA, L"1234");
  auto param = ParamFor<SelfSignCertParam>(request);
  // A missing PIN and a wrong one are told apart by the second code, 13029 or 13028. What follows
  // it is left open.
  EXPECT_THAT(Issue(CreateSelfSignCert, &param).errors, StartsWithCodes({13027, 13029}));
  param.pin = L"4321";
  EXPECT_THAT(Issue(CreateSelfSignCert, &param).errors, StartsWithCodes({13027, 13028}));
}

}  // namespace
