// The online verdict on a signer's certificate, and the evidence that can be read afterwards.
#include "base/Ticks.h"
#include "tests/messages/VerifyingFixture.h"
#include "tests/support/Chains.h"

namespace {

using testing::Contains;
using OutChain = OutRecord<CertificateChain, FreeCertChain>;
using OutProofs = OutRecord<CertProofInfo, FreeCertProofInfo>;

// Checks how the library judges a signer's certificate, and which chain, CRLs and OCSP answers can
// be fetched afterwards. A test shapes a CMS message as a DER tree, verifies it with VerifyNode
// and compares validity flags and error codes. ResultAt(0), SignerChain and ProofsFor then query
// what the library keeps from the last verification, so the order of calls matters. ResultAt(0)
// judges the same message anew, and a change of trust, CRL or responder made in between shows in
// it. Several tests let OpenSSL verify the same message for comparison.
class CertificateVerdict : public VerifyingFixture {
 protected:
  static ChainResult SignerChain() {
    OutChain chain;
    // The return value is passed over, since tests also read the chain after a certificate was
    // found invalid.
    GetSignerCertChain(0, &chain.pointer);
    return ChainResult(*chain);
  }

  static OutProofs ProofsFor(const TestCert& cert) {
    OutProofs proofs;
    // The 0 is the index of the signature. The call also succeeds when there is no OCSP answer for
    // the certificate; `ocsp` is then null.
    MustSucceed(GetCertProofInfo(cert.der.data(), cert.der.size(), 0, &proofs.pointer));
    return proofs;
  }

  static DerNode CertificateValues(const TestCert& cert) { return Sequence({DerNode::Parse(cert.der)}); }

  static DerNode CrlValues(const Bytes& crl) {
    const DerNode list = Sequence({DerNode::Parse(crl)});
    // RevocationValues keeps CRLs in its field [0], tag A0, and OCSP answers in field [1], tag A1.
    return Sequence({DerNode::Constructed(0xA0, {list})});
  }

  /// A new signer under `issuer` whose status `ocsp` tells.
  void UseResponder(const TestCert& issuer) {
    // The handler reads `ocsp` when a request comes in, so a test can change the answers between
    // two verdicts. The URL must exist before the signer is issued, because it becomes part of the
    // certificate.
    const std::string url =
        server.Handle("/ocsp", Answering([this](ByteView request) { return ocsp(request); }));
    signer = issuer.Issue({.extensions = kUserProfile + "authorityInfoAccess=OCSP;URI:" + url + "\n"});
    ocsp = {
        .issuer = issuer, .responder = issuer.Issue({.extensions = kOcspProfile}), .good = {signer.serial}};
  }

