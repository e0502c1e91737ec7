/*
 * Turns plain signatures into ones that carry time stamps, certificates and revocation data, and
 * checks that these outlast the services and stores they came from. The usual path is to sign,
 * upgrade, then take something away (stored certificates, the server, the present date) and verify
 * again. Results are inspected either as DER nodes, against values computed by hand or by OpenSSL,
 * or through the library's accessors. Those accessors read the thread's latest verification, so
 * they must follow the Verify call they are about. Failing upgrades are checked by their error
 * codes, newest first.
 */
#include "tests/cades/CadesFixture.h"
#include "tests/support/Chains.h"

namespace {

using testing::ElementsAre;

using StampList = OutRecord<SignTspInfo, FreeSignTspInfo>;
using ProofInfo = OutRecord<CertProofInfo, FreeCertProofInfo>;
using ChainRecord = OutRecord<CertificateChain, FreeCertChain>;

// The first call leaves the proofs of the time-stamping authority inside the signature's token;
// the second puts its certificates among the signer's own values. Tests that expect the same
// outcome of both loop over this list.
constexpr UpgradeCall kBothPlacements[] = {UpgradeSignedToAdvanced, UpgradeSignedToAdvanced13};

std::vector<Bytes> EncodedChildren(const DerNode& list) {
  std::vector<Bytes> children;
  for (const DerNode& child : list.children) children.push_back(child.Encode());
  return children;
}

/// Of result 0 of the thread's verification.
ProofInfo ProofOf(const TestCert& cert) {
  ProofInfo info;
  // Success does not mean that a proof was found: for a certificate the signer's proofs do not
  // cover, the record comes back with null members.
  MustSucceed(GetCertProofInfo(cert.der.data(), cert.der.size(), 0, &info.pointer));
  return info;
}

// Runs the peer comparisons once for each kind of key that the fixture offers.
class UpgradeWithPeers : public CadesFixtureWithKeys {
 protected:
  /// Both placements verify from their own proofs alone, after the signer and its CA have expired.
  void ExpectLastingSignatures(bool byOcsp) {
    const Bytes plain = Sign(signer, content);
    std::vector<Bytes> upgraded;
    for (const UpgradeCall call : kBothPlacements) upgraded.push_back(Upgrade(plain, call));
    // Taken after the last upgrade and before the clock moves. The time reported two months later
    // must not exceed it, which shows that it comes from the stamp and not from the verifier's
    // clock.
    const FILETIME upgradeTime = ClockTime();
    // Verification must leave this count unchanged, or it has fetched something instead of using
    // the embedded proofs.
    const size_t requests = server.Requests().size();

    // Stays in force to the end of the function, so the last check, after the server has stopped,
    // also runs two months ahead.
    const ShiftedClock later(2 * kMonth);
    // The control case: without embedded proofs the same signature no longer verifies. It comes
    // before the stores are emptied, so that expiry is what it fails on.
    EXPECT_THAT(Verify(plain).Signer().codes, ElementsAre(5004, 16000));
    ForgetAllButRoot();
    for (const Bytes& message : upgraded) {
      const Verification outcome = Verify(message);
      ASSERT_TRUE(IsValidAdvanced(outcome));
      EXPECT_TRUE(outcome.Signer().time <= upgradeTime);
      // One kind of proof must be there and the other absent; a signer proven both ways would fail
      // one of these two lines.
      EXPECT_EQ(ProofOf(signer)->ocsp != nullptr, byOcsp);
      EXPECT_EQ(ProofOf(signer)->crl != nullptr, !byOcsp);
      EXPECT_EQ(PeerVerified(message), content);
    }
    // First no request may have been made while the server could still answer, then its absence
    // must make no difference.
    EXPECT_EQ(server.Requests().size(), requests);
    server.Stop();
    EXPECT_TRUE(IsValidAdvanced(Verify(upgraded.front())));
  }
};

INSTANTIATE_WITH_BOTH_KEYS(UpgradeWithPeers);

TEST_P(UpgradeWithPeers, OpenSslAcceptsTheSignatureTimeStamp) {
  const Bytes stamped = Upgrade(Sign(signer, content), AddSignatureTimeStamp);
  DerNode message = DerNode::Parse(stamped);
  DerNode& info = SignerOf(message);
  // The data under this stamp is the content of the signature value, without its OCTET STRING
  // header.
  OpenSsl({"ts -verify -token_in -CAfile", root.certFile, "-untrusted", tsaCa.certFile, "-in",
           ValueOf(info, oid::kSignatureTimeStamp).Encode(), "-data", info.Child(kOctetsTag).content});
  // The call adds the stamp and nothing else, so no references or values may have slipped in.
  EXPECT_EQ(info.Child(kTag1).children.size(), 1u);

  const SignerResult result = Verify(stamped).Signer();
  EXPECT_TRUE(result.valid() && result.timeFromTimeStamp && !result.isAdvanced);
}

TEST_P(UpgradeWithPeers, OcspProofsOutlastTheSigner) {
  ExpectLastingSignatures(/*byOcsp=*/true);
}

TEST_P(UpgradeWithPeers, CrlProofsOutlastTheSigner) {
  // With no OCSP answers to be had, the upgrade falls back to CRLs for the signer and its CA.
  StopResponders();
  ExpectLastingSignatures(/*byOcsp=*/false);
}

TEST_P(UpgradeWithPeers, ReferencesAndEscImprintFollowFromTheBytes) {
  server.Handle("/ca.ocsp", Answering(PeerOcsp{ca, caResponder}));  // "unknown": the signer gets a CRL
  DerNode message = DerNode::Parse(Upgrade(Sign(signer, content)));
  DerNode& info = SignerOf(message);
  // The expected hash is rebuilt from the finished message, so it also fixes the order in which
  // the stamped attributes are joined.
  EXPECT_EQ(ImprintOf(ValueOf(info, oid::kEscTimeStamp)), PeerDigest(EscInput(info)));
  // The responder of the root is here because it answered for the CA. The signer's own responder
  // is not, since a CRL proves the signer in this test.
  EXPECT_THAT(EncodedChildren(ValueOf(info, oid::kCertificateValues)),
              ElementsAre(signer.der, ca.der, root.der, rootResponder.der));

  // Just the identifier from the signer's digest algorithm, without parameters; the references
  // must repeat it in this form.
  const DerNode algorithm = Sequence({info.At({2, 0})});
  const auto hashOf = [&](const DerNode& value) {
    return Sequence({algorithm, DerNode::Primitive(kOctetsTag, PeerDigest(value.Encode()))});
  };
  std::vector<Bytes> certRefs;
  // Three references stand against four values, because the signer's own certificate is embedded
  // but not referenced.
  for (const TestCert* referenced : {&ca, &root, &rootResponder}) {
    DerNode cert = DerNode::Parse(referenced->der);
    // Inside the signed part of a certificate, child 0 is the version, 1 the serial number and 3
    // the issuer. The tag 0xA4 marks the issuer as a directory name among the general names.
    const DerNode issuer = Sequence({DerNode::Constructed(0xA4, {cert.At({0, 3})})});
    certRefs.push_back(Sequence({hashOf(cert), Sequence({issuer, cert.At({0, 1})})}).Encode());
  }
  EXPECT_EQ(EncodedChildren(ValueOf(info, oid::kCertificateRefs)), certRefs);

  DerNode crl = ValueOf(info, oid::kRevocationValues).Child(kTag0).At({0, 0});
  DerNode answer = ValueOf(info, oid::kRevocationValues).Child(kTag1).At({0, 0});
  // The references are a list with one entry for each certificate proven: first the signer with
  // its CRL under tag 0, then the CA with its OCSP answer under tag 1.
  const auto reference = [](uint8_t tag, const DerNode& id) {
    return Sequence({DerNode::Constructed(tag, {Sequence({Sequence({id})})})}).Encode();
  };
  EXPECT_THAT(
      EncodedChildren(ValueOf(info, oid::kRevocationRefs)),
      ElementsAre(
          reference(kTag0, Sequence({hashOf(crl), Sequence({crl.At({0, 2}), crl.At({0, 3})})})),
          reference(kTag1, Sequence({Sequence({answer.At({0, 0}), answer.At({0, 1})}), hashOf(answer)}))));

  DerNode& token = ValueOf(info, oid::kSignatureTimeStamp);
  EXPECT_EQ(token.At({1, 0}).children.size(), 4u) << "the token has kept its certificates";
  // The token gets a chain of its own, from the authority to the root, so its proofs do not depend
  // on the values of the signer around it.
  EXPECT_THAT(EncodedChildren(ValueOf(SignerOf(token), oid::kCertificateValues)),
              ElementsAre(tsa.der, tsaCa.der, root.der, rootResponder.der));
}

using Upgrading = CadesFixture;

TEST_F(Upgrading, OpenSslsSha1SignatureGetsBareHashesAsReferences) {
  const TestCert peer = root.Issue({.key = KeyKind::Rsa});
  const Bytes upgraded = Upgrade(PeerSigned(peer, content, "-cades -md sha1"));
  DerNode message = DerNode::Parse(upgraded);
  const DerNode rootHash = DerNode::Primitive(kOctetsTag, OpenSsl({"dgst -binary -sha1", root.der}));
  // With SHA-1 the reference is the hash alone: no algorithm, no issuer and no serial number. The
  // root is the sole entry, as it issued the signer directly.
  EXPECT_EQ(ValueOf(SignerOf(message), oid::kCertificateRefs), Sequence({Sequence({rootHash})}));
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded, content)));
}

