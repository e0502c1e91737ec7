/*
 * Takes distinguished names through three forms: a decoded Name, the flat Cert_RDN record and a
 * line of text. Decoded and Flat turn test nodes into the first two, ConvertStrToRDN and
 * ConvertRDNToStr lead between text and record, and FormatName_t leads from a record back to a
 * Name. Comparisons come at two levels, since a record drops details that CanonicalName still
 * tells apart.
 */
#include "certdata/Der.h"
#include "certdata/names/CanonicalName.h"
#include "certdata/names/CertRdn.h"
#include "tests/certdata/NameNodes.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using namespace names;
using namespace std::string_view_literals;

AsnObject<Name> Decoded(const Nodes& parts) {
  return DecodeOrFail<Name>(Dn(parts).Encode());
}

RecordPtr<Cert_RDN> Flat(const Nodes& parts) {
  return Common::FormatCertRDN(*Decoded(parts));
}

/// Each field has a value of its own.
constexpr char kEveryField[] =
    "CN=Иван, L=locality, O=organization, OU=unit, E=e@mail, C=RU, S=state, STREET=street, T=title, G=given, "
    "I=initials, SN=surname, DC=domain, SERIALNUMBER=serial, OID.1.2.840.113549.1.9.2=name, "
    "OID.1.2.840.113549.1.9.8=address, OID.1.2.643.3.131.1.1=111, OID.1.2.643.100.3=333, "
    "OID.1.2.643.100.1=222, "
    "OID.2.5.4.65=one, OID.2.5.4.65=two";

TEST(Names, EveryAttributeOfAPeersNameReachesItsField) {
  const auto cert = DecodeOrFail<Certificate>(
      TestCert::Root({.subject =
                          "/pseudonym=one/SN=surname/GN=given/initials=initials/title=title/CN=Иван/C=RU"
                          "/unstructuredName=name/unstructuredAddress=address/street=street/DC=domain"
                          "/serialNumber=serial/OU=unit/O=organization/L=locality/ST=state"
                          "/emailAddress=e@mail/INN=111/OGRN=222/SNILS=333/pseudonym=two"})
          .der);
  const auto name = Common::FormatCertRDN(cert->tbsCertificate.subject);

  const std::vector<std::wstring> fields = {name->commonName,
                                            name->countryName,
                                            name->serialNumber,
                                            name->domainComponent,
                                            name->emailAddress,
                                            name->givenName,
                                            name->initials,
                                            name->inn,
                                            name->localityName,
                                            name->ogrn,
                                            name->organizationName,
                                            name->organizationalUnitName,
                                            name->snils,
                                            name->stateOrProvinceName,
                                            name->streetAddress,
                                            name->surname,
                                            name->title,
                                            name->unstructuredAddress,
                                            name->unstructuredName};
  EXPECT_THAT(fields,
              testing::ElementsAre(L"Иван", L"RU", L"serial", L"domain", L"e@mail", L"given", L"initials",
                                   L"111", L"locality", L"222", L"organization", L"unit", L"333", L"state",
                                   L"street", L"surname", L"title", L"address", L"name"));
  // The subject lists its attributes in another order than kEveryField, so the order of the text
  // is the writer's own. Pseudonym is not among the fields above; its two values are checked only
  // here, and must keep their order.
  EXPECT_EQ(Common::ConvertRDNToStr(*name), kEveryField);
}

TEST(Names, APeerReadsTheFixedOrderAndStringTypes) {
  DerNode cert = DerNode::Parse(TestCert::Root().der);
  // Child 5 of the signed part is the subject, after version, serial number, algorithm, issuer and
  // validity. The signature no longer fits afterwards, but printing a subject does not check it.
  cert.At({0, 5}) = DerNode::Raw(EncodeOrFail(*Common::FormatName_t(*Common::ConvertStrToRDN(kEveryField))));
  // These options print the attributes in encoded order, so the expected text fixes that order as
  // well as the string types.
  EXPECT_EQ(
      AsText(OpenSsl({"x509 -inform DER -noout -subject -nameopt utf8,show_type,sep_comma_plus_space -in",
                      cert.Encode()})),
      "subject=OGRN=NUMERICSTRING:222, SNILS=NUMERICSTRING:333, INN=NUMERICSTRING:111, "
      "emailAddress=IA5STRING:e@mail, C=PRINTABLESTRING:RU, ST=UTF8STRING:state, L=UTF8STRING:locality, "
      "O=UTF8STRING:organization, OU=UTF8STRING:unit, CN=UTF8STRING:Иван, DC=IA5STRING:domain, "
      "serialNumber=PRINTABLESTRING:serial, unstructuredAddress=UTF8STRING:address, "
      "street=UTF8STRING:street, unstructuredName=UTF8STRING:name, title=UTF8STRING:title, "
      "initials=UTF8STRING:initials, GN=UTF8STRING:given, SN=UTF8STRING:surname, "
      "pseudonym=UTF8STRING:one, pseudonym=UTF8STRING:two\n");
}