  // Taken before a test makes its stamps, so that a genuine stamp's time cannot lie before it.
  const FILETIME now = FromUnixSeconds(time(nullptr));
  PeerOcsp ocsp;
  // Declared after `ocsp` and therefore destroyed before it, because the handler uses `ocsp`.
  HttpServer server;
};

TEST_F(CertificateVerdict, NeedsTheSignersCertificateAndItsIssuer) {
  const DerNode bare = Attached("-nodetach -nocerts");
  EXPECT_EQ(VerifyNode(bare).Signer().codes, Codes{10010});
  EXPECT_FALSE(SignerChain().valid);
  // The message stays as it is; the certificate that it lacks is now found in the store.
  InstallCert(L"AddressBook", signer.der);
  EXPECT_TRUE(VerifyNode(bare).AllValid());

  // The intermediate is not installed, so the signer's issuer cannot be found. The signature is
  // then not reported as valid either, unlike that of the self-signed stranger in
  // NeedsATrustedChain.
  signer = root.IssueCa().Issue();
  const SignerResult orphan = VerifyNode(Attached()).Signer();
  EXPECT_FALSE(orphan.signatureValid || orphan.certificateValid);
  EXPECT_EQ(orphan.codes, Codes{10011});
}

// DSA is checked only with SHA-1 and a q of 160 bits. OpenSSL verifies these messages: the signature on the
// certificate is one that cannot be checked here, never a broken one, and still no certificate is valid.
TEST_F(CertificateVerdict, NamesAnIssuersSignatureThatItCannotCheckForTheAlgorithm) {
  const TestCert dsaRoot =
      TestCert::Root({.key = KeyKind::Dsa, .digest = "sha256", .keyFile = NewDsaKeyFile("2048", "256")});
  Trust(dsaRoot);
  // Signed with SHA-256, the certificate gives 10008. With SHA-1 the digest would do, but q still
  // has 256 bits, which gives 1007.
  const std::pair<const char*, uint32_t> cases[] = {{"sha256", 10008}, {"sha1", 1007}};
  for (const auto& [digest, reason] : cases) {
    SCOPED_TRACE(digest);
    // The signer's own key is RSA, so the message's signature is of a kind that can be checked,
    // and the DSA signature on the certificate is what stands in the way.
    signer = dsaRoot.Issue({.key = KeyKind::Rsa, .digest = digest});
    const DerNode message = Attached("-nodetach -md sha256");
    const ProcessResult peer =
        TryOpenSsl({"cms -verify -binary -inform DER -CAfile", dsaRoot.certFile, "-in", message.Encode()});
    EXPECT_TRUE(peer.ok()) << peer;

    const SignerResult result = VerifyNode(message).Signer();
    EXPECT_FALSE(result.signatureValid || result.certificateValid);
    EXPECT_EQ(result.codes, (Codes{10011, reason}));
    const ChainResult chain = SignerChain();
    EXPECT_FALSE(chain.valid);
    EXPECT_EQ(chain.codes.front(), reason);
    EXPECT_EQ(chain.errors, MessagesOf({1007}));
  }
}

TEST_F(CertificateVerdict, NeedsATrustedChain) {
  signer = root.Issue({.notAfter = -1h});
  EXPECT_EQ(VerifyNode(Attached()).Signer().codes, (Codes{5004, 16000}));

  signer = TestCert::Root();
  const SignerResult stranger = VerifyNode(Attached()).Signer();
  EXPECT_TRUE(stranger.signatureValid);
  EXPECT_FALSE(stranger.certificateValid);
  // Trusting the root afterwards is enough: the next verdict builds on the new trust without the
  // message being verified again.
  Trust(signer);
  EXPECT_TRUE(ResultAt(0).valid());
}

TEST_F(CertificateVerdict, RefusesAnotherCertificateOfTheSameKey) {
  const TestCert twin = root.Issue({.keyFile = signer.keyFile});
  DerNode message = Attached("-nodetach -cades");
  // The signature covers neither the carried certificates nor the signer identifier, and the twin
  // has the same key, so the signature would still match. What tells them apart is the signed
  // signing-certificate attribute, which holds the first certificate's hash. Both have the same
  // issuer, so only the serial number changes in the identifier.
  DataOf(message).Child(kCertificates)[0] = DerNode::Parse(twin.der);
  SignerOf(message).At({1, 1}) = DerNode::Parse(twin.der).At({0, 1});
  const SignerResult result = VerifyNode(message).Signer();
  EXPECT_FALSE(result.certificateValid);
  EXPECT_EQ(result.codes, Codes{11007});

  message = Attached("-nodetach -cades");
  // The attribute now lists no certificate, which is refused just like naming another one. Since
  // it is a signed attribute, the signature must be made again, or it would no longer match.
  SignerOf(message).WithOid(oid::kSigningCertificateV2).At({1, 0, 0}).children.clear();
  SignAgain(SignerOf(message));
  EXPECT_EQ(VerifyNode(message).Signer().codes, Codes{11007});

  // The right hash, and the issuer and serial number of the twin.
  message = Attached("-nodetach -cades");
  DerNode& issuerSerial = SignerOf(message).WithOid(oid::kSigningCertificateV2).At({1, 0, 0, 0, -1});
  // Had the optional issuer and serial number been left out, the last child would be the hash. Two
  // children show that it is the right node.
  ASSERT_EQ(issuerSerial.children.size(), 2u);
  issuerSerial[1] = DerNode::Parse(twin.der).At({0, 1});
  SignAgain(SignerOf(message));
  EXPECT_EQ(VerifyNode(message).Signer().codes, Codes{11007});
}

// SHA-224 and SHA3-256 are not computed here: such an attribute is not checked, nor does it name another
// certificate, whichever one's hash it holds. (OpenSSL verifies these messages without reading it.)
TEST_F(CertificateVerdict, SigningCertificateInAHashThatWeLackIsNotCheckedNorTakenForAnother) {
  const TestCert twin = root.Issue({.keyFile = signer.keyFile});
  const std::pair<const char*, const char*> hashes[] = {{"sha224", "2.16.840.1.101.3.4.2.4"},
                                                        {"sha3-256", "2.16.840.1.101.3.4.2.8"}};
  for (const auto& [hash, hashOid] : hashes) {
    // The cast gives both pointers one type, without which the loop could not deduce the type of
    // the braced list.
    for (const TestCert* named : {static_cast<const TestCert*>(&signer), &twin}) {
      SCOPED_TRACE(std::string(hash) + (named == &signer ? ", the signer's" : ", another's"));
      DerNode message = Attached("-nodetach -cades");
      DerNode& id = SignerOf(message).WithOid(oid::kSigningCertificateV2).At({1, 0, 0, 0});
      // DER may leave out the default, SHA-256.
      if (id[0].tag == kOctetsTag) id.Insert(0, Sequence({}));
      // Child 0 is the hash algorithm by now, either the one found there or the empty placeholder
      // just inserted.
      id[0] = Sequence({DerNode::Oid(hashOid)});
      id.Child(kOctetsTag).content = OpenSsl({"dgst -binary", std::string("-") + hash, named->der});
      SignAgain(SignerOf(message));
      const ProcessResult peer =
          TryOpenSsl({"cms -verify -binary -inform DER -CAfile", root.certFile, "-in", message.Encode()});
      EXPECT_TRUE(peer.ok()) << peer;

      const SignerResult result = VerifyNode(message).Signer();
      EXPECT_TRUE(result.signatureValid);
      EXPECT_FALSE(result.certificateValid);
      // The twin's hash gives 1007 too, and not the 11007 that stands for another certificate,
      // because without computing the hash the two cases cannot be told apart.
      EXPECT_EQ(result.codes, Codes{1007});
    }
  }
}

TEST_F(CertificateVerdict, ChecksEachCertificateOnItsOwnThreadAndAnewEachTime) {
  const TestCert ca = root.IssueCa();
  InstallCert(L"CA", ca.der);
  UseResponder(ca);
  EXPECT_TRUE(VerifyNode(Attached()).AllValid());
  EXPECT_EQ(SignerChain().certs, (std::vector{signer.der, ca.der, root.der}));
  EXPECT_EQ(ProofsFor(signer)->ocsp->certStatus->certStatus, ZORV_OCSP_GOOD);
  // The intermediate has no responder of its own here; the root's CRL settles its status.
  EXPECT_TRUE(ProofsFor(ca)->crl && !ProofsFor(ca)->ocsp);

  ocsp.good.clear();
  EXPECT_THAT(ResultAt(0).codes, StartsWithCodes({7042}));
  // The codes follow the order of the chain, so 7038 is the signer's, and the intermediate and
  // root have none. An answer that leaves the status open is not kept as evidence.
  EXPECT_EQ(SignerChain().codes, (Codes{7038, 0, 0}));
  EXPECT_FALSE(ProofsFor(signer)->ocsp);

  ocsp.revoked = {{signer.serial, "certificateHold"}};
  // The signer is revoked through OCSP and the intermediate through a CRL. The chain tells the two
  // ways apart as 7041 and 7006, while the signer's result has 16001 for both.
  InstallCrl(root.Crl({.revoked = {{ca.serial}}, .number = 2, .thisUpdate = -5min}));
  const SignerResult revoked = ResultAt(0);
  EXPECT_FALSE(revoked.certificateValid);
  EXPECT_EQ(revoked.codes, (Codes{16001, 16001}));
  EXPECT_EQ(SignerChain().codes, (Codes{7041, 7006, 0}));
  EXPECT_EQ(ProofsFor(signer)->ocsp->certStatus->certStatus, ZORV_OCSP_REVOKED);
}

// A CRL in the message's crls field is evidence like a downloaded one: beside the stored ones, the newest
// that verifies decides, even when it is no longer current. It is not stored.
TEST_F(CertificateVerdict, WeighsTheCrlsThatTheMessageCarriesBesideTheStoredOnes) {
  // The root and a CRL as the fixture's.
  const Bytes current = root.Crl();
  Bytes trustedPem = ReadFile(root.certFile);
  // OpenSSL also takes CRLs from the file given as -CAfile, so the PEM file holds the root
  // followed by its CRL.
  Append(trustedPem, OpenSsl({"crl -inform DER -in", current}));
  const std::string trusted = ScratchFile(trustedPem);
  const Bytes newer = root.Crl({.revoked = {{signer.serial}}, .number = 2, .thisUpdate = -5min});
  const Bytes expired = root.Crl({.number = 2, .thisUpdate = -5min, .nextUpdate = -1min});
  DerNode forged = DerNode::Parse(newer);
  // One bit of the signature value is flipped: the CRL can still be parsed but does not verify.
  forged[2].content.back() ^= 1;
  const Codes revoked = {16001};
  const Codes revokedChain = {7006, 0};
  // Neither OCSP nor the CRLs decide.
  const Codes undecided = {7042, 7046, 7013};
  const Codes undecidedChain = {7038, 0};
  const struct {
    const char* what;
    Bytes carried;
    bool valid;
    /// OpenSSL takes a CRL of the message before the stored ones, however old, and refuses the signer when
    /// its signature fails.
    bool peerAgrees = true;
    /// In the place of the fixture's.
    Bytes stored;
    // Left empty in the cases that are valid, where the codes are not compared.
    Codes codes;
    Codes chainCodes;
  } cases[] = {
      {"an older CRL while a newer one that has expired is stored",
       root.Crl({.number = 0, .thisUpdate = -20min}), false, false, expired, undecided, undecidedChain},
      {"a newer CRL that revokes", newer, false, true, current, revoked, revokedChain},
      {"an older CRL that revokes",
       root.Crl({.revoked = {{signer.serial}}, .number = 0, .thisUpdate = -20min}), true, false, current},
      {"a newer CRL that does not verify", forged.Encode(), true, false, current},
      {"a newer CRL that has expired", expired, false, true, current, undecided, undecidedChain},
  };
  // In the first case the stored CRL has number 2 and expired a minute ago, while the carried one
  // has number 0 and is 20 minutes old. The newer decides, and being expired it leaves the status
  // open: 7042, 7046, 7013. Falling back on the older list could hide a later revocation.
  for (const auto& [what, carried, valid, peerAgrees, stored, codes, chainCodes] : cases) {
    SCOPED_TRACE(what);
    InstallCrl(stored);
    DerNode message = Attached();
    // In SignedData the crls field stands just before signerInfos, the last field. The signature
    // does not cover it, so the message need not be signed again.
    DataOf(message).Insert(-1, DerNode::Constructed(kCrls, {DerNode::Parse(carried)}));
    const SignerResult result = VerifyNode(message).Signer();
    EXPECT_TRUE(result.signatureValid);
    EXPECT_EQ(result.certificateValid, valid) << testing::PrintToString(result.codes);
    if (!valid) {
      EXPECT_EQ(result.codes, codes);
      EXPECT_EQ(SignerChain().codes, chainCodes);
    }
    if (peerAgrees) {
      const ProcessResult peer = TryOpenSsl(
          {"cms -verify -crl_check -binary -inform DER -CAfile", trusted, "-in", message.Encode()});
      EXPECT_EQ(peer.ok(), valid) << peer;
    }
    EXPECT_EQ(StoredCrls(), std::vector<Bytes>{stored}) << "the carried CRL was stored";
  }
  // The store holds `current` after the last case, and this message carries no CRL, so a carried
  // one that lived on would show here.
  EXPECT_TRUE(VerifyNode(Attached()).AllValid()) << "the carried CRL was stored";
}

TEST_F(CertificateVerdict, OnlineEvidenceReplacesWhatTheSignatureCarries) {
  UseResponder(root);
  DerNode message = Attached();
  AddUnsigned(SignerOf(message), oid::kRevocationValues, {CrlValues(root.Crl())});
  const Bytes encoded = message.Encode();
  uint32_t count = 0;
  // Verified without asking for a verdict, so the carried CRL can still be seen as the evidence.
  // ResultAt(0) then consults the responder, and its answer takes the CRL's place.
  MustSucceed(VerifySignData(encoded.data(), encoded.size(), false, nullptr, 0, &count));
  EXPECT_TRUE(ProofsFor(signer)->crl);
  EXPECT_TRUE(ResultAt(0).valid());
  const OutProofs proofs = ProofsFor(signer);
  EXPECT_TRUE(proofs->ocsp && !proofs->crl);
  EXPECT_EQ(Bytes(proofs->serial, proofs->serial + proofs->serialLen),
            DerNode::Parse(signer.der).At({0, 1}).content);
}

TEST_F(CertificateVerdict, TakesTheTimeOnlyFromAStampThatPassed) {
  const TestCert tsa = NewTsa();
  const DerNode plain = Attached("-nodetach -noattr");
  const auto stamped = [&](const TestCert& authority, size_t signatureBytes) {
    DerNode message = plain;
    Bytes covered = SignatureOf(SignerOf(message));
    // The signature is 64 bytes long: 64 keeps it whole, and 63 gives a genuine stamp over
    // something else. A signer's key with another signature length needs other numbers.
    covered.resize(signatureBytes);
    AddUnsigned(SignerOf(message), oid::kSignatureTimeStamp, {StampOver(covered, authority)});
    return VerifyNode(message).Signer();
  };

  const SignerResult transplanted = stamped(tsa, 63);
  EXPECT_EQ(transplanted.codes, Codes{11023});
  const SignerResult untrusted = stamped(TestCert::Root().Issue({.extensions = kTsaProfile}), 64);
  EXPECT_THAT(untrusted.codes, Contains(5005));
  // This has to be the last message verified, because ResultAt(0) judges it once more after the
  // stamp's authority has been revoked.
  const SignerResult good = stamped(tsa, 64);
  EXPECT_TRUE(good.valid() && good.timeFromTimeStamp && good.time >= now);

  InstallCrl(root.Crl({.revoked = {{tsa.serial}}, .number = 2, .thisUpdate = -5min}));
  // A stamp that is refused yields no time at all: the field stays zero instead of showing what
  // the stamp claims.
  for (const SignerResult& result : {transplanted, untrusted, ResultAt(0)})
    EXPECT_FALSE(result.certificateValid || result.timeFromTimeStamp || result.time != FILETIME{});
}

TEST_F(CertificateVerdict, ListsTimeStampsBySlot) {
  OutRecord<SignTspInfo, FreeSignTspInfo> stamps;
  DerNode message = Attached();
  VerifyNode(message);
  // A signature without stamps is a success with a null pointer; an index that has no signature is
  // a failure.
  EXPECT_TRUE(Succeeded(GetSignatureTspInfo(0, &stamps.pointer)));
  EXPECT_FALSE(stamps.pointer);
  EXPECT_EQ(GetSignatureTspInfo(1, &stamps.pointer), 0);
  EXPECT_EQ(TakeErrors(), Codes{11033});

  const DerNode token = StampOver(content, NewTsa());
  AddUnsigned(SignerOf(message), oid::kEscTimeStamp, {token});
  AddUnsigned(SignerOf(message), oid::kArchiveTimeStamp, {token, token});
  VerifyNode(message);
  MustSucceed(GetSignatureTspInfo(0, &stamps.pointer));
  // Slots go by the kind of stamp: 0 is empty as there is no signature time-stamp, 1 holds the
  // kEscTimeStamp one, and archive stamps start at 2. One of the former and two of the latter thus
  // make four slots.
  ASSERT_EQ(stamps->count, 4u);
  EXPECT_FALSE(stamps->items[0]);
  EXPECT_STREQ(stamps->items[1]->attrOid, oid::kEscTimeStamp);
  EXPECT_STREQ(stamps->items[3]->attrOid, oid::kArchiveTimeStamp);
}

TEST_F(CertificateVerdict, BuildsChainsWithTheCertificatesOfASignatureOrItsStamp) {
  const TestCert ca = root.IssueCa(), tsaCa = root.IssueCa();
  const TestCert tsa = tsaCa.Issue({.extensions = kTsaProfile});
  signer = ca.Issue();
  // `n` is the index of the signature and `slot` that of a stamp within it. With a slot, the chain
  // is built from the values that the stamp carries instead of the signature's.
  const auto chainOf = [&](const TestCert& cert, int n, std::optional<uint32_t> slot = {}) {
    OutChain chain;
    const int length = cert.der.size();
    if (slot) GetTSPCertificateChainWithAdvancedData(cert.der.data(), length, now, n, *slot, &chain.pointer);
    if (!slot) GetCertificateChainWithAdvancedData(cert.der.data(), length, now, n, &chain.pointer);
    return chain;
  };
  // A refusal is seen by the null pointer, and its codes are then taken from the error list, so
  // call this directly after the chain was asked for.
  const auto refusal = [](const OutChain& chain) { return chain.pointer ? Codes{} : TakeErrors(); };
  EXPECT_EQ(refusal(chainOf(signer, 0)), (Codes{13023, 1006}));

  DerNode message = Attached(), token = StampOver(content, tsa);
  // Neither intermediate is installed, so these values are the way to find them. The token must be
  // complete before it is put into the message.
  AddUnsigned(SignerOf(token), oid::kCertificateValues, {CertificateValues(tsaCa)});
  AddUnsigned(SignerOf(token), oid::kRevocationValues, {CrlValues(tsaCa.Crl())});
  AddUnsigned(SignerOf(message), oid::kCertificateValues, {CertificateValues(ca)});
  AddUnsigned(SignerOf(message), oid::kArchiveTimeStamp, {token});
  EXPECT_TRUE(VerifyNode(message).Signer().signatureValid) << "the issuer is among the values";

  EXPECT_EQ(chainOf(signer, 0)->count, 3u);
  EXPECT_FALSE(chainOf(signer, 0)->valid) << "no CRL of the intermediate";
  // The only stamp has slot 2, since an archive stamp does not move up into the empty slots 0 and
  // 1. It carries `tsaCa` with a CRL, so the authority's chain is valid; it does not carry `ca`,
  // so the signer's is not.
  EXPECT_TRUE(chainOf(tsa, 0, 2)->valid);
  EXPECT_FALSE(chainOf(signer, 0, 2)->valid);
  EXPECT_EQ(refusal(chainOf(signer, 1)), Codes{13023});
  // An empty slot adds 1006 to 13023. A slot past the end gives 13023 alone, as does an unknown
  // signature index.
  EXPECT_EQ(refusal(chainOf(tsa, 0, 1)), (Codes{13023, 1006}));
  EXPECT_EQ(refusal(chainOf(tsa, 0, 3)), Codes{13023});

  OutProofs found, missing, none;
  MustSucceed(GetTspCertProofInfo(tsa.der.data(), tsa.der.size(), 0, 2, &found.pointer));
  EXPECT_TRUE(found->crl);
  EXPECT_EQ(GetTspCertProofInfo(tsa.der.data(), tsa.der.size(), 0, 1, &missing.pointer), 0);
  EXPECT_EQ(TakeErrors(), (Codes{11034, 1006}));
  // Although the call fails, it hands out a record with the serial number and no evidence.
  EXPECT_TRUE(missing->serial && !missing->crl);
  EXPECT_EQ(GetTspCertProofInfo(content.data(), content.size(), 0, 2, &none.pointer), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({13009}));
}

TEST_F(CertificateVerdict, TakesAStampsOcspAnswerOnlyForTheWholeSerialNumber) {
  const TestCert tsa = NewTsa();
  const PeerOcsp responder{.issuer = root, .responder = root.Issue({.extensions = kOcspProfile})};
  const auto answerFor = [&](const std::string& serial) {
    const Bytes request =
        OpenSsl({"ocsp -no_nonce -reqout - -issuer", root.certFile, "-serial", "0x" + serial});
    // The attribute takes a BasicOCSPResponse and not the whole response, so it is unpacked from
    // the OCTET STRING that follows the response type.
    return DerNode::Parse(DerNode::Parse(responder(request)).At({1, 0, 1}).content);
  };
  // For a serial number 0A0B the longer one would be 0A0B01. A comparison that stops at the end of
  // the shorter number would take them for equal.
  const DerNode longer = answerFor(tsa.serial + "01"), exact = answerFor(tsa.serial);
  const auto ocspFound = [&](std::vector<DerNode> answers) {
    DerNode message = Attached(), token = StampOver(content, tsa);
    AddUnsigned(SignerOf(token), oid::kRevocationValues,
                {Sequence({DerNode::Constructed(0xA1, {Sequence(std::move(answers))})})});
    AddUnsigned(SignerOf(message), oid::kArchiveTimeStamp, {token});
    VerifyNode(message);
    OutProofs proofs;
    MustSucceed(GetTspCertProofInfo(tsa.der.data(), tsa.der.size(), 0, 2, &proofs.pointer));
    return proofs->ocsp ? Bytes(proofs->ocsp->serial, proofs->ocsp->serial + proofs->ocsp->serialLength)
                        : Bytes();
  };
  const Bytes serial = DerNode::Parse(tsa.der).At({0, 1}).content;
  EXPECT_EQ(ocspFound({longer}), Bytes());
  // The longer number comes first, so the search must pass over it and go on to the exact one.
  EXPECT_EQ(ocspFound({longer, exact}), serial);
}

}  // namespace