// A trusted root that signs for itself has no issuer to reference and no revocation to prove. The
// upgrade must take that as complete, not as a lack of proofs.
TEST_F(Upgrading, SelfSignedSignerNeedsNoProofsOfItsOwn) {
  const TestCert self = TestCert::Root({.extensions = kUserProfile});
  Trust(self);
  const Bytes plain = PeerSigned(self, content, "-cades");
  for (const UpgradeCall call : kBothPlacements)
    EXPECT_TRUE(IsValidAdvanced(Verify(Upgrade(plain, call), content)));

  DerNode message = DerNode::Parse(Upgrade(plain));
  for (const char* type : {oid::kCertificateRefs, oid::kRevocationRefs, oid::kRevocationValues}) {
    // The attributes are present with empty lists, not left out.
    EXPECT_EQ(ValueOf(SignerOf(message), type), Sequence({})) << type;
  }
}

TEST_F(Upgrading, CaMayAnswerItselfByKeyAndWithoutCertificates) {
  // The answer names its responder by key hash and brings no certificate, so the verifier has to
  // recognise the CA among the certificates of the chain.
  AnswerForSigner({ca, ca, {signer.serial}, {}, {"-resp_key_id -resp_no_certs"}});
  const Bytes upgraded = Upgrade(Sign(signer, content));
  ForgetAllButRoot();
  ASSERT_TRUE(IsValidAdvanced(Verify(upgraded)));
  EXPECT_NE(ProofOf(signer)->ocsp, nullptr);
}

