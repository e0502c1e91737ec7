// A dishonest signer chooses the proofs, and can have any references stamped. So these signatures are put
// together by hand, and each differs from a valid one in a single point.
#include <openssl/sha.h>

#include "tests/cades/CadesFixture.h"
#include "tests/cades/ImpostorKeys.h"
#include "tests/support/Chains.h"

namespace {

struct Parts {
  Bytes signature;
  std::vector<Bytes> certs;
  /// BasicOCSPResponses.
  std::vector<Bytes> answers;
  std::vector<Bytes> crls;
  /// A value that gets no reference.
  Bytes unreferenced;
  /// Default: a fresh one.
  std::optional<DerNode> signatureStamp;
  /// Of both stamps, counted from now.
  std::chrono::seconds stampedAt = 0s;
  /// Counted from the later of now and the stamps: the verifier's clock, at which no stamp lies ahead.
  std::chrono::seconds verifiedAt = 0s;
  /// Changes the finished SignerInfo.
  std::function<void(DerNode&)> afterwards = [](DerNode&) {};
};

struct Forgery {
  const char* name;
  std::function<void(Parts&)> change;
  /// Newest first.
  Codes codes;
};

DerNode HashNode(ByteView value) {
  Bytes hash(SHA256_DIGEST_LENGTH);
  SHA256(value.data(), value.size(), hash.data());
  return Sequence({Sequence({DerNode::Oid(oid::kSha256)}), DerNode::Primitive(kOctetsTag, hash)});
}

DerNode ListOf(const std::vector<Bytes>& values) {
  DerNode list = Sequence({});
  for (const Bytes& value : values) list.children.push_back(DerNode::Parse(value));
  return list;
}

DerNode CertificateRefs(const Parts& parts) {
  DerNode refs = Sequence({});
  for (const Bytes& cert : parts.certs) {
    if (cert != parts.unreferenced) refs.children.push_back(Sequence({HashNode(cert)}));
  }
  return refs;
}

DerNode RevocationRefs(const Parts& parts) {
  DerNode refs = Sequence({});
  const auto add = [&](const Bytes& value, uint8_t tag, DerNode id) {
    if (value == parts.unreferenced) return;
    refs.children.push_back(Sequence({DerNode::Constructed(tag, {Sequence({Sequence({std::move(id)})})})}));
  };
  for (const Bytes& crl : parts.crls) add(crl, kTag0, Sequence({HashNode(crl)}));
  for (const Bytes& answer : parts.answers) {
    DerNode fields = DerNode::Parse(answer)[0];
    add(answer, kTag1, Sequence({Sequence({fields[0], fields[1]}), HashNode(answer)}));
  }
  return refs;
}

DerNode RevocationValues(const Parts& parts) {
  return Sequence({DerNode::Constructed(kTag0, {ListOf(parts.crls)}),
                   DerNode::Constructed(kTag1, {ListOf(parts.answers)})});
}

Bytes Damaged(Bytes der) {
  der.back() ^= 1;
  return der;
}

class Forgeries : public OwnTsaFixture {
 protected:
  Bytes Assemble(const Parts& parts) const {
    DerNode message = DerNode::Parse(parts.signature);
    DerNode& info = SignerOf(message);
    const FILETIME time = ClockTime(parts.stampedAt);
    const DerNode stamp =
        parts.signatureStamp.value_or(OwnStamp(ownTsa, info.Child(kOctetsTag).content, time));
    info.children.push_back(
        DerNode::Constructed(kTag1, {AttributeNode(oid::kSignatureTimeStamp, stamp),
                                     AttributeNode(oid::kCertificateValues, ListOf(parts.certs)),
                                     AttributeNode(oid::kCertificateRefs, CertificateRefs(parts)),
                                     AttributeNode(oid::kRevocationValues, RevocationValues(parts)),
                                     AttributeNode(oid::kRevocationRefs, RevocationRefs(parts))}));
    const DerNode escStamp = OwnStamp(ownTsa, EscInput(info), time);
    info.Child(kTag1).children.push_back(AttributeNode(oid::kEscTimeStamp, escStamp));
    parts.afterwards(info);
    return message.Encode();
  }

