/*
 * Issues attribute certificates through CreateAttributeCert and checks them with a second
 * implementation, by their DER structure, or by the error codes of a refused call. ParamFor builds
 * a valid parameter for a holder, and IssueBy passes it on with the issuer's certificate and PIN.
 * The refusal tests then spoil one part after another, so that the codes also show which check
 * comes first.
 */
#include "tests/services/Issuing.h"

namespace {

// 0x012C is 300, the serial that the peer prints.
constexpr uint8_t kSerial[] = {0x01, 0x2C};

// The result points into the holder's DER and at the role, so both must outlive it. The period
// runs from an hour ago to an hour ahead, hence "current true". A null role asks for no role.
AttrCertParam ParamFor(const TestCert& holder, RoleAttr* role = nullptr) {
  return {holder.der.data(),
          static_cast<uint32_t>(holder.der.size()),
          kSerial,
          sizeof kSerial,
          FromNow(-1h),
          FromNow(1h),
          {role}};
}

Issued IssueBy(const CertBlob& issuer, const AttrCertParam& param) {
  return Issue(CreateAttributeCert, &issuer, &param);
}

class AttributeCertByKey : public testing::TestWithParam<KeyKind> {};
INSTANTIATE_TEST_SUITE_P(, AttributeCertByKey, testing::Values(KeyKind::GostA, KeyKind::Rsa), KindName);

TEST_P(AttributeCertByKey, BouncyCastleVerifiesSignatureHolderAndRole) {
  const Signer authority(TestCert::Root({.key = GetParam()}));
  const TestCert holder = TestCert::Root().Issue();
  RoleAttr role{L"urn:role:admin"};
  const Bytes cert = IssueBy(authority.Blob(), ParamFor(holder, &role)).bytes;

  const ProcessResult peer = BouncyCastle("AttributeCert", {cert, authority.der, holder.der});
  EXPECT_EQ(peer.output,
            "version 2\nserial 300\nsignature true\nissuer true\nholder true\ncurrent true\n2.5.4.72 "
            "urn:role:admin\n")
      << peer;
  EXPECT_EQ(DerNode::Parse(cert)[1].children.size(), 1u) << "the algorithm has no parameters";
}

TEST(AttributeCert, RoleIsOptionalButNeverAltered) {
  const TestCert root = TestCert::Root();
  const Signer authority(root);
  // The last element of the signed part is the list of attributes. Without a role it is still
  // written, as the empty sequence 3000.
  EXPECT_EQ(DerNode::Parse(IssueBy(authority.Blob(), ParamFor(root)).bytes).At({0, -1}).Encode(),
            FromHex("3000"));
  // A role without a URI is an error, unlike no role at all.
  for (RoleAttr role : {RoleAttr{nullptr}, RoleAttr{L""}}) {
    EXPECT_EQ(IssueBy(authority.Blob(), ParamFor(root, &role)).errors, (Codes{21000, 21001, 21002}));
  }
  // The URI is an IA5String: é is in code page 1252, but not in ASCII.
  for (RoleAttr role : {RoleAttr{L"админ"}, RoleAttr{L"Ādmin"}, RoleAttr{L"urn:role:\uFF41dmin"},
                        RoleAttr{L"urn:role:\u00E9diteur"}}) {
    EXPECT_EQ(IssueBy(authority.Blob(), ParamFor(root, &role)).errors, (Codes{21000, 21001, 21002, 1006}));
  }
}

TEST(AttributeCert, BadInputIsRefused) {
  const TestCert root = TestCert::Root();
  const Signer authority(root, {.pin = L"1234"});
  // The issuer stays without its PIN in all the cases below, so codes that tell of bad parameters
  // show that these are checked before the key is used.
  CertBlob locked = authority.Blob();
  locked.pin = nullptr;
  AttrCertParam param = ParamFor(root);
  EXPECT_THAT(IssueBy(locked, param).errors, StartsWithCodes({21000})) << "it would have no signature";
  param.holderCertLen = 30;
  EXPECT_EQ(IssueBy(locked, param).errors, (Codes{21000, 14001}));
  // The holder is still cut to 30 bytes, yet the code is now 1006 and not 14001: the serial is
  // checked before the holder is parsed.
  param.serialLen = 0;
  EXPECT_EQ(IssueBy(locked, param).errors, (Codes{21000, 1006}));
  param = ParamFor(root);
  param.holderCertDer = nullptr;
  EXPECT_EQ(IssueBy(locked, param).errors, (Codes{21000, 1006}));
  EXPECT_EQ(Issue(CreateAttributeCert, &locked, nullptr).errors, (Codes{21000, 1006}));
  EXPECT_EQ(Issue(CreateAttributeCert, nullptr, &param).errors, (Codes{21000, 1006}));
}

}  // namespace