TEST_F(Upgrading, RenewedCaInTheStoreDoesNotHideTheOneInTheProofs) {
  const CertOptions original = {.subject = "/CN=Renewed", .notAfter = kMonth};
  const TestCert oldCa = root.IssueCa(original);
  InstallCert(L"CA", oldCa.der);
  InstallCrl(oldCa.Crl());
  const Bytes upgraded = Upgrade(Sign(Signer(oldCa), content));

  // Same name and key, but valid only from the day on which the old certificate ends. Two months
  // on, the stored certificate looks current and the embedded one has expired, yet the embedded
  // one was valid at the stamped time.
  InstallCert(L"CA",
              root.IssueCa({.subject = original.subject, .notBefore = kMonth, .keyFile = oldCa.keyFile}).der);
  const ShiftedClock later(2 * kMonth);
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded)));
}

TEST_F(Upgrading, NorDoesARenewedRoot) {
  const Bytes upgraded = Upgrade(Sign(signer, content));
  SetLocalStoreFlag(static_cast<int32_t>(StoreBackEnd::Directory));
  // Several, since the order of a store is not ours to choose.
  for (int i = 0; i < 8; ++i) Trust(TestCert::Root({.subject = kRootName, .keyFile = root.keyFile}));
  Trust(root);
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded)));
}