TEST(Names, ValuesBecomeTheTextOfAField) {
  // Repeated attributes join with " & ", and empty ones leave no gap. Only the first attribute of
  // an RDN counts, so a common name in second place gives null. The five BMPString octets make
  // 042F and 0041, and the odd last one is dropped. A zero character turns into U+FFFD, because a
  // C string would end at it and bank.example\0.evil would read as bank.example.
  const std::pair<Nodes, const wchar_t*> cases[] = {
      {{Cn("a"), Org("x"), Cn(""), Cn("b", kPrintable)}, L"a & b"},
      {{Rdn({}), Rdn({Org("x"), Cn("second in its RDN")})}, nullptr},
      {{Cn("\x04\x2F\x00\x41\x00"sv, kBmp)}, L"ЯA"},
      {{Cn("\x80\xE9", kTeletex)}, L"€é"},
      {{Cn("caf\xE9", kIa5)}, L"café"},  // not ASCII, but a foreign name is shown as well as it can be
      {{Cn("")}, nullptr},
      {{Cn("", kBmp)}, L""},
      {{Cn("a"), Cn("\0\0\0b"sv, kUniversal)}, L"a"},
      {{Cn("bank.example\0.evil"sv)}, L"bank.example\uFFFD.evil"},
      {{Cn("\0a"sv, kIa5)}, L"\uFFFDa"},
      {{Cn("\0a\0\0\0b"sv, kBmp)}, L"a\uFFFDb"}};
  for (const auto& [parts, expected] : cases) {
    const auto name = Flat(parts);
    // STREQ tells null from an empty string, and the table needs that: an empty value of the
    // default type gives null, an empty BMPString gives L"".
    EXPECT_STREQ(name->commonName, expected);
    EXPECT_EQ(name->other, nullptr);
  }
}

TEST(Names, AnAttributeThatCannotBeWrittenFailsTheName) {
  const std::pair<const char*, Codes> cases[] = {
      {"CN=x, E=иван@example.org", {1006}}, {"C=РФ", {1006}}, {"CN=x, OID.not.an.oid=y", {14002}}};
  for (const auto& [text, codes] : cases) {
    EXPECT_THROW(Common::FormatName_t(*Common::ConvertStrToRDN(text)), Failure) << text;
    EXPECT_EQ(TakeErrors(), codes) << text;
  }
  // A question mark is ordinary ASCII and must not be mistaken for a character that failed to
  // convert.
  EXPECT_NO_THROW(Common::FormatName_t(*Common::ConvertStrToRDN("E=who?@example.org")));

  // A count of one with a null entry must fail the name, not be skipped.
  Cert_RDN_OtherData* missing = nullptr;
  EXPECT_THROW(Common::FormatName_t({.otherCount = 1, .other = &missing}), Failure);
  EXPECT_EQ(TakeErrors(), Codes{1006});
}