  /// What `responder` says of a serial number, by default the signer's, under its issuer.
  Bytes Answer(const PeerOcsp& responder, std::optional<std::string> serial = {}) const {
    const Bytes request = OpenSsl({"ocsp -no_nonce -reqout - -issuer", responder.issuer.certFile, "-serial",
                                   "0x" + serial.value_or(signer.serial)});
    return DerNode::Parse(responder(request)).At({1, 0, 1}).content;
  }

  /// The signer is proved by a CRL, until `answers` is filled.
  Parts Honest() const {
    return {.signature = plain,
            .certs = {signer.der, ca.der, root.der, caResponder.der, ownTsa.der},
            .crls = {caCrl, rootCrl}};
  }

  /// The signer's only proof is this answer, a minute old and good for an hour when it says so.
  static auto ByAnswer(Bytes answer) {
    return [answer = std::move(answer)](Parts& parts) {
      parts.answers = {answer};
      parts.crls.erase(parts.crls.begin());
      parts.stampedAt = 1min;
    };
  }

  static auto ByCrl(Bytes crl) {
    return [crl = std::move(crl)](Parts& parts) { parts.crls.front() = crl; };
  }

  Verification VerifyChanged(const std::function<void(Parts&)>& change) const {
    Parts parts = Honest();
    change(parts);
    const Bytes message = Assemble(parts);
    const ShiftedClock verifier(std::max(parts.stampedAt, 0s) + parts.verifiedAt);
    return Verify(message, content);
  }

  void ExpectAllRefused(const std::vector<Forgery>& forgeries) const {
    const size_t requests = server.Requests().size();
    for (const auto& [name, change, codes] : forgeries) {
      SCOPED_TRACE(name);
      const SignerResult result = VerifyChanged(change).Signer();
      EXPECT_TRUE(result.signatureValid && result.isAdvanced);
      EXPECT_FALSE(result.certificateValid);
      EXPECT_EQ(result.codes, codes);
    }
    EXPECT_EQ(server.Requests().size(), requests);
  }