TEST_F(Upgrading, CrlsThatShareTheReasonsAreAllEmbedded) {
  StopResponders();
  // Neither list covers all reasons for revocation; just the two together prove that the signer is
  // good.
  for (const std::string reasons : {"unused,keyCompromise,CACompromise,affiliationChanged,superseded",
                                    "cessationOfOperation,certificateHold,privilegeWithdrawn,AACompromise"}) {
    InstallCrl(ca.Crl({.extensions = "issuingDistributionPoint=critical,@scope\n[scope]\nonlysomereasons=" +
                                     reasons + "\n"}));
  }
  // With the download emptied, no CRL that covers every reason can take the place of the two
  // installed ones.
  server.Serve("/ca.crl", {});
  const Bytes upgraded = Upgrade(Sign(signer, content));
  DerNode message = DerNode::Parse(upgraded);
  // Two partial lists for the signer and one of the root's for the CA.
  EXPECT_EQ(ValueOf(SignerOf(message), oid::kRevocationValues).At({0, 0}).children.size(), 3u);
  ForgetAllButRoot();
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded)));
}

// The CRL is issued under the CA's name but signed with another key, so the certificate of that
// key has to be embedded as well. Otherwise the list could not be checked once the stores are
// emptied.
TEST_F(Upgrading, CrlThatTheCaSignedWithItsNextKeyComesWithThatCertificate) {
  const TestCert nextCa = root.IssueCa({.subject = kCaName});
  InstallCert(L"CA", nextCa.der);
  StopResponders();
  server.Serve("/ca.crl", nextCa.Crl());
  const Bytes upgraded = Upgrade(Sign(signer, content));
  ForgetAllButRoot();
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded)));
}

TEST_F(Upgrading, ResponderOfTwoChainsIsEmbeddedOnce) {
  DerNode message = DerNode::Parse(Upgrade(Sign(signer, content), UpgradeSignedToAdvanced13));
  DerNode& info = SignerOf(message);
  EXPECT_THAT(
      EncodedChildren(ValueOf(info, oid::kCertificateValues)),
      ElementsAre(signer.der, ca.der, root.der, caResponder.der, rootResponder.der, tsa.der, tsaCa.der));
  EXPECT_EQ(ValueOf(info, oid::kCertificateRefs).children.size(), 6u);
}

// Two CAs share one name, and the second issued the time-stamping authority. The answer names its
// responder without a certificate, so it fits both by name, and only the key tells them apart.
TEST_F(Upgrading, AnswerOfTheCaItselfIsNotTakenForThatOfItsNamesake) {
  const TestCert nextCa = root.IssueCa({.subject = kCaName});
  InstallCert(L"CA", nextCa.der);
  InstallCrl(nextCa.Crl());
  server.Handle("/tsp", Answering(PeerTsa{nextCa.Issue({.extensions = kTsaProfile})}));
  AnswerForSigner({ca, ca, {signer.serial}, {}, {"-resp_no_certs"}});
  EXPECT_TRUE(IsValidAdvanced(Verify(Upgrade(Sign(signer, content), UpgradeSignedToAdvanced13))));
}

TEST_F(Upgrading, RevokedOrUnprovenSignerIsRefused) {
  const Bytes plain = Sign(signer, content);
  // The serial now stands in the list of revoked certificates, not in that of good ones.
  AnswerForSigner({ca, caResponder, {}, {{signer.serial}}});
  EXPECT_THAT(UpgradeErrors(plain), ElementsAre(5000, 5015, 7026));

  StopResponders();
  // With neither responders nor a CRL the signer is unproven, which is refused just like a
  // revocation.
  server.Serve("/ca.crl", {});
  EXPECT_THAT(UpgradeErrors(plain), StartsWithCodes({5000, 5015}));
  server.Serve("/ca.crl", ca.Crl({.revoked = {{signer.serial}}}));
  EXPECT_THAT(UpgradeErrors(plain), StartsWithCodes({5000, 5015, 7006}));

  // Nor is an older CRL a proof while a newer one that lists the signer is known, stored or carried by the
  // message, even when that one has expired.
  const Bytes expired =
      ca.Crl({.revoked = {{signer.serial}}, .number = 2, .thisUpdate = -2h, .nextUpdate = -1h});
  // Issued three hours ago, one hour before the expired list that names the signer. Being still in
  // date must not let it win over the newer one.
  server.Serve("/ca.crl", ca.Crl({.thisUpdate = -3h}));
  InstallCrl(expired);
  EXPECT_THAT(UpgradeErrors(plain), StartsWithCodes({5000, 5015, 7046}));
  InstallCrl(ca.Crl({.thisUpdate = -4h}));
  DerNode carrying = DerNode::Parse(plain);
  // The CRLs go in ahead of the signers, the last field. They are not covered by the signature, so
  // the message itself stays intact.
  DataOf(carrying).Insert(-1, DerNode::Constructed(kCrls, {DerNode::Parse(expired)}));
  EXPECT_THAT(UpgradeErrors(carrying.Encode()), StartsWithCodes({5000, 5015, 7046}));
}

