/*
 * Builds CRLs entry by entry from DER nodes and checks what CrlObject reads from them: the status
 * of a certificate, the reasons covered, the extensions and the period of validity. The helpers
 * below make single entries and extensions, including malformed ones; the fixture puts them into a
 * CRL of its authority, and gives a certificate the serial number to look up. In the expected
 * results -1 means not listed and -2 undecided, while zero and above is the reason of a listed
 * certificate.
 */
#include "validation/crl/CrlObject.h"

#include <gmock/gmock.h>

#include "base/Oids.h"
#include "runtime/time/FileTime.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

// Places in the signed part of a CRL.
constexpr int kNextUpdate = 4;
// The place after nextUpdate and before the extensions. It holds only while the generated CRL has
// a nextUpdate and no entries of its own.
constexpr int kEntries = 5;

// An issuing distribution point whose only field is indirectCRL, set to TRUE.
const std::string kIndirect = "2.5.29.28=critical,DER:30038401FF\n";

// The critical flag goes between the type and the value. It is left out when false, since DER
// omits default values.
DerNode EntryExtension(const char* type, const Bytes& value, bool critical = false) {
  DerNode extension = DerNode::Constructed(0x30, {DerNode::Oid(type), DerNode::Primitive(0x04, value)});
  if (critical) extension.Insert(1, DerNode::Primitive(0x01, Bytes{0xFF}));
  return extension;
}

// Takes the raw content of the ENUMERATED, so that negative, overlong and unassigned codes can be
// written too.
DerNode Reason(const char* hex) {
  return EntryExtension(oid::kCrlReason, DerNode::Primitive(0x0A, FromHex(hex)).Encode());
}

// Path {0, 5} is the subject of the authority's certificate, wrapped as a directoryName. Any extra
// names come before it, so a reader that looks only at the first name would miss it.
DerNode IssuedBy(const TestCert& ca, std::vector<DerNode> names = {}) {
  names.push_back(DerNode::Constructed(0xA4, {DerNode::Parse(ca.der).At({0, 5})}));
  return EntryExtension(oid::kCertificateIssuer, DerNode::Constructed(0x30, names).Encode(), true);
}

DerNode Unknown(bool critical) {
  return EntryExtension("1.2.3.4", {0x05, 0x00}, critical);
}

// The serial is raw INTEGER content, leading zeros included. The fixed date, the start of 2020 in
// UTC, is the 1577836800 expected below.
DerNode Entry(const char* serial, std::vector<DerNode> extensions = {}) {
  DerNode entry = DerNode::Constructed(
      0x30, {DerNode::Primitive(0x02, FromHex(serial)), DerNode::Primitive(0x17, AsBytes("200101000000Z"))});
  // The extensions are optional, so an entry without any gets no empty sequence.
  if (!extensions.empty()) entry.Insert(2, DerNode::Constructed(0x30, std::move(extensions)));
  return entry;
}

/// Signatures play no part here, so the CRLs and certificates are edited freely.
class CrlObjects : public testing::Test {
 protected:
  CrlObject Crl(const std::string& extensions, std::vector<DerNode> entries = {},
                const DistrPoint* point = nullptr) const {
    DerNode crl = DerNode::Parse(ca.Crl({.extensions = extensions}));
    crl[0].Insert(kEntries, DerNode::Constructed(0x30, std::move(entries)));
    return {ParsedCrl::Parse(crl.Encode()), point};
  }

  // Puts the serial into the issuer's own certificate. As that is self-signed, its issuer name is
  // already the name to look for, and no real certificate has to be issued.
  static CrlEntryStatus Status(const CrlObject& crl, const TestCert& issuer, const char* serial) {
    DerNode cert = DerNode::Parse(issuer.der);
    cert.At({0, 1}).content = FromHex(serial);
    return crl.CheckRevokeStatus(*ParsedCert::Parse(cert.Encode()));
  }

  const TestCert ca = TestCert::Root({.subject = "/CN=CA"});
};

// Serials compare as signed numbers: 00A1 is 161 but A1 is -95, so A1 is not listed, while 000A
// and 0A are both 10. Of the two entries for 02 the first counts. The reasons FF and FE are -1 and
// -2 as numbers and would pass for "not revoked" and "undecided" if taken over, so they read as 0,
// as do the unassigned 0B and the five-octet value, whose low 32 bits are 8. An unknown critical
// extension makes entry 09 undecided despite its readable reason.
TEST_F(CrlObjects, AListedCertificateNeverReadsAsNotRevoked) {
  const CrlObject crl = Crl(
      "", {Entry("00A1", {Reason("04")}), Entry("02", {Reason("06")}), Entry("02", {Reason("01")}),
           Entry("03"), Entry("04", {Reason("FF")}), Entry("05", {Reason("FE")}), Entry("06", {Reason("0B")}),
           Entry("07", {Reason("0100000008")}), Entry("08", {Unknown(false), Reason("0A")}),
           Entry("09", {Reason("01"), Unknown(true)}), Entry("000A", {Reason("03")})});
  const std::pair<const char*, int32_t> cases[] = {{"00A1", 4}, {"A1", -1}, {"01", -1}, {"02", 6},
                                                   {"03", 0},   {"04", 0},  {"05", 0},  {"06", 0},
                                                   {"07", 0},   {"08", 10}, {"09", -2}, {"0A", 3}};
  for (const auto& [serial, reason] : cases) {
    SCOPED_TRACE(serial);
    const CrlEntryStatus status = Status(crl, ca, serial);
    EXPECT_EQ(status.reason, reason);
    // A time is given only with a reason; for -1 and -2 it stays zero.
    EXPECT_EQ(status.revocationTime, reason < 0 ? FILETIME{} : FromUnixSeconds(1577836800));
  }
}

