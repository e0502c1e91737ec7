/*
 * Issues CRLs with CreateCRL and checks them from two sides: OpenSSL judges a user certificate by
 * them, and the DER tree shows which fields were written. Revoked owns the entries and lends them
 * out as a CrlParam, which IssueCrl passes on with the authority's certificate. These records hold
 * plain pointers, so the lists and extension records must stay alive and unchanged until the call
 * returns. Failures are compared as exact lists of error codes.
 */
#include <deque>

#include "base/Oids.h"
#include "tests/services/Issuing.h"

namespace {

using testing::HasSubstr;

/// One list of entries, and the record that asks for a CRL with them.
struct Revoked {
  void Add(Bytes serial, int32_t reason) {
    // Growing a deque at its end leaves its elements where they are. With a vector of entries, a
    // reallocation would leave the addresses already in `pointers` dangling.
    Bytes& kept = serials.emplace_back(std::move(serial));
    pointers.push_back(&entries.emplace_back(kept.data(), kept.size(), FromNow(-1h), reason));
  }

  CrlParam Param(CRLExtensions* extensions = nullptr) {
    // Lends out the array inside `pointers` with its present size, so call this after the last
    // Add: another Add may move the array and makes the count stale.
    return {FromNow(-1min), FromNow(1h), static_cast<uint32_t>(pointers.size()), pointers.data(), extensions};
  }