TEST_F(Upgrading, BadInputGetsItsCodes) {
  const Bytes plain = Sign(signer, content);
  EXPECT_THAT(UpgradeErrors({}), ElementsAre(5000, 1006));
  EXPECT_THAT(UpgradeErrors(ByteView(plain).first(plain.size() - 1)), ElementsAre(5000, 14001));
  EXPECT_THAT(UpgradeErrors(plain, AddSignatureTimeStamp, 1), ElementsAre(5000, 5001));
  EXPECT_THAT(UpgradeErrors(Sign(signer, content, ZORV_SIGN_NO_CERTIFICATE)), ElementsAre(5000, 5002));

  // An expired signer is refused before anything is sent, hence no requests. A signature time
  // stamp alone is still granted, as it claims nothing about the signer's certificate.
  const Bytes expired = Sign(Signer(ca, {.cert = {.notAfter = -1h}}), content);
  EXPECT_THAT(UpgradeErrors(expired), ElementsAre(5000, 5004, 16000));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(CountAttributes(Upgrade(expired, AddSignatureTimeStamp), oid::kSignatureTimeStamp), 1u);

  server.Stop();
  EXPECT_THAT(UpgradeErrors(plain), StartsWithCodes({5000, 6000, 5003}));
}

TEST_F(Upgrading, AccessorsDescribeTheEmbeddedProofs) {
  const Bytes upgraded = Upgrade(Sign(signer, content));
  ForgetAllButRoot();
  const SignerResult result = Verify(upgraded).Signer();

  StampList stamps;
  ASSERT_TRUE(Succeeded(GetSignatureTspInfo(0, &stamps.pointer)));
  ASSERT_EQ(stamps->count, 2u);
  // The first stamp carries its proofs in its token, the second does not. The slots of the chain
  // lookups below follow the same order.
  EXPECT_TRUE(stamps->items[0]->carriesOwnProofs && !stamps->items[1]->carriesOwnProofs);
  EXPECT_EQ(Bytes(stamps->items[0]->tsaCert, stamps->items[0]->tsaCert + stamps->items[0]->tsaCertLen),
            tsa.der);
  EXPECT_TRUE(result.time == stamps->items[1]->genTime);
  EXPECT_TRUE(result.deathTime > ClockTime(kYear - 1h));

  ChainRecord signerChain;
  GetSignerCertChain(0, &signerChain.pointer);
  EXPECT_THAT(ChainResult(*signerChain).certs, ElementsAre(signer.der, ca.der, root.der));

  ProofInfo inToken;
  // The authority's CA is proven inside the token and not among the signer's values, so the same
  // certificate yields an OCSP answer here and none from ProofOf.
  ASSERT_TRUE(Succeeded(GetTspCertProofInfo(tsaCa.der.data(), tsaCa.der.size(), 0, 0, &inToken.pointer)));
  EXPECT_NE(inToken->ocsp, nullptr);
  EXPECT_EQ(ProofOf(tsaCa)->ocsp, nullptr);

  ChainRecord fromValues, fromToken, fromBareToken;
  // The stores have forgotten the CA by now, so this chain can be completed only from the embedded
  // values.
  ASSERT_TRUE(Succeeded(GetCertificateChainWithAdvancedData(signer.der.data(), signer.der.size(), result.time,
                                                            0, &fromValues.pointer)));
  EXPECT_THAT(ChainResult(*fromValues).certs, ElementsAre(signer.der, ca.der, root.der));
  const auto tsaChain = [&](uint32_t slot, ChainRecord& chain) {
    MustSucceed(GetTSPCertificateChainWithAdvancedData(tsa.der.data(), tsa.der.size(), result.time, 0, slot,
                                                       &chain.pointer));
    return chain->valid;
  };
  EXPECT_TRUE(tsaChain(0, fromToken));
  // Same certificate and same time as in the line before; what differs is the token, which brings
  // no proofs.
  EXPECT_FALSE(tsaChain(1, fromBareToken));
}

