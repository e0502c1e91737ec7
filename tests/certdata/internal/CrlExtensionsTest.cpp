// No export hands out the extensions of a CRL, yet revocation checking rests on them.
#include "certdata/extensions/CRLExtensions.h"

#include <gtest/gtest.h>

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

TEST(CrlExtensions, ReadsWhatOpenSslWrites) {
  // The delta indicator is written as raw DER. Its number, 4294967295, is the largest that fits
  // into the unsigned field; the 00 in front keeps it positive.
  const auto crl = DecodeOrFail<CertificateList>(TestCert::Root().Crl({.number = 300, .extensions = R"(
    authorityKeyIdentifier=keyid
    2.5.29.27=critical,DER:020500FFFFFFFF
    freshestCRL=URI:http://ca.example/delta.crl
    issuerAltName=DNS:ca.example
    authorityInfoAccess=caIssuers;URI:http://ca.example/ca.cer
    issuingDistributionPoint=critical,@point
    [point]
    fullname=URI:http://ca.example/part1.crl
    onlyCA=TRUE
    indirectCRL=TRUE
    onlysomereasons=keyCompromise,AACompromise
  )"}));
  const auto read = CRLExtensionsClass::ParsingExtensions(crl->tbsCertList.crlExtensions);
  // Nothing may be left raw, which shows that each extension above was recognised and decoded.
  ASSERT_EQ(read->notInterpretedCount, 0u);
  EXPECT_EQ(read->crlNumber->number, 300);
  EXPECT_EQ(read->deltaCrlIndicator->baseCrlNumber, UINT32_MAX);
  EXPECT_TRUE(read->deltaCrlIndicator->critical);
  EXPECT_TRUE(read->authKeyId && read->freshestCrl && read->issuerAltName && read->authInfoAccess);

  const IssuingDistPoint& point = *read->issuingDistPoint;
  EXPECT_TRUE(point.onlyContainsCACerts && point.indirectCRL);
  EXPECT_FALSE(point.onlyContainsUserCerts || point.onlyContainsAttributeCerts);
  // keyCompromise is bit 1, so 0x40 in the low octet; AACompromise is bit 8, so 0x80 in the next
  // one.
  EXPECT_EQ(point.onlySomeReasons, 0x8040u);
  ASSERT_TRUE(point.name->fullName) << "the URI tells one partition's CRL from another's";
  EXPECT_STREQ(point.name->fullName->urls[0], L"http://ca.example/part1.crl");
}

TEST(CrlExtensions, NothingUnreadableIsDropped) {
  const auto list = AsnObject<Extensions>::Create();
  // The number is 2^64. It is not clamped like a path length, since another base number would name
  // a different CRL; the extension is kept raw instead.
  AppendItem(*list, MakeExtension(oid::kDeltaCrlIndicator, true, FromHex("0209 010000000000000000")));
  AppendItem(*list, MakeExtension(oid::kIssuingDistributionPoint, true, FromHex("0500")));
  Extension& nameless = AppendItem(*list, MakeExtension("1.2.3", true, {}));
  // The octet 80 announces a further one that is missing, so the identifier cannot be written as
  // text. The entry stays with a null oid and its critical flag, so a caller can still refuse the
  // CRL.
  SetBytes(nameless.extnID, FromHex("80"));

  const auto read = CRLExtensionsClass::ParsingExtensions(list.get());
  EXPECT_FALSE(read->deltaCrlIndicator || read->issuingDistPoint);
  ASSERT_EQ(read->notInterpretedCount, 3u);
  EXPECT_STREQ(read->notInterpreted[0]->oid, oid::kDeltaCrlIndicator);
  EXPECT_EQ(read->notInterpreted[2]->oid, nullptr);
  EXPECT_TRUE(read->notInterpreted[2]->critical);
  // A CRL without extensions gives a null record, not an empty one, so callers must test for it.
  EXPECT_EQ(CRLExtensionsClass::ParsingExtensions(nullptr), nullptr);
}

}  // namespace