// An entry without a certificateIssuer belongs to the issuer of the entry before it, and the first
// ones to the CRL's own issuer. So 02 and the first 03 belong to "Other", named by the second
// entry for 01, until the next 03 switches back to the CA, which also gets 04. The lookalike shows
// that the whole name must match, not just its beginning.
TEST_F(CrlObjects, AnIndirectCrlKeepsItsIssuersApart) {
  const TestCert other = TestCert::Root({.subject = "/CN=Other"});
  const TestCert lookalike = TestCert::Root({.subject = "/CN=Other/pseudonym=x"});
  const DerNode uri = DerNode::Primitive(0x86, AsBytes("http://other.test/"));
  const CrlObject crl =
      Crl(kIndirect, {Entry("01", {Reason("01")}), Entry("05"), Entry("01", {IssuedBy(other), Reason("02")}),
                      Entry("02", {Reason("03")}), Entry("03", {Unknown(true)}),
                      Entry("03", {IssuedBy(ca), Reason("04")}), Entry("04", {Reason("05")}),
                      Entry("06", {IssuedBy(other, {uri})})});
  const std::tuple<const TestCert&, const char*, int32_t> cases[] = {
      {ca, "01", 1},     {ca, "02", -1},   {ca, "03", 4},     {ca, "04", 5},
      {other, "01", 2},  {other, "02", 3}, {other, "03", -2}, {other, "04", -1},
      {other, "05", -1}, {other, "06", 0}, {ca, "06", -1},    {lookalike, "01", -1}};
  for (int row = 0; const auto& [issuer, serial, reason] : cases) {
    EXPECT_EQ(Status(crl, issuer, serial).reason, reason) << "row " << row;
    ++row;
  }
}

// The second member of the point is its reason mask. The list's 0x48 and the point's 0x60 share
// only 0x40; with 0x8000 they share nothing. A side that names no reasons does not narrow the
// other.
TEST_F(CrlObjects, CoversTheReasonsThatListAndPointShare) {
  const std::string someReasons = "2.5.29.28=critical,DER:300483020348\n";
  const DistrPoint point{nullptr, 0x60, nullptr};
  const DistrPoint disjoint{nullptr, 0x8000, nullptr};

  EXPECT_EQ(Crl("").InterimReasonsMask(), 0x80FFu);
  EXPECT_EQ(Crl(kIndirect, {}, &point).InterimReasonsMask(), 0x60u);
  EXPECT_EQ(Crl(someReasons).InterimReasonsMask(), 0x48u);
  EXPECT_EQ(Crl(someReasons, {}, &point).InterimReasonsMask(), 0x40u);
  EXPECT_EQ(Crl(someReasons, {}, &disjoint).InterimReasonsMask(), 0u);
}

TEST_F(CrlObjects, ReadsItsExtensions) {
  const CrlObject base = Crl("freshestCRL=URI:http://ca.example/delta\n1.2.3.4=DER:0500\n");
  EXPECT_FALSE(base.IsDeltaCrl() || base.IsInderectCRL() || base.IsIncludeNotInterpretedExts());
  EXPECT_THAT(base.GetDeltaCrlAddress(), testing::ElementsAre(L"http://ca.example/delta"));
  // The result is the whole extension with its type, not just the value.
  EXPECT_EQ(base.GetCrlExtEncode("1.2.3.4"), Unknown(false).Encode());
  EXPECT_TRUE(base.GetCrlExtEncode(oid::kIssuingDistributionPoint).empty());

  // The delta indicator holds a NULL instead of a number, yet its presence alone makes this a
  // delta CRL. The unknown extension counts as not interpreted only here, where it is critical.
  const CrlObject odd = Crl("2.5.29.27=DER:0500\n1.2.3.4=critical,DER:0500\n");
  EXPECT_TRUE(odd.IsDeltaCrl());
  EXPECT_TRUE(odd.IsIncludeNotInterpretedExts());
  EXPECT_FALSE(odd.NeedingDeltaCRL());
}

TEST_F(CrlObjects, IsCurrentFromThisUpdateToNextUpdate) {
  DerNode edited = DerNode::Parse(ca.Crl());
  const CrlPtr crl = ParsedCrl::Parse(edited.Encode());
  EXPECT_TRUE(CrlObject(crl, nullptr).IsCRLTimeValidity());
  EXPECT_FALSE(crl->IsCurrentAt(AddSeconds(*crl->ThisUpdate(), -1)));
  EXPECT_TRUE(crl->IsCurrentAt(*crl->ThisUpdate()));
  // The second named by nextUpdate belongs to the period in full: its last tick is still current,
  // one second after its start is not.
  EXPECT_TRUE(crl->IsCurrentAt(FromTicks(ToTicks(*crl->NextUpdate()) + kTicksPerSecond - 1)));
  const FILETIME later = AddSeconds(*crl->NextUpdate(), 1);
  EXPECT_FALSE(crl->IsCurrentAt(later));

  // An unreadable nextUpdate makes the CRL current at no time, not even at thisUpdate; a missing
  // one, as below, leaves the period without an end.
  edited.At({0, kNextUpdate}).content = ToBytes(AsBytes("never"));
  EXPECT_FALSE(ParsedCrl::Parse(edited.Encode())->IsCurrentAt(*crl->ThisUpdate()));
  edited[0].Remove(kNextUpdate);
  EXPECT_TRUE(ParsedCrl::Parse(edited.Encode())->IsCurrentAt(later));
}

}  // namespace