TEST_F(Upgrading, SigningFlagsUseTheServiceFromTheEnvironment) {
  server.Handle("/tsp/tsp.srf", Answering(PeerTsa{tsa}));
  // An address without a path gets the default path /tsp/tsp.srf, as the target of the first
  // request shows.
  setenv("ZORV_TSP_URL", server.Url().c_str(), 1);
  const SignerResult stamped = Verify(Sign(signer, content, ZORV_SIGN_TIME_STAMP), content).Signer();
  EXPECT_TRUE(stamped.valid() && stamped.timeFromTimeStamp && !stamped.isAdvanced);
  EXPECT_EQ(server.Requests().front().target, "/tsp/tsp.srf");

  // Emptying the default path makes sure that the next stamps come from the path given in the
  // variable.
  server.Serve("/tsp/tsp.srf", {});
  setenv("ZORV_TSP_URL", server.Url("/tsp").c_str(), 1);
  const Bytes both = Sign(signer, content, ZORV_SIGN_IN_MEMORY | ZORV_SIGN_X_LONG | ZORV_SIGN_TIME_STAMP);
  EXPECT_TRUE(IsValidAdvanced(Verify(both)));
  // Asking for both flags must not stamp the signature twice, since the advanced form already
  // includes that stamp.
  EXPECT_EQ(CountAttributes(both, oid::kSignatureTimeStamp), 1u);
  EXPECT_TRUE(IsValidAdvanced(Verify(SignDigest(signer, PeerDigest(content), ZORV_SIGN_X_LONG), content)));

  const std::string streamed = ScratchPath();
  StartSigning(signer, ZORV_SIGN_X_LONG, Wide(streamed).c_str());
  FeedSigning(content);
  EXPECT_TRUE(IsValidAdvanced(Verify(ReadFile(streamed))));
  EXPECT_EQ(PeerVerified(ReadFile(streamed)), content);
}

TEST_F(Upgrading, CounterSignatureGetsStampsOfItsOwn) {
  const Bytes plain = Sign(signer, content);
  for (const bool fullAdvanced : {false, true}) {
    StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN | ZORV_SIGN_NO_SIGNING_TIME, plain);
    OutBuffer detached;
    // The same call makes either form: false adds just a time stamp to the counter-signature, true
    // the full set of proofs. The signer under it must gain nothing, as the last check of the loop
    // shows.
    ASSERT_TRUE(Succeeded(CounterSigned(0, fullAdvanced, tspUrl.c_str(), &detached.data, &detached.size)));
    const Verification outcome = Verify(detached.bytes(), content);
    ASSERT_TRUE(outcome.AllValid()) << outcome;
    const SignerResult& counter = outcome.results.at(0);
    EXPECT_TRUE(counter.isCounterSign && counter.timeFromTimeStamp);
    EXPECT_EQ(counter.isAdvanced, fullAdvanced);
    EXPECT_FALSE(outcome.Signer().timeFromTimeStamp);
  }
}

using UpgradingWithOwnTsa = OwnTsaFixture;

TEST_F(UpgradingWithOwnTsa, EarlierStampsStayAndEarlierProofsGo) {
  Bytes message = Sign(signer, content, ZORV_SIGN_IN_MEMORY);
  size_t stamps = 0;
  for (const UpgradeCall call : {AddSignatureTimeStamp, UpgradeSignedToAdvanced, UpgradeSignedToAdvanced13,
                                 AddSignatureTimeStamp, UpgradeSignedToAdvanced}) {
    message = Upgrade(message, call);
    // Every call adds one stamp, so the five calls count from 1 to 5. References, values and the
    // ES-C stamp are replaced instead and stay at one each, and the fourth call, which only
    // stamps, must leave them usable.
    EXPECT_EQ(CountAttributes(message, oid::kSignatureTimeStamp), ++stamps);
    // After the first call there is a stamp but no proofs to count yet.
    if (stamps == 1) continue;
    EXPECT_TRUE(IsValidAdvanced(Verify(message))) << stamps;
    for (const char* type : {oid::kCertificateRefs, oid::kRevocationRefs, oid::kCertificateValues,
                             oid::kRevocationValues, oid::kEscTimeStamp}) {
      EXPECT_EQ(CountAttributes(message, type), 1u) << type;
    }
  }
}

