// The records that describe a certificate and a CRL.
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using CertRecord = OutRecord<CertificateExtendedInfo, FreeCertExtInfo>;
using CrlRecord = OutRecord<CRLInfo, FreeCRLInfo>;

// A FILETIME counts ticks of 100 ns since 1601 in two halves of 32 bits, so the high half weighs
// 2^32 and 1e7 ticks make a second. A double can't hold every tick at this size, but the error is
// a few microseconds, while the tests allow 0.2 hours.
double HoursFromNow(FILETIME time) {
  constexpr double kSecondsFrom1601To1970 = 11644473600;
  const double ticks = time.dwHighDateTime * 0x1p32 + time.dwLowDateTime;
  return (ticks / 1e7 - kSecondsFrom1601To1970 - std::time(nullptr)) / 3600;
}

CrlRecord Describe(const Bytes& crl) {
  CrlRecord info;
  MustSucceed(GetCRLInfosByCRLData(crl.data(), crl.size(), &info.pointer));
  return info;
}

TEST(CertificateInfo, DescribesDerAndBase64Alike) {
  // The values are chosen to tell fields apart. The root signs with GOST while the user has an RSA
  // key, so mixed-up algorithms would show. An end 40 years ahead lies beyond 2049, where
  // certificates change from UTCTime to GeneralizedTime.
  const Bytes der =
      TestCert::Root({.subject = "/C=RU/CN=Центр"})
          .Issue({.subject = "/CN=User", .key = KeyKind::Rsa, .notAfter = 24h * 365 * 40, .serial = "80FF"})
          .der;
  const Bytes keyBits = DerNode::Parse(der).At({0, 6, 1}).content;

  for (const Bytes& data : {der, OpenSsl({"base64 -in", der})}) {
    CertRecord info;
    ASSERT_TRUE(Succeeded(GetCertificateExtendedInfo(data.data(), data.size(), &info.pointer)));
    EXPECT_EQ(info->version, 2);
    // 80FF has its top bit set, so DER puts a zero octet in front to keep it positive. The record
    // has to give the octets as encoded, three of them.
    EXPECT_EQ(ToBytes({info->serial, info->serialLength}), FromHex("0080FF"));
    EXPECT_STREQ(info->signatureAlgorithm, "1.2.643.2.2.3");
    EXPECT_STREQ(info->issuer->commonName, L"Центр");
    EXPECT_STREQ(info->subject->commonName, L"User");
    EXPECT_NEAR(HoursFromNow(info->notBefore), -24, 0.2);
    EXPECT_NEAR(HoursFromNow(info->notAfter), 24 * 365 * 40, 0.2);
    EXPECT_STREQ(info->publicKeyAlgorithm, "1.2.840.113549.1.1.1");
    // The first octet of a BIT STRING counts its unused bits and isn't part of the key, so it is
    // skipped.
    EXPECT_EQ(ToBytes({info->publicKey, info->publicKeyLength}), ToBytes(ByteView(keyBits).subspan(1)));
    EXPECT_EQ(ToBytes({info->encoded, info->encodedLength}), der);
    FreeCertExtInfo(&info.pointer);
    // The function takes the address of the pointer and must leave null there, so that a second
    // release finds nothing to free.
    EXPECT_EQ(info.pointer, nullptr);
  }

  CertRecord none;
  EXPECT_EQ(GetCertificateExtendedInfo(der.data(), 0, &none.pointer), 0);
  EXPECT_EQ(TakeErrors(), (Codes{13022, 1006}));
  // A certificate one octet short has to be refused as malformed, without a record being handed
  // out.
  EXPECT_EQ(GetCertificateExtendedInfo(der.data(), der.size() - 1, &none.pointer), 0);
  EXPECT_EQ(TakeErrors(), (Codes{13022, 13009, 14001}));
  EXPECT_EQ(none.pointer, nullptr);
}

TEST(CrlInfo, DescribesTheListAndEachEntry) {
  const Bytes crl = TestCert::Root({.subject = "/CN=CA"})
                        .Crl({.revoked = {{"05", "superseded", -3h}, {"A1", "", -2h}}, .thisUpdate = -1h});
  const CrlRecord info = Describe(crl);

  EXPECT_EQ(info->version, 1);
  EXPECT_STREQ(info->issuer->commonName, L"CA");
  EXPECT_NEAR(HoursFromNow(info->thisUpdate), -1, 0.2);
  EXPECT_NEAR(HoursFromNow(info->nextUpdate), 24, 0.2);
  EXPECT_EQ(ToBytes({info->encoded, info->encodedLength}), crl);
  ASSERT_EQ(info->entryCount, 2u);
  EXPECT_EQ(info->entries[0]->reason, 4);
  EXPECT_NEAR(HoursFromNow(info->entries[0]->revocationDate), -3, 0.2);
  // An entry without a reason reads as 0, the same value as unspecified.
  EXPECT_EQ(info->entries[1]->reason, 0);
  EXPECT_EQ(ToBytes({info->entries[1]->serial, info->entries[1]->serialLength}), FromHex("00A1"));
}

TEST(CrlInfo, AbsentFieldsAreZero) {
  DerNode crl = DerNode::Parse(TestCert::Root().Crl());
  // What remains is the algorithm, the issuer and thisUpdate.
  crl[0].children.resize(4);
  // The version is removed after the cut. The other way round, the first four children would
  // include nextUpdate.
  crl[0].Remove(0);
  // The CRL isn't signed again after the edit, so describing one must not depend on its signature.
  const CrlRecord info = Describe(crl.Encode());

  EXPECT_EQ(info->version, 0);
  EXPECT_EQ(info->nextUpdate.dwHighDateTime | info->nextUpdate.dwLowDateTime, 0u);
  EXPECT_EQ(info->entryCount, 0u);
  EXPECT_EQ(info->entries, nullptr);
}

TEST(CrlInfo, TakesOnlyDer) {
  // Certificates are accepted in Base64 as well, as shown above, but here the same form has to
  // fail.
  const Bytes base64 = OpenSsl({"base64 -in", TestCert::Root().Crl()});
  CrlRecord none;
  EXPECT_EQ(GetCRLInfosByCRLData(base64.data(), base64.size(), &none.pointer), 0);
  EXPECT_EQ(TakeErrors(), (Codes{11035, 13025, 14001}));
  EXPECT_EQ(GetCRLInfosByCRLData(base64.data(), base64.size(), nullptr), 0);
  EXPECT_EQ(TakeErrors(), (Codes{11035, 1006}));
  // Passes if the call returns at all: null has to be accepted.
  FreeCRLInfo(nullptr);
}

}  // namespace