  const Command kForAnHour = {"-nmin 60"};
  const Bytes plain = Sign(signer, content, ZORV_SIGN_DETACHED);
  const Bytes caCrl = ca.Crl();
  const Bytes good = Answer({ca, caResponder, {signer.serial}, {}, kForAnHour});
};

const Codes kUndetermined = {11004, 11009, 11032};
const Codes kRevoked = {11004, 11009, 11010};

TEST_F(Forgeries, HonestPartsMakeAValidSignatureOfThisContentOnly) {
  ForgetAllButRoot();
  EXPECT_TRUE(IsValidAdvanced(VerifyChanged(ByAnswer(good))));
  const Bytes message = Assemble(Honest());
  EXPECT_TRUE(IsValidAdvanced(Verify(message, content)));
  EXPECT_FALSE(Verify(message, Damaged(content)).AnySignerValid());
}

TEST_F(Forgeries, OcspAnswers) {
  const Bytes timeless = Answer({ca, caResponder, {signer.serial}});
  const Bytes revoked = Answer({ca, caResponder, {}, {{signer.serial}}});
  const TestCert checkedResponder = ca.Issue({.extensions = "extendedKeyUsage=OCSPSigning\n"});
  const auto goodBut = [&](std::function<void(Parts&)> change) {
    return [=, this](Parts& parts) { ByAnswer(good)(parts), change(parts); };
  };
  const auto signedBy = [&](const TestCert& responder) {
    return ByAnswer(Answer({ca, responder, {signer.serial}, {}, kForAnHour}));
  };
  ExpectAllRefused({
      {"older than the signature stamp", ByAnswer(timeless), kUndetermined},
      {"expired before the signature stamp", goodBut([](Parts& p) { p.stampedAt = 2h; }), kUndetermined},
      {"later than the stamps", goodBut([](Parts& p) { p.stampedAt = -5min; }), {11014, 11027}},
      {"same serial under another CA",
       ByAnswer(Answer({root, rootResponder, {signer.serial}, {}, kForAnHour})), kUndetermined},
      {"unknown", ByAnswer(Answer({ca, caResponder, {}, {}, kForAnHour})), kUndetermined},
      {"revoked behind a good one", goodBut([&](Parts& p) { p.answers.push_back(revoked); }), kRevoked},
      {"revoked beside a clean CRL", [&](Parts& p) { p.answers = {revoked}, p.stampedAt = 1min; }, kRevoked},
      {"signed by another CA's responder", signedBy(rootResponder), {11014, 7033, 11028}},
      {"signed by an ordinary user", signedBy(ca.Issue()), {11014, 7033, 11028}},
      {"responder that needs a check itself", signedBy(checkedResponder), {11014, 7033, 11017}},
      {"responder not to be found",
       ByAnswer(Answer({ca, checkedResponder, {signer.serial}, {}, {"-nmin 60 -resp_no_certs"}})),
       {11014, 11026}},
      {"no reference", goodBut([&](Parts& p) { p.unreferenced = good; }), {11019, 11036}},
      {"no reference to the responder",
       goodBut([&](Parts& p) { p.unreferenced = caResponder.der; }),
       {11020, 11008}},
  });
}

TEST_F(Forgeries, Crls) {
  const auto scoped = [&](const std::string& scope) {
    return ByCrl(
        ca.Crl({.extensions = "issuingDistributionPoint=critical,@scope\n[scope]\n" + scope + "\n"}));
  };
  const Bytes listing = ca.Crl({.revoked = {{signer.serial}}});
  ExpectAllRefused({
      {"expired before the signature stamp", ByCrl(ca.Crl({.thisUpdate = -2h, .nextUpdate = -1h})),
       kUndetermined},
      {"later than the stamps", ByCrl(ca.Crl({.thisUpdate = 1h})), {11014, 7010}},
      {"of another CA", ByCrl(tsaCaCrl), kUndetermined},
      {"a delta", ByCrl(ca.Crl({.number = 2, .extensions = "2.5.29.27=critical,DER:020101\n"})),
       kUndetermined},
      {"only for CAs", scoped("onlyCA=TRUE"), kUndetermined},
      {"only for one reason", scoped("onlysomereasons=CACompromise"), kUndetermined},
      {"of another distribution point", scoped("fullname=URI:http://127.0.0.1/other.crl"), kUndetermined},
      {"none for the CA", [](Parts& p) { p.crls.pop_back(); }, kUndetermined},
      {"revoked behind a clean one", [&](Parts& p) { p.crls.push_back(listing); }, kRevoked},
      {"revoked beside a good answer", [&](Parts& p) { ByAnswer(good)(p), p.crls.push_back(listing); },
       kRevoked},
      {"bad signature", ByCrl(Damaged(caCrl)), {11014, 7028}},
      {"no reference", [&](Parts& p) { p.unreferenced = caCrl; }, {11019, 11036}},
  });

  VerifyChanged(ByCrl(listing));
  OutRecord<CertificateChain, FreeCertChain> chain;
  GetSignerCertChain(0, &chain.pointer);
  EXPECT_EQ(ChainResult(*chain).codes, (Codes{11010, 0, 0}));
}

// The issuers of a CRL's signer get no revocation check of their own, so either forger may be a revoked CA.
TEST_F(Forgeries, CaCannotClearItselfOrOthersThroughANamesake) {
  const TestCert falseRoot = ca.IssueCa({.subject = kRootName});
  const TestCert falseCa = tsaCa.IssueCa({.subject = kCaName});
  ExpectAllRefused({
      {"itself",
       [&](Parts& p) { p.crls.back() = falseRoot.Crl(), p.certs.push_back(falseRoot.der); },
       {11014, 7028}},
      {"the signer",
       [&](Parts& p) { p.crls.front() = falseCa.Crl(), p.certs.push_back(falseCa.der); },
       {11014, 7028}},
  });
}

TEST_F(Forgeries, CrlWithoutNextUpdateMustBeAsRecentAsTheSignatureStamp) {
  DerNode crl = DerNode::Parse(caCrl);
  crl[0].Remove(4);
  Bytes signature = OpenSsl({"dgst -md_gost94 -sign", ca.keyFile, crl[0].Encode()});
  signature.insert(signature.begin(), 0);  // No unused bits.
  crl[2].content = signature;
  ExpectAllRefused({{"older", ByCrl(crl.Encode()), kUndetermined}});

  const Bytes signatureValue = DerNode::Parse(plain).At({1, 0, -1, 0}).Child(kOctetsTag).content;
  EXPECT_TRUE(IsValidAdvanced(VerifyChanged([&](Parts& p) {
    p.crls.front() = crl.Encode();
    p.signatureStamp = OwnStamp(ownTsa, signatureValue, ClockTime(-1h));
  })));
}

// RFC 3161 2.4.2: genTime may have a fraction of a second. A signature stamp from the second of the signer's
// notAfter, half a second in, comes after it, though an ES-C stamp of that second is not older than it.
TEST_F(Forgeries, SignatureStampedAFractionOfASecondAfterTheSignerExpired) {
  const Signer brief{ca, {.cert = {.extensions = kUserProfile + Pointers("ca"), .notAfter = 24h * 7}}};
  std::tm notAfterDate = {};
  const Bytes notAfterText = DerNode::Parse(brief.der).At({0, 4, 1}).content;
  ASSERT_TRUE(strptime(std::string(notAfterText.begin(), notAfterText.end()).c_str(), "%y%m%d%H%M%SZ",
                       &notAfterDate));
  const time_t notAfter = timegm(&notAfterDate);
  char genTime[sizeof "YYYYMMDDHHMMSS"];
  ASSERT_EQ(std::strftime(genTime, sizeof genTime, "%Y%m%d%H%M%S", &notAfterDate), sizeof genTime - 1);
  const TestCert peerTsa = root.Issue({.key = KeyKind::Rsa, .extensions = kTsaProfile});
  const Bytes signature = Sign(brief, content, ZORV_SIGN_DETACHED);
  const Bytes signatureValue = DerNode::Parse(signature).At({1, 0, -1, 0}).Child(kOctetsTag).content;

  for (const auto& [fraction, codes] : {std::pair("", Codes{}), std::pair(".5", Codes{11004, 5004, 16000})}) {
    SCOPED_TRACE(fraction);
    DerNode ownStamp = OwnStamp(ownTsa, signatureValue);
    DerNode tstInfo = DerNode::Parse(TstInfoOf(ownStamp));
    tstInfo[4].content = ToBytes(AsBytes(std::string(genTime) + fraction + "Z"));
    const DerNode stamp = DerNode::Parse(
        PeerSigned(peerTsa, tstInfo.Encode(), "-nodetach -econtent_type 1.2.840.113549.1.9.16.1.4"));
    const SignerResult result = VerifyChanged([&](Parts& p) {
                                  p.signature = signature;
                                  p.certs = {brief.der, ca.der, root.der, peerTsa.der, ownTsa.der};
                                  p.crls = {ca.Crl({.nextUpdate = 3 * kMonth}), rootCrl};
                                  p.signatureStamp = stamp;
                                  p.stampedAt = std::chrono::seconds(notAfter - time(nullptr));
                                  // The ES-C stamp of that very second.
                                  p.afterwards = [&](DerNode& info) {
                                    ValueOf(info, oid::kEscTimeStamp) =
                                        OwnStamp(ownTsa, EscInput(info), FromUnixSeconds(notAfter));
                                  };
                                }).Signer();
    EXPECT_TRUE(result.signatureValid && result.isAdvanced);
    EXPECT_EQ(result.certificateValid, codes.empty());
    EXPECT_EQ(result.codes, codes);
  }
}

TEST_F(Forgeries, Certificates) {
  const auto without = [](const TestCert& cert) { return [&](Parts& p) { std::erase(p.certs, cert.der); }; };
  const Bytes signatureValue = DerNode::Parse(plain).At({1, 0, -1, 0}).Child(kOctetsTag).content;
  // As if the clock of the ES-C stamp's authority were behind: the order of the stamps, too, is wrong.
  const auto signedAfterExpiry = [&](Parts& p) {
    p.crls.front() = ca.Crl({.nextUpdate = 3 * kMonth});
    p.signatureStamp = OwnStamp(ownTsa, signatureValue, ClockTime(2 * kMonth));
    p.verifiedAt = 2 * kMonth;
  };
  ExpectAllRefused({
      {"no root value", [&](Parts& p) { without(root)(p); }, {11022, 11012, 11006, 11004, 11006}},
      {"no reference to the CA", [&](Parts& p) { p.unreferenced = ca.der; }, {11004, 11008}},
      {"no reference to the authority",
       [&](Parts& p) { p.unreferenced = ownTsa.der; },
       {11022, 11012, 11008}},
      {"stamped after the signer expired", [](Parts& p) { p.stampedAt = 2 * kMonth; }, {11004, 5004, 16000}},
      {"signature stamped after the signer expired", signedAfterExpiry, {11024, 19004, 11004, 5004, 16000}},
      {"a flood of values",
       [&](Parts& p) { p.certs.resize(300, ca.der); },
       {11022, 11012, 11006, 11004, 11006}},
  });
}

TEST_F(Forgeries, ProofsCannotSendTheVerifierToTheNetwork) {
  const TestCert stray = tsaCa.Issue({.extensions = kOcspProfile + Pointers("stray")});
  const Bytes answer = Answer({ca, stray, {signer.serial}, {}, kForAnHour});
  ForgetAllButRoot();
  ExpectAllRefused({{"responder whose issuer is at an address", ByAnswer(answer), {11014, 7033, 11028}}});
}

/// A token with a forged TSTInfo, whose genuine SignerInfo counter-signs a "signature" that is the genuine
/// TSTInfo.
DerNode Wrapped(DerNode token, const Bytes& forgedInfo) {
  DerNode& outer = SignerOf(token);
  const DerNode genuine = outer;
  outer.Child(kOctetsTag).content = std::exchange(TstInfoOf(token), forgedInfo);
  outer.Child(kTag1).children.push_back(AttributeNode(oid::kCounterSignature, genuine));
  return token;
}

TEST_F(Forgeries, TimeStamps) {
  DerNode other = DerNode::Parse(Upgrade(Sign(signer, AsBytes("other"))));
  DerNode withProofs = ValueOf(SignerOf(other), oid::kSignatureTimeStamp);
  const DerNode otherEsc = ValueOf(SignerOf(other), oid::kEscTimeStamp);

  DerNode message = DerNode::Parse(plain);
  const Bytes signatureValue = SignerOf(message).Child(kOctetsTag).content;
  DerNode backdated = OwnStamp(ownTsa, signatureValue, ClockTime(-5min));
  DerNode retimed = OwnStamp(ownTsa, signatureValue);
  TstInfoOf(retimed) = TstInfoOf(backdated);

  const Signer user(root);
  const Signer stranger(TestCert::Root(), {.cert = {.extensions = kTsaProfile}});
  const auto stamp = [](DerNode token) { return [token](Parts& p) { p.signatureStamp = token; }; };
  const auto edited = [](std::function<void(DerNode&)> edit) {
    return [edit](Parts& p) { p.afterwards = edit; };
  };
  const auto escBy = [&](const Signer& authority) {
    return edited(
        [&](DerNode& info) { ValueOf(info, oid::kEscTimeStamp) = OwnStamp(authority, EscInput(info)); });
  };
  // DSA is checked only with SHA-1 and a q of 160 bits: a stamp in another is not checked, nor forged.
  const TestCert dsaTsa = root.Issue(
      {.key = KeyKind::Dsa,
       .extensions = kTsaProfile,
       .keyFile = ScratchFile(
           OpenSsl({"genpkey -paramfile",
                    OpenSsl({"genpkey -genparam -algorithm DSA -pkeyopt pbits:2048 -pkeyopt qbits:256"})}))});
  DerNode dsaStamp = DerNode::Parse(PeerSigned(
      dsaTsa, TstInfoOf(retimed), "-nodetach -md sha256 -econtent_type 1.2.840.113549.1.9.16.1.4"));
  SignerOf(dsaStamp).children.push_back(SignerOf(withProofs).Child(kTag1));
  ExpectAllRefused({
      {"replayed signature stamp", stamp(OwnStamp(ownTsa, content)), {11022, 11023}},
      {"stamp with proofs in DSA with SHA-256", stamp(dsaStamp), {11022, 1007}},
      {"replayed stamp with proofs", stamp(withProofs), {11022, 11023}},
      {"changed time", stamp(retimed), {11022, 6003, 6006}},
      {"wrapped token", stamp(Wrapped(withProofs, TstInfoOf(backdated))), {11022, 6006}},
      {"stamped by an ordinary user",
       [&](Parts& p) { stamp(OwnStamp(user, signatureValue))(p), p.certs.push_back(user.der); },
       {11022, 6003, 6005}},
      {"replayed ES-C stamp",
       edited([&](DerNode& info) { ValueOf(info, oid::kEscTimeStamp) = otherEsc; }),
       {11024, 11025}},
      {"signature stamp exchanged afterwards",
       edited([&](DerNode& info) { ValueOf(info, oid::kSignatureTimeStamp) = backdated; }),
       {11024, 11025}},
      {"reference removed afterwards",
       edited([](DerNode& info) { ValueOf(info, oid::kCertificateRefs).Remove(0); }),
       {11024, 11025}},
      {"ES-C stamp by an ordinary user", escBy(user), {11024, 6003, 6005}},
      {"ES-C stamp older than the signature stamp",
       stamp(OwnStamp(ownTsa, signatureValue, ClockTime(4min))),
       {11024, 19004}},
      {"ES-C stamp by a stranger", escBy(stranger), {11024, 5004, 16006}},
  });
  EXPECT_FALSE(VerifyChanged(escBy(stranger)).Signer().timeFromTimeStamp);
}

// A stamp is no better than its authority's chain at the time it was made. Here the authority is under an
// intermediate CA, and the stamp carries the proofs for it.
TEST_F(Forgeries, ProofsInsideAStampMustReachItsTime) {
  const Signer authority(tsaCa, {.cert = {.extensions = kTsaProfile}});
  const Bytes signatureValue = DerNode::Parse(plain).At({1, 0, -1, 0}).Child(kOctetsTag).content;
  const auto stampProvedBy = [&](const Bytes& answer) {
    DerNode token = OwnStamp(authority, signatureValue, ClockTime(1min));
    const Parts proofs = {.certs = {authority.der, tsaCa.der, root.der, rootResponder.der},
                          .answers = {answer}};
    DerNode& info = SignerOf(token);
    AddUnsigned(info, oid::kCertificateValues, {ListOf(proofs.certs)});
    AddUnsigned(info, oid::kCertificateRefs, {CertificateRefs(proofs)});
    AddUnsigned(info, oid::kRevocationValues, {RevocationValues(proofs)});
    AddUnsigned(info, oid::kRevocationRefs, {RevocationRefs(proofs)});
    SortChildren(info[-1]);
    return [token](Parts& p) { p.signatureStamp = token, p.stampedAt = 1min; };
  };
  const auto answer = [&](std::vector<std::string> good, std::vector<Revocation> revoked, Command options) {
    return Answer({root, rootResponder, std::move(good), std::move(revoked), std::move(options)},
                  tsaCa.serial);
  };
  ForgetAllButRoot();
  EXPECT_TRUE(IsValidAdvanced(VerifyChanged(stampProvedBy(answer({tsaCa.serial}, {}, kForAnHour)))));
  ExpectAllRefused({
      {"CA revoked",
       stampProvedBy(answer({}, {{tsaCa.serial}}, kForAnHour)),
       {11022, 11012, 11012, 11009, 11010}},
      {"CA proved only before the stamp",
       stampProvedBy(answer({tsaCa.serial}, {}, {})),
       {11022, 11012, 11012, 11009, 11032}},
  });
}

TEST_F(Forgeries, AnAnswerNeedsTheIssuersKeyAndNotOnlyItsHash) {
  const TestCert dsaCa = root.IssueCa({.key = KeyKind::Dsa});
  const Signer victim(dsaCa, {.cert = {.digest = "sha1", .serial = signer.serial}});
  const auto clearedBy = [&](const TestCert& responder) {
    return Verify(Assemble({.signature = Sign(victim, content),
                            .certs = {victim.der, dsaCa.der, root.der, responder.der, ownTsa.der},
                            .answers = {Answer({dsaCa, responder, {victim.serial}, {}, {"-rmd sha1"}})},
                            .crls = {rootCrl}}),
                  content);
  };
  EXPECT_TRUE(IsValidAdvanced(clearedBy(dsaCa)));
  EXPECT_FALSE(
      clearedBy(root.Issue({.key = KeyKind::Dsa, .keyFile = KeyWithBitsOf(dsaCa)})).AnySignerValid());
}

}  // namespace