TEST_F(UpgradingWithOwnTsa, ResultThatWouldNeverVerifyIsNotHandedOut) {
  StampWithoutNamingTheAuthority();
  const Bytes plain = Sign(signer, content);
  // The first placement is refused at upgrade time, while the second succeeds with the same
  // service and the same signature.
  EXPECT_THAT(UpgradeErrors(plain), ElementsAre(5000, 5009, 11022, 6006));
  EXPECT_TRUE(IsValidAdvanced(Verify(Upgrade(plain, UpgradeSignedToAdvanced13))));
}

TEST_F(UpgradingWithOwnTsa, ClocksThatDifferBySecondsAreWaitedOut) {
  for (const auto skew : {2s, -2s}) {
    // Two seconds either way must end in a normal upgrade, and still with an OCSP answer as the
    // signer's proof.
    StampWith(ownTsa, skew);
    ASSERT_TRUE(IsValidAdvanced(Verify(Upgrade(Sign(signer, content))))) << skew.count();
    EXPECT_NE(ProofOf(signer)->ocsp, nullptr);
  }
}

TEST_F(UpgradingWithOwnTsa, EscStampWaitsForTheTimeOfTheSignatureStamp) {
  // A service whose clock is set back by two seconds after its first stamp; CRLs, unlike OCSP answers, need
  // not be as recent as the signature stamp.
  StopResponders();
  std::atomic<int> calls = 0;
  server.Handle("/tsp", Answering([&](ByteView request) {
                  // The first stamp is two seconds ahead and the later ones are on time. Asked at
                  // once, the service would date the second stamp before the first, so the upgrade
                  // has to let those seconds pass.
                  return OwnTsaResponse(ownTsa, request, ClockTime(calls++ == 0 ? 2s : 0s));
                }));
  ASSERT_TRUE(IsValidAdvanced(Verify(Upgrade(Sign(signer, content)))));
  StampList stamps;
  MustSucceed(GetSignatureTspInfo(0, &stamps.pointer));
  EXPECT_TRUE(stamps->items[1]->genTime >= stamps->items[0]->genTime);
}

TEST_F(UpgradingWithOwnTsa, ClocksThatDifferByMinutesAreNot) {
  const Bytes plain = Sign(signer, content);
  StampWith(ownTsa, -5min);
  EXPECT_THAT(UpgradeErrors(plain), ElementsAre(5000, 5009, 11027));

  StampWith(ownTsa, 5min);
  ASSERT_TRUE(IsValidAdvanced(Verify(Upgrade(plain))));
  // The stamp lies five minutes ahead of any OCSP answer that can be had now, too far to wait, so
  // the signer is proven by a CRL.
  EXPECT_EQ(ProofOf(signer)->ocsp, nullptr);

  StopResponders();
  // An hour behind is too much even for CRLs.
  StampWith(ownTsa, -1h);
  EXPECT_THAT(UpgradeErrors(plain), StartsWithCodes({5000, 5009, 7010}));
}

// A stamp proves that the signature existed before a revocation, so its time must have come and its authority
// must have been certified at it. Such a stamp is neither added nor believed.
TEST_F(UpgradingWithOwnTsa, TimeThatTheAuthorityCannotVouchForIsNoProof) {
  // Certified for just the last half hour, so stamps dated three hours or a month back lie before
  // the authority's own validity.
  const Signer fresh(root, {.cert = {.extensions = kTsaProfile, .notBefore = -30min}});
  const Bytes plain = Sign(signer, content);
  const struct {
    const char* name;
    const Signer& authority;
    std::chrono::seconds skew;
    uint32_t code;
  } cases[] = {
      {"a day ahead", ownTsa, 24h, 6016},
      {"a year ahead", ownTsa, kYear, 6016},
      {"a month before the authority", fresh, -kMonth, 6017},
      {"hours before the authority", fresh, -3h, 6017},
  };
  for (const auto& [name, authority, skew, code] : cases) {
    SCOPED_TRACE(name);
    StampWith(authority, skew);
    // Both calls fail alike, because the full upgrade begins with the same signature stamp.
    EXPECT_THAT(UpgradeErrors(plain, AddSignatureTimeStamp), ElementsAre(5000, 6000, 6003, code));
    EXPECT_THAT(UpgradeErrors(plain), ElementsAre(5000, 6000, 6003, code));

    DerNode message = DerNode::Parse(plain);
    DerNode& info = SignerOf(message);
    // The library refuses to add such a stamp, so it is put into the message by hand to show that
    // verification rejects it for the same reason.
    AddUnsigned(info, oid::kSignatureTimeStamp, {OwnStamp(authority, SignatureOf(info), ClockTime(skew))});
    const SignerResult result = Verify(message.Encode()).Signer();
    EXPECT_FALSE(result.certificateValid || result.timeFromTimeStamp);
    EXPECT_EQ(result.codes, Codes{code});
  }
}

