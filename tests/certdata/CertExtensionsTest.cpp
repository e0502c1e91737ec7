// Reading the extensions that hold numbers, flags, identifiers and texts, and the list as a whole.
#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using testing::ElementsAre;
using ParsedExtensions = OutRecord<CertExtensions, FreeCertExtensions>;

// The returned record owns what its pointers lead to. Keep it in a variable while using them; a
// temporary lasts just to the end of the full expression.
ParsedExtensions Parse(ByteView cert) {
  ParsedExtensions extensions;
  MustSucceed(GetCertExtensions(cert.data(), cert.size(), &extensions.pointer));
  return extensions;
}

// The critical flag is left out, which in DER means false; Flagged adds it.
DerNode RawExtension(const char* oid, std::string_view valueHex) {
  return DerNode::Constructed(0x30, {DerNode::Oid(oid), DerNode::Primitive(0x04, FromHex(valueHex))});
}

// The flag belongs between the identifier and the value, hence index 1. The node is taken by
// value, so the caller's extension stays as it was, and the octet is a parameter so that a test
// can also write an explicit false.
DerNode Flagged(DerNode extension, std::string_view booleanHex) {
  extension.Insert(1, DerNode::Primitive(0x01, FromHex(booleanHex)));
  return extension;
}

/// Reading checks no signature, so one certificate can carry any list.
ParsedExtensions ParseList(std::vector<DerNode> list) {
  // Made once and shared, since creating a certificate is the slow part. Each call parses its own
  // tree, so one list never leaks into the next.
  static const TestCert carrier = TestCert::Root();
  DerNode cert = DerNode::Parse(carrier.der);
  // The path leads to the signed part, then its last field, the extensions wrapper, then the list
  // inside. It relies on the carrier having extensions.
  cert.At({0, -1, 0}).children = std::move(list);
  return Parse(cert.Encode());
}

ParsedExtensions ParseOne(const char* oid, std::string_view valueHex) {
  return ParseList({RawExtension(oid, valueHex)});
}