TEST(Names, ComparisonsAndTheirKeysAgree) {
  // sameRecord is about the flat records and sameName about the whole names; neither implies the
  // other. Units a, b and b, a join to the different texts a & b and b & a, but the names hold the
  // same RDNs. Units a, b and the single unit a & b give equal texts, yet the names differ.
  const struct {
    Nodes a, b;
    bool sameRecord, sameName;
  } cases[] = {{{}, {}, true, true},
               {{Cn("Ivan \t Petrov ")}, {Cn(" ivan petrov", kPrintable)}, true, true},
               {{Cn("a" + std::string(100'000, ' ') + "b")}, {Cn("\0A\0 \0B"sv, kBmp)}, true, true},
               {{Cn("a"), Org("b")}, {Org("b"), Cn("a")}, true, true},
               {{Cn("a b")}, {Cn("ab")}, false, false},
               {{Cn("a")}, {Org("a")}, false, false},
               {{Cn("", kBmp)}, {}, false, false},
               {{Cn("bank")}, {Cn("bank\0.evil"sv)}, false, false},
               {{Unit("a"), Unit("b")}, {Unit("b"), Unit("a")}, false, true},
               {{Unit("a"), Unit("b")}, {Unit("a & b")}, true, false},
               {{Cn("a"), Attr(kPseudonym, "x")}, {Cn("a"), Attr(kPseudonym, "y")}, true, false},
               {{Rdn({Cn("a"), Org("hidden")})}, {Cn("a")}, true, false},
               {{Cn("\0\0\0a"sv, kUniversal)}, {Cn("\0\0\0b"sv, kUniversal)}, true, false},
               {{Cn("\x01", 0x02)}, {Cn("\x02", 0x02)}, true, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    EXPECT_EQ(*Flat(test.a) == *Flat(test.b), test.sameRecord);
    // Keys must be equal exactly when the records are; otherwise a lookup by key would miss an
    // equal record or find a different one.
    EXPECT_EQ(RdnIndexKey(*Flat(test.a)) == RdnIndexKey(*Flat(test.b)), test.sameRecord);
    const CanonicalName a(*Decoded(test.a)), b(*Decoded(test.b));
    EXPECT_EQ(a == b, test.sameName);
    EXPECT_EQ(a.Key() == b.Key(), test.sameName);
  }
}

TEST(Names, AFieldContainsThePatternsValuesInAnyOrder) {
  EXPECT_TRUE(CanonicalCompareWithSplit(L"a  &  b & c", L"C & A"));
  EXPECT_TRUE(CanonicalCompareWithSplit(L"a", L"   "));
  EXPECT_FALSE(CanonicalCompareWithSplit(L"a", L"a & b"));
  EXPECT_FALSE(CanonicalCompareWithSplit(L"a & ", L"a"));
  EXPECT_FALSE(CanonicalCompareWithSplit(nullptr, L"a"));

  const auto name = Flat({Cn("Ivanov"), Cn("petrov"), Org("Petrov")});
  const auto entries = Common::ConvertStrToRDN("OID.2.5.4.3=Petrov, OID.2.5.4.10=Petrov");
  // The field reads Ivanov & petrov; it is enough that one of its values matches, and case does
  // not count.
  EXPECT_TRUE(IncludedOtherData(*name, *entries->other[0]));
  EXPECT_FALSE(IncludedOtherData(*name, *entries->other[1]));
}

TEST(NameText, IsReadLenientlyAndWrittenInOneForm) {
  // Keys are read in any case and with aliases such as ST, but written in one form and a fixed
  // order. A later value replaces an earlier one and an empty one clears it: CN=a, CN=b, O=c, O=
  // leaves CN=b. A part without an equals sign is dropped, so CN=a,b gives CN=a. An ampersand
  // splits OU into one entry per value, the empty one included.
  const std::pair<const char*, const char*> cases[] = {
      {"c=RU,\to = \"Org, Ltd\" ,Cn=Ivan Petrov", "CN=Ivan Petrov, O=\"Org, Ltd\", C=RU"},
      {R"(O="A""B""C", OU=" a", L=#1, T="x)", R"(L="#1", O="A""B""C", OU=" a", T="""x")"},
      {"Email=e, ST=s, Title=t, GN=g, Initials=i", "E=e, S=s, T=t, G=g, I=i"},
      {"CN=a, CN=b, O=c, O=, OU=\"\"", "CN=b"},
      {"CN=a,b", "CN=a"},
      {"a,CN=c, unknown=1, =2", ""},
      {"OU=A &  & B & C", "OU=A, OU=, OU=B, OU=C"},
      {"OID.2.5.4.3=x, my oid.1.2.643.100.1=7", "OID.1.2.643.100.1=7, OID.2.5.4.3=x"},
      {"no equals sign", ""}};
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(Common::ConvertRDNToStr(*Common::ConvertStrToRDN(text)), written) << text;
  }
}

TEST(NameText, AFilterMustListExactlyTheValues) {
  const auto name =
      Flat({Cn("Иван"), Unit("A"), Unit("B"), Attr(oid::kEmailAddress, "e"), Attr(kPseudonym, "p")});
  // Order is free and keys ignore case, but values do not: OU=b fails for B. The list must be
  // complete both ways, so leaving out a unit or the pseudonym fails, and so does adding C=RU. An
  // unknown key such as other=1 is ignored.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"ou=B, OU=A, cn=Иван, E=e, oid.2.5.4.65=p, other=1", true},
      {L"OU=B, OU=A, CN=Иван, E=e", false},
      {L"OU=A, CN=Иван, E=e, OID.2.5.4.65=p", false},
      {L"OU=b, OU=A, CN=Иван, E=e, OID.2.5.4.65=p", false},
      {L"OU=B, OU=A, CN=Иван, Email=e, OID.2.5.4.65=p", false},
      {L"OU=B, OU=A, CN=Иван, E=e, OID.2.5.4.65=p, C=RU", false}};
  for (const auto& [filter, matches] : cases) EXPECT_EQ(Common::CompareRDN(filter, *name), matches) << filter;
}

}  // namespace