TEST_F(UpgradingWithOwnTsa, CrlsFromThe2050sAreReferencedWithoutTheirIdentifier) {
  // Certificates and CRLs write dates from 2050 on as GeneralizedTime, while the CRL identifier in
  // a reference has room for UTCTime only. Forty years ahead is past that limit.
  constexpr auto kFuture = 40 * kYear;
  const CertOptions lasting = {.notAfter = kFuture + kYear};
  const TestCert lastingRoot = TestCert::Root(lasting);
  const Signer lastingTsa(lastingRoot, {.cert = {.extensions = kTsaProfile, .notAfter = lasting.notAfter}});
  Trust(lastingRoot);
  InstallCrl(lastingRoot.Crl({.thisUpdate = kFuture - 1h, .nextUpdate = kFuture + 1h}));
  StampWith(lastingTsa);
  const Signer lastingSigner(lastingRoot, {.cert = lasting});

  // The stamps must come from our own authority in this process, since peers keep the real time.
  const ShiftedClock future(kFuture);
  const Bytes upgraded = Upgrade(Sign(lastingSigner, content));
  EXPECT_TRUE(IsValidAdvanced(Verify(upgraded)));
  DerNode message = DerNode::Parse(upgraded);
  // The path leads to the first CRL reference, which normally holds a hash and an identifier. Here
  // the hash stands alone.
  EXPECT_EQ(ValueOf(SignerOf(message), oid::kRevocationRefs).At({0, 0, 0, 0, 0}).children.size(), 1u);
}

/// Our own responder, saying "good" of whatever it is asked.
Bytes OwnOcspResponse(const Signer& responder, ByteView request) {
  OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> asked;
  MustSucceed(ParseOcspRequest(request.data(), request.size(), &asked.pointer));
  OcspCertStatus good = {.certStatus = ZORV_OCSP_GOOD};
  // Answers for the first certificate in the request and no other. The records point at one
  // another on the stack, so they have to live until the response is built.
  OcspCertStatusEntry entry = {asked->entries[0], &good};
  OcspCertStatusEntry* entries[] = {&entry};
  const OcspCertStatusList statuses = {1, entries};
  const OcspResponderInfo info = {responder.der.data(), static_cast<uint32_t>(responder.der.size())};
  OutBuffer response;
  MustSucceed(CreateOcspResponse(0, &info, &statuses, &response.data, &response.size));
  return response.bytes();
}

TEST_F(UpgradingWithOwnTsa, OurOwnRespondersAreAllItTakes) {
  for (const auto& [target, issuer] : {std::pair("/ca.ocsp", &ca), {"/root.ocsp", &root}}) {
    const Signer responder(*issuer, {.cert = {.extensions = kOcspProfile}});
    // The responder is captured by copy, because the loop's own ends before the first request
    // arrives.
    server.Handle(target,
                  Answering([responder](ByteView request) { return OwnOcspResponse(responder, request); }));
  }
  const Bytes archived = Archive(Upgrade(Sign(signer, content)));
  server.Stop();
  ASSERT_TRUE(IsValidAdvanced(VerifyFromFiles(archived)));
  // Both answers must be there, which shows that each of the two responders was asked and
  // believed.
  EXPECT_TRUE(ProofOf(signer)->ocsp && ProofOf(ca)->ocsp);
  EXPECT_EQ(PeerVerified(archived), content);
}

}  // namespace