TEST(CertExtensions, ReadsWhatOpenSslWrites) {
  const TestCert cert = TestCert::Root({.extensions = R"(
    basicConstraints=critical,CA:true,pathlen:200
    keyUsage=critical,digitalSignature,keyAgreement,decipherOnly
    extendedKeyUsage=emailProtection,clientAuth
    subjectKeyIdentifier=01:02:03
    inhibitAnyPolicy=critical,3
    policyConstraints=inhibitPolicyMapping:0
    policyMappings=2.5.29.32.5:1.2.3,1.2.643.100.113.1:1.2.5,1.2.643.100.113.1:1.2.4
    noCheck=ignored
    2.5.29.50=DER:0500
    1.2.643.100.111=ASN1:FORMAT:UTF8,UTF8String:Средство
    1.2.643.100.112=ASN1:SEQUENCE:tools
    1.2.3.4=critical,DER:0102
    [tools]
    a=UTF8String:sign
    b=UTF8String:
    c=UTF8String:first
    d=UTF8String:second
  )"});
  // The DER bytes and the certificate file must read alike, so each expectation runs on both.
  for (const Bytes& form : {cert.der, ReadFile(cert.certFile)}) {
    const auto read = Parse(form);
    EXPECT_TRUE(read->basicConstraints->cA && read->basicConstraints->critical);
    EXPECT_EQ(read->basicConstraints->pathLenConstraint, 200);
    // The first octet of the bit string is the low byte. Bits 0 and 4 give 0x80 and 0x08, and
    // decipherOnly, bit 8, is 0x80 in the second octet, so 0x8000.
    EXPECT_EQ(read->keyUsage->bits, 0x8088u);
    EXPECT_TRUE(read->keyUsage->critical);
    EXPECT_THAT(std::vector<std::string>(read->eku->oids, read->eku->oids + read->eku->count),
                ElementsAre(oid::kEmailProtection, oid::kClientAuth));
    EXPECT_FALSE(read->eku->critical);
    EXPECT_EQ(ToBytes({read->subjKeyId->keyId, read->subjKeyId->length}), FromHex("010203"));
    EXPECT_EQ(read->inhibitAnyPolicy->skipCerts, 3);
    // An absent number is a null pointer, while a number of zero is a pointer to 0. The two mean
    // different things and must not be merged.
    EXPECT_EQ(read->policyConstraints->requireExplicitPolicy, nullptr);
    EXPECT_THAT(read->policyConstraints->inhibitPolicyMapping, testing::Pointee(0));
    std::vector<std::string> mappings;
    for (const auto* pair : std::span(read->policyMappings->mappings, read->policyMappings->count)) {
      mappings.push_back(std::string(pair->issuerDomainPolicy) + ">" + pair->subjectDomainPolicy);
    }
    // Pairs are ordered by the issuer's policy. Those with the same one keep the order of the
    // certificate, so 1.2.5 stays before 1.2.4.
    EXPECT_THAT(mappings,
                ElementsAre("1.2.643.100.113.1>1.2.5", "1.2.643.100.113.1>1.2.4", "2.5.29.32.5>1.2.3"));
    EXPECT_TRUE(read->ocspNoCheck && read->soaIdentifier);
    EXPECT_STREQ(read->subjectSignTool->tool, L"Средство");
    EXPECT_STREQ(read->issuerSignTool->signTool, L"sign");
    // An empty text is shown as null, not as an empty string.
    EXPECT_EQ(read->issuerSignTool->cATool, nullptr);
    EXPECT_STREQ(read->issuerSignTool->signToolCert, L"first");
    EXPECT_STREQ(read->issuerSignTool->cAToolCert, L"second");
    ASSERT_EQ(read->notInterpretedCount, 1u);
    const NotInterpretedCertExt& raw = *read->notInterpreted[0];
    EXPECT_STREQ(raw.oid, "1.2.3.4");
    EXPECT_TRUE(raw.critical);
    EXPECT_EQ(ToBytes({raw.value, raw.length}), FromHex("0102"));
  }
}

TEST(CertExtensions, PathLengthNeedsACaAndSaturates) {
  // A length of -1 stands for no limit. A length without the CA flag is dropped, as in the second
  // case. Numbers too large for the field become INT32_MAX: the last one is 2 to the power of 64,
  // which would turn into 0, the strictest limit, if its low octets were simply cut out.
  const std::tuple<const char*, bool, int32_t> cases[] = {
      {"3000", false, -1},
      {"3003 020105", false, -1},
      {"3003 010100", false, -1},
      {"3003 0101FF", true, -1},
      {"3006 0101FF 020100", true, 0},
      {"300A 0101FF 020500FFFFFFFF", true, INT32_MAX},
      {"300E 0101FF 0209010000000000000000", true, INT32_MAX},
  };
  for (const auto& [value, isCa, length] : cases) {
    SCOPED_TRACE(value);
    const auto read = ParseOne(oid::kBasicConstraints, value);
    ASSERT_TRUE(read->basicConstraints);
    EXPECT_EQ(read->basicConstraints->cA, isCa);
    EXPECT_EQ(read->basicConstraints->pathLenConstraint, length);
  }
}

TEST(CertExtensions, OddValuesKeepTheirMeaning) {
  // The values are 2^32 and 5 - 2^32. Cutting them to 32 bits would give 0 and 5, so they are
  // clamped to the nearest end of the range.
  EXPECT_EQ(ParseOne(oid::kInhibitAnyPolicy, "0205 0100000000")->inhibitAnyPolicy->skipCerts, INT32_MAX);
  EXPECT_EQ(ParseOne(oid::kInhibitAnyPolicy, "0205 FF00000005")->inhibitAnyPolicy->skipCerts, INT32_MIN);
  // The field holds -1, which is no valid count of certificates, and reads as absent.
  EXPECT_EQ(ParseOne(oid::kPolicyConstraints, "3003 8001FF")->policyConstraints->requireExplicitPolicy,
            nullptr);
  EXPECT_EQ(ParseOne(oid::kKeyUsage, "030100")->keyUsage->bits, 0u);
  // Four octets fit into the field, the first one lowest; the fifth, 05, is left out.
  EXPECT_EQ(ParseOne(oid::kKeyUsage, "0306 00 0102030405")->keyUsage->bits, 0x04030201u);
  EXPECT_EQ(ParseOne(oid::kExtKeyUsage, "3000")->eku->oids, nullptr);
  // The zero octet becomes U+FFFD, because a zero inside the text would end it at "a" for whoever
  // reads the pointer.
  EXPECT_STREQ(ParseOne(oid::kSubjectSignTool, "0C03 610062")->subjectSignTool->tool, L"a\uFFFDb");
  EXPECT_FALSE(ParseList({Flagged(RawExtension(oid::kKeyUsage, "03020780"), "00")})->keyUsage->critical);
}

TEST(CertExtensions, UnreadableValuesAreKeptRaw) {
  // Some values have the wrong type, such as 0500, a NULL. Others are empty where content is
  // needed, or cut short: 3006 announces six octets and three follow. In 060180 the identifier's
  // only octet says that another follows.
  const std::pair<const char*, const char*> cases[] = {
      {oid::kKeyUsage, "0500"},
      {oid::kExtKeyUsage, ""},
      {oid::kBasicConstraints, "3006 0101FF 0201FF"},  // a path length of -1 would read as "no limit"
      {oid::kBasicConstraints, "3006 0101FF"},
      {oid::kSubjectKeyIdentifier, "0400"},
      {oid::kPolicyMappings, "3000"},
      {oid::kPolicyMappings, "3008 3006 060180 06012A"},
      {oid::kPolicyConstraints, "0500"},
      {oid::kInhibitAnyPolicy, "0500"},
      {oid::kSubjectSignTool, "130161"},
      {oid::kIssuerSignTool, "3003 0C0161"},
  };
  for (const auto& [oid, value] : cases) {
    SCOPED_TRACE(std::string(oid) + " " + value);
    // Marked critical to show that the flag survives, as a caller needs it to refuse a certificate
    // with a critical extension that was not understood.
    const auto read = ParseList({Flagged(RawExtension(oid, value), "FF")});
    ASSERT_EQ(read->notInterpretedCount, 1u);
    const NotInterpretedCertExt& raw = *read->notInterpreted[0];
    EXPECT_STREQ(raw.oid, oid);
    EXPECT_TRUE(raw.critical);
    EXPECT_EQ(ToBytes({raw.value, raw.length}), FromHex(value));
  }
}

TEST(CertExtensions, TheLastOfARepeatedExtensionCounts) {
  const DerNode signing = RawExtension(oid::kKeyUsage, "03020780");
  EXPECT_EQ(ParseList({signing, RawExtension(oid::kKeyUsage, "03020204")})->keyUsage->bits, 0x04u);
  // The later value decides even if it cannot be read, so the earlier, readable key usage is not
  // used in its place.
  EXPECT_EQ(ParseList({signing, RawExtension(oid::kKeyUsage, "0500")})->keyUsage, nullptr);
}

TEST(CertExtensions, NoListLeavesThePointerAlone) {
  DerNode cert = DerNode::Parse(TestCert::Root().der);
  // The extensions are the last field of the signed part. Parse still requires success, so a
  // missing list is no error.
  cert[0].Remove(-1);
  EXPECT_EQ(Parse(cert.Encode()).pointer, nullptr);

  const Bytes request = OpenSsl({"req -new -outform DER -subj /CN=A -addext keyUsage=digitalSignature -key",
                                 NewKeyFile(KeyKind::GostA)});
  ParsedExtensions requested;
  EXPECT_TRUE(Succeeded(GetCertReqExtensions(request.data(), request.size(), &requested.pointer)));
  EXPECT_EQ(requested.pointer, nullptr) << "PKCS #9's attribute is not read";
}

TEST(CertExtensions, KeyPurposeMustBeListedExactly) {
  const Bytes cert =
      TestCert::Root({.extensions = "extendedKeyUsage=anyExtendedKeyUsage,emailProtection\n"}).der;
  EXPECT_EQ(IsCertIncludeOid(cert.data(), cert.size(), oid::kEmailProtection), 1);
  // The certificate lists 1.3.6.1.5.5.7.3.4. The second value is a prefix of it and the third
  // extends it, so a comparison of partial texts would accept them. The first shows that
  // anyExtendedKeyUsage does not stand for other purposes.
  for (const char* other : {oid::kTimeStamping, "1.3.6.1.5.5.7.3", "1.3.6.1.5.5.7.3.40"}) {
    EXPECT_EQ(IsCertIncludeOid(cert.data(), cert.size(), other), 0);
    EXPECT_EQ(TakeErrors(), Codes{});
  }
  const Bytes without = TestCert::Root().der;
  // Zero is also what a failed call returns, so the empty error list is what marks this as a plain
  // "not listed".
  EXPECT_EQ(IsCertIncludeOid(without.data(), without.size(), oid::kEmailProtection), 0);
  EXPECT_EQ(TakeErrors(), Codes{});
}

TEST(CertExtensions, BadInputIsReported) {
  const Bytes junk = FromHex("3003 0101FF");
  CertExtensions* extensions = nullptr;
  // A nonzero result gives no codes, so a call that wrongly succeeds fails the comparison too.
  const auto failure = [](int result) { return result == 0 ? TakeErrors() : Codes{}; };
  EXPECT_EQ(failure(GetCertExtensions(junk.data(), junk.size(), &extensions)), (Codes{13039, 14001}));
  EXPECT_EQ(failure(GetCertExtensions(junk.data(), junk.size(), nullptr)), (Codes{13039, 1006}));
  EXPECT_EQ(failure(GetCertReqExtensions(junk.data(), junk.size(), &extensions)),
            (Codes{20000, 13035, 14001}));
  EXPECT_EQ(failure(GetCertReqExtensions(nullptr, 1, &extensions)), (Codes{20000, 1006}));
  EXPECT_EQ(failure(IsCertIncludeOid(junk.data(), junk.size(), oid::kClientAuth)), Codes{14001});
  EXPECT_EQ(failure(IsCertIncludeOid(junk.data(), 0, oid::kClientAuth)), Codes{1006});
  // None of the failed calls may have written to the caller's pointer.
  EXPECT_EQ(extensions, nullptr);
}

}  // namespace