  std::deque<Bytes> serials;
  std::deque<CrlEntryInfo> entries;
  std::vector<CrlEntryInfo*> pointers;
};

Issued IssueCrl(const Signer& authority, const CrlParam& param) {
  const CertBlob issuer = authority.Blob();
  return Issue(CreateCRL, &param, &issuer);
}

class CrlIssuanceByKey : public testing::TestWithParam<KeyKind> {};
INSTANTIATE_TEST_SUITE_P(, CrlIssuanceByKey, testing::Values(KeyKind::GostA, KeyKind::Rsa), KindName);

TEST_P(CrlIssuanceByKey, OpenSslFollowsBaseAndDeltaCrls) {
  const TestCert root = TestCert::Root({.subject = "/CN=Root/O=Org/C=RU", .key = GetParam()});
  const Signer authority = NewAuthority(root);
  const Bytes request = OpenSsl({"req -new -outform DER -subj /CN=User -key", NewKeyFile(KeyKind::GostA)});
  // The leading zero keeps the INTEGER positive, as C8 has its top bit set. The entry in `ours`
  // uses the same three octets and so names this certificate.
  const Bytes serial = FromHex("00C801");
  const UserCertParam userParam{
      request.data(), static_cast<uint32_t>(request.size()), serial.data(), 3, FromNow(-2h), FromNow(2h)};
  const CertBlob issuer = authority.Blob();
  const Bytes user = OpenSsl({"x509 -inform DER -in", MustIssue(CreateUserCert, &issuer, &userParam)});

  const auto verdict = [&](std::initializer_list<CrlParam> crls) {
    Bytes bundle;
    // `openssl crl` writes PEM by default, so several CRLs can stand one after another in one
    // file.
    for (const CrlParam& crl : crls)
      Append(bundle, OpenSsl({"crl -inform DER -in", IssueCrl(authority, crl).bytes}));
    const ProcessResult result =
        TryOpenSsl({"verify -crl_check -extended_crl -use_deltas -CAfile", root.certFile, "-untrusted",
                    authority.certFile, "-CRLfile", bundle, user});
    return result.output + result.errors;
  };
  CRLNumber baseNumber{.number = 7};
  OneUrl deltaAddress(L"http://ca.example/delta.crl");
  // OpenSSL looks for a delta only if the certificate or the base CRL has a freshest CRL
  // extension. The delta fits because it builds on number 7, the base's own, and has the higher
  // number 8.
  CRLExtensions base{.crlNumber = &baseNumber, .freshestCrl = &deltaAddress.points};
  CRLNumber deltaNumber{.number = 8};
  DeltaCRLIndicator indicator{.baseCrlNumber = 7, .critical = true};
  CRLExtensions delta{.crlNumber = &deltaNumber, .deltaCrlIndicator = &indicator};
  Revoked others;
  others.Add(FromHex("05"), 0);
  Revoked ours;
  ours.Add(serial, 1);

  EXPECT_THAT(verdict({others.Param(&base)}), HasSubstr(": OK"));
  EXPECT_THAT(verdict({ours.Param()}), HasSubstr("certificate revoked"));
  EXPECT_THAT(verdict({others.Param(&base), others.Param(&delta)}), HasSubstr(": OK"));
  // The base does not list the user's serial number, so this verdict can come only from the delta.
  EXPECT_THAT(verdict({others.Param(&base), ours.Param(&delta)}), HasSubstr("certificate revoked"));
  EXPECT_THAT(verdict({others.Param(&delta)}), HasSubstr("unable to get certificate CRL"));
}

TEST(CrlIssuance, LeavesOutWhatIsNotGiven) {
  const Signer authority = NewAuthority(TestCert::Root());
  CRLNumber zero{};
  CRLExtensions noNumber{.crlNumber = &zero};
  DerNode empty =
      DerNode::Parse(IssueCrl(authority, {.thisUpdate = FromNow(0s), .extensions = &noNumber}).bytes)[0];
  EXPECT_EQ(empty.children.size(), 5u) << "version, algorithm, issuer, thisUpdate and extensions";
  // Index -1 is the last child, the extensions. A CRL number of 0 counts as not given, which
  // leaves one extension.
  ASSERT_EQ(empty.At({-1, 0}).children.size(), 1u);
  EXPECT_TRUE(empty.HasOid(oid::kAuthorityKeyIdentifier));

  Revoked revoked;
  revoked.Add(FromHex("02"), 0);
  revoked.Add(FromHex("01"), 6);
  DeltaCRLIndicator largest{.baseCrlNumber = UINT32_MAX};
  CRLExtensions delta{.deltaCrlIndicator = &largest};
  DerNode list = DerNode::Parse(IssueCrl(authority, revoked.Param(&delta)).bytes)[0];
  // With nextUpdate present, the entries are child 5. Reason 0 is expressed by leaving its
  // extension out, so this entry has just a serial number and a date.
  EXPECT_EQ(list.At({5, 0}).children.size(), 2u);
  EXPECT_EQ(list.At({5, 1, 2}).Encode(), FromHex("300C 300A 0603551D15 0403 0A0106"));
  // UINT32_MAX takes five octets, 00 FF FF FF FF, to stay positive. The value is child 1 because a
  // critical flag that is false is not written before it.
  EXPECT_EQ(list.WithOid(oid::kDeltaCrlIndicator)[1].content, FromHex("020500FFFFFFFF"));
}

TEST(CrlIssuance, NeverSignsLessThanItWasAskedFor) {
  const Signer authority = NewAuthority(TestCert::Root());
  const auto errors = [&](const CrlParam& param) { return IssueCrl(authority, param).errors; };
  EXPECT_EQ(errors({.entryCount = 1, .entries = nullptr}), (Codes{7023, 7024}));

  // From here each check mends the defect of the one before: a null serial, a zero length, a null
  // second entry, then bad reasons. A defect left in place would hide the next.
  CrlEntryInfo entry{};
  CrlEntryInfo* entries[] = {&entry, nullptr};
  EXPECT_EQ(errors({.entryCount = 1, .entries = entries}), (Codes{7023, 7024}));
  uint8_t serial = 1;
  entry.serial = &serial;
  EXPECT_EQ(errors({.entryCount = 1, .entries = entries}), (Codes{7023, 7024, 1006}));
  entry.serialLength = 1;
  EXPECT_EQ(errors({.entryCount = 2, .entries = entries}), (Codes{7023, 7024, 1006}));
  // RFC 5280 5.3.1 defines no other reasons.
  for (const int32_t reason : {7, 11, -1}) {
    entry.reason = reason;
    EXPECT_EQ(errors({.entryCount = 1, .entries = entries}), (Codes{7023, 7024, 1006})) << reason;
  }
  entry.reason = 0;

  DeltaCRLIndicator noBase{};
  CRLExtensions delta{.deltaCrlIndicator = &noBase};
  // Unlike a CRL number of 0, a base number of 0 is an error: without its indicator a delta would
  // pass for a complete list.
  EXPECT_EQ(errors({.extensions = &delta}), (Codes{7023, 7024}));
  CRLDistrPoints noPoints{};
  CRLExtensions unbuildable{.freshestCrl = &noPoints};
  EXPECT_EQ(errors({.extensions = &unbuildable}), (Codes{7023, 7024, 20004}));
  OneUrl accented(L"http://ca.example/d\u00E9lta.crl");  // in code page 1252, but not in an IA5String
  CRLExtensions inexact{.freshestCrl = &accented.points};
  EXPECT_EQ(errors({.extensions = &inexact}), (Codes{7023, 7024, 1006}));

  const CrlParam param{};
  const CertBlob truncated{authority.der.data(), 30};
  EXPECT_EQ(Issue(CreateCRL, &param, &truncated).errors, (Codes{7023, 13009, 14001}));
  EXPECT_EQ(Issue(CreateCRL, nullptr, &truncated).errors, (Codes{7023, 1006}));
}

TEST(CrlIssuance, LongListIsWhole) {
  constexpr uint32_t kEntries = 20'000;
  const Signer authority = NewAuthority(TestCert::Root());
  Revoked revoked;
  for (uint32_t i = 0; i < kEntries; ++i) {
    // The leading 1 keeps the serial positive and minimal, and two more octets keep 20,000 values
    // distinct: i = 300 gives 01 01 2C.
    revoked.Add({1, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)}, static_cast<int32_t>(i % 6));
  }
  const Bytes crl = IssueCrl(authority, revoked.Param()).bytes;
  EXPECT_TRUE(
      TryOpenSsl({"crl -noout -inform DER -in", crl, "-CAfile", authority.certFile}).Says("verify OK"));
  EXPECT_EQ(DerNode::Parse(crl).At({0, 5}).children.size(), kEntries);
}

}  // namespace
