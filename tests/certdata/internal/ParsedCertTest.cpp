/*
 * Alters certificates from TestCert, by editing their nodes or giving them raw key identifier
 * extensions, to check which bytes ParsedCert keeps, how it reports broken members and when a
 * certificate's key identifier admits an issuer.
 */
#include "certdata/ParsedCert.h"

#include "tests/support/DerEditor.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

TEST(ParsedCert, KeepsTheSignedBytesThatEncodingAgainWouldChange) {
  DerNode cert = DerNode::Parse(TestCert::Root().der);
  // The serial number gets two spare zero octets, which encoding anew would shorten to 05. The
  // critical flag 01 below would likewise become FF.
  cert.At({0, 1}).content = {0x00, 0x00, 0x05};
  cert[0].WithOid("2.5.29.19")[1].content = {0x01};
  // Taken before the outer length becomes indefinite, because Der() is expected to give the
  // definite form.
  const Bytes definite = cert.Encode();
  cert.indefinite = true;

  const CertPtr parsed = ParsedCert::Parse(cert.Encode());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(ToBytes(parsed->Tbs()), cert[0].Encode());
  EXPECT_EQ(ToBytes(parsed->Der()), definite);
}

TEST(ParsedCert, BrokenMembersShowButLeaveTheErrorRecordAlone) {
  DerNode cert = DerNode::Parse(TestCert::Root().der);
  cert[0].WithOid("2.5.29.19")[-1].content = {0x05, 0x00};
  cert.At({0, 4, 1}).content = ToBytes(AsBytes("991332000000Z"));
  const CertPtr parsed = ParsedCert::Parse(cert.Encode());
  // Recorded before the reads, so the single 1006 at the end shows that they neither add a code
  // nor clear one.
  RecordError(Error::BadArgument);

  EXPECT_FALSE(parsed->Extensions()->basicConstraints);
  EXPECT_TRUE(parsed->NotBefore());
  EXPECT_FALSE(parsed->NotAfter());
  EXPECT_EQ(TakeErrors(), Codes{1006});
}

TEST(ParsedCert, KeyIdentifiersExcludeOnlyWhatTheyContradict) {
  const auto with = [](const std::string& extensions) {
    return ParsedCert::Parse(
        TestCert::Root(
            {.extensions = "subjectKeyIdentifier=none\nauthorityKeyIdentifier=none\n" + extensions})
            .der);
  };
  const CertPtr none = with(kCaProfile);
  const CertPtr one = with("2.5.29.14=DER:040101\n2.5.29.35=DER:3003800101\n");
  const CertPtr two = with("2.5.29.14=DER:040102\n2.5.29.35=DER:3003820107\n");
  const CertPtr broken = with("2.5.29.14=DER:020101\n2.5.29.35=DER:020101\n");
  // A missing identifier on either side contradicts nothing. The authority key identifier of two
  // holds a serial number but no key identifier, so it admits one. A broken one in the certificate
  // does not even admit none.
  const std::tuple<CertPtr, CertPtr, bool> cases[] = {
      {one, one, true}, {one, two, false},    {one, none, true},    {one, broken, false},
      {two, one, true}, {none, broken, true}, {broken, none, false}};
  for (int row = 0; const auto& [cert, issuer, admitted] : cases) {
    EXPECT_EQ(cert->AuthorityKeyId().Admits(issuer->SubjectKeyId()), admitted) << "row " << row;
    ++row;
  }
}

}  // namespace
