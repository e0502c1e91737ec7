/*
 * Checks how evidence on revocation is weighed: a live OCSP answer against a stored CRL, and CRLs
 * and OCSP answers that come with a message as proofs. The first test runs CheckRevokeInfo against
 * a local server whose answers change from row to row. The others call the parts below it
 * directly, to see who may sign the evidence, which certificates it speaks about and which reasons
 * it covers. Errors gather in a shared queue, so each test that causes some takes them out again.
 */
#include "messages/cades/proofs/RevocationProof.h"
#include "runtime/time/FileTime.h"
#include "tests/validation/Revocation.h"
#include "tests/validation/internal/Parsed.h"
#include "validation/CheckRevokeInfo.h"
#include "validation/crl/CrlScope.h"
#include "validation/crl/CrlSignature.h"
#include "validation/ocsp/ResponderCheck.h"

namespace {

// The stored CRL always says key compromise, so the status shows which source decided: good or on
// hold can only come from OCSP, key compromise only from the CRL.
TEST(RevocationDecision, CrlsDecideOnlyWhenOcspDoesNot) {
  HttpServer server;
  const TestCert root = TrustedRoot();
  const TestCert user = root.Issue({.extensions = OcspAt(server.Url("/ocsp"))});
  CheckRevokeInfo undecided;
  undecided.CheckRevoke(Parsed(user));
  EXPECT_EQ(undecided.GetRevStatus(), kUndecided);
  EXPECT_EQ(undecided.GetUnknownStatus(), std::set{Error{7043}});

  const Bytes crl = root.Crl({.revoked = {{user.serial}}});
  InstallCrl(crl);
  // A proper responder certificate under a trusted root, but not one of the user's issuer, so its
  // answer must not count.
  const TestCert stranger = TrustedRoot().Issue({.extensions = kOcspProfile});
  // An empty set of codes means that OCSP gave the decision; otherwise it holds why the answer was
  // of no use. The rows go from usable answers to an unknown certificate, a foreign signer, a
  // response with only the error status 6, and bytes that are no response at all.
  const struct {
    std::function<Bytes(ByteView)> service;
    int32_t status;
    std::set<Error> codes;
  } cases[] = {
      {PeerOcsp{root, root, {user.serial}}, kGood},
      {PeerOcsp{root, root, {}, {{user.serial, "certificateHold"}}}, kOnHold},
      {PeerOcsp{root, root}, kKeyCompromise, {Error{7044}}},
      {PeerOcsp{root, stranger, {user.serial}}, kKeyCompromise, {Error{7033}}},
      {[](ByteView) { return FromHex("30030A0106"); }, kKeyCompromise, {Error{7045}}},
      {[](ByteView) { return SampleBytes(9); }, kKeyCompromise, {Error::None}},
  };
  for (const auto& [service, status, codes] : cases) {
    server.Handle("/ocsp", Answering(service));
    CheckRevokeInfo info;
    info.CheckRevoke(Parsed(user), Parsed(root));
    EXPECT_EQ(info.GetRevStatus(), status);
    EXPECT_EQ(info.GetUnknownStatus(), codes);
    // Only the evidence that decided is kept: the OCSP response or the one CRL, never both.
    EXPECT_EQ(info.GetOcspResp() != nullptr, codes.empty());
    EXPECT_EQ(info.GetCertLists().size(), codes.empty() ? 0u : 1u);
  }
  // Failed OCSP attempts are reported through GetUnknownStatus alone and leave nothing in the
  // error queue.
  EXPECT_EQ(TakeErrors(), Codes{});
}

TEST(StoredCrl, IsVerifiedByWhicheverSignerWasValidAtTheTime) {
  const TestCert root = TrustedRoot({.notBefore = -100h});
  const CertOptions expired{.subject = "/CN=CA", .notBefore = -90h, .notAfter = -10h};
  const TestCert ca = root.IssueCa(expired);
  const TestCert foreign = TrustedRoot({.notBefore = -100h}).IssueCa(expired);
  // All three share one name, and the true signer comes last. The first has another key, so the
  // search must go on when a signature does not fit.
  const CertList values = {Parsed(root.IssueCa(expired)), Parsed(foreign), Parsed(ca)};
  // Fifty hours ago lies inside the authorities' validity, which ran from 90 to 10 hours ago.
  // Without a time the present counts, and the same signer is refused as expired.
  const FILETIME then = AddSeconds(CurrentFileTime(), -50 * 3600);
  const auto verifies = [&](const TestCert& signer, std::optional<FILETIME> time) {
    return CheckCRLSignature(*ParsedCrl::Parse(signer.Crl({.extensions = ""})), values, time,
                             {Parsed(root)}) != nullptr;
  };
  EXPECT_TRUE(verifies(ca, then));
  EXPECT_FALSE(verifies(ca, std::nullopt));
  // The foreign authority did sign this CRL and its root is trusted as well, yet it does not pass
  // in a call that names the other root.
  EXPECT_FALSE(verifies(foreign, then));
  // Clears what the two refused checks recorded.
  TakeErrors();
}

TEST(StoredCrl, SpeaksOnlyWithinItsScope) {
  const TestCert root = TestCert::Root();
  const TestCert user = root.Issue({.extensions = CrlAt("http://a/")});
  // The serial is found on each of these CRLs, even on those that must not speak for the user.
  // IsCertRevokedByCrl tells only that it is listed; ConsultCompleteCrl also weighs the scope and
  // gives nothing if the CRL does not apply.
  const auto consult = [&](const TestCert& issuer, const std::string& extensions) {
    const CrlPtr crl = ParsedCrl::Parse(issuer.Crl({.revoked = {{user.serial}}, .extensions = extensions}));
    EXPECT_TRUE(IsCertRevokedByCrl(*Parsed(user), *crl));
    EXPECT_FALSE(IsCertRevokedByCrl(*Parsed(root), *crl));
    return ConsultCompleteCrl(*Parsed(user), crl);
  };
  EXPECT_EQ(consult(root, "").value().reasons, kAllReasons);
  EXPECT_EQ(consult(root, Scope("fullname=URI:http://a/")).value().status.reason, kKeyCompromise);
  EXPECT_EQ(consult(root, Scope("onlysomereasons=keyCompromise")).value().reasons, 0x40u);
  // In turn: another distribution point than the user's, a list for authorities only, a delta CRL,
  // and an unknown critical extension.
  for (const std::string& extensions : {Scope("fullname=URI:http://b/"), Scope("onlyCA=TRUE"), DeltaOn(1),
                                        std::string("1.2.3=critical,DER:0500\n")}) {
    EXPECT_FALSE(consult(root, extensions)) << extensions;
  }
  EXPECT_FALSE(consult(TestCert::Root(), ""));
}

// Each CRL covers part of the reasons, and only a full cover proves a certificate good. As bits
// the three are 0x78, 0x07 and 0x8000, together 0x807F; the unused bit 0x80 is not needed. Leaving
// out any tested part makes the result undetermined, although no CRL lists the user.
TEST(StoredCrl, ForSomeReasonsProvesTogetherWithTheOtherReasons) {
  const TestCert root = TestCert::Root();
  const TestCert user = root.Issue({.extensions = CrlAt("http://a/")});
  const auto forReasons = [&](const std::string& reasons) {
    return RevocationProof{
        .crl = ParsedCrl::Parse(root.Crl({.extensions = Scope("onlysomereasons=" + reasons)}))};
  };
  const auto statusOf = [&](const RevocationProofs& proofs) {
    return ConsultProofs(proofs, *Parsed(user), *Parsed(root), std::nullopt).status;
  };
  const RevocationProof first = forReasons("keyCompromise,CACompromise,affiliationChanged,superseded");
  const RevocationProof second = forReasons("cessationOfOperation,certificateHold,privilegeWithdrawn");
  const RevocationProof aa = forReasons("AACompromise");
  EXPECT_EQ(statusOf({first, second, aa}), ProvenStatus::Good);
  EXPECT_EQ(statusOf({first, second}), ProvenStatus::Undetermined);
  EXPECT_EQ(statusOf({second, aa}), ProvenStatus::Undetermined);
}

TEST(StoredOcspAnswer, IsTiedToItsCertificateAndToAnAuthorisedResponder) {
  const TestCert root = TrustedRoot();
  const TestCert ca = root.IssueCa({.subject = "/CN=CA"});
  const TestCert user = ca.Issue();
  const Bytes request = OpenSsl({"ocsp -no_nonce -reqout - -issuer", ca.certFile, "-cert", user.certFile});
  // Lets the chosen signer answer the one request about the user. Only the inner basic response is
  // parsed, as that is the form in which proofs are stored.
  const auto answerOf = [&](const TestCert& signer, const Command& options = {}) {
    DerNode response = DerNode::Parse(PeerOcsp{ca, signer, {user.serial}, {}, options}(request));
    return ParsedOcsp::Parse(BasicOf(response));
  };
  const CertList values = {Parsed(user), Parsed(ca), Parsed(root)};
  const auto errorsOf = [&](const OcspPtr& answer) {
    const bool valid = CheckOcspSignature(*answer, FindOcspOperatorCert(*answer, values),
                                          {.extraCerts = values, .requireNoCheck = true});
    const Codes errors = TakeErrors();
    // A refusal must record an error and a success must not, which ties the returned value to the
    // queue in each case.
    EXPECT_EQ(valid, errors.empty());
    return errors;
  };
  // With no certificate in the answer, the signer has to be found among the values, here by name
  // and in the next case by key identifier.
  EXPECT_EQ(errorsOf(answerOf(ca, {"-resp_no_certs"})), Codes{});
  EXPECT_EQ(errorsOf(answerOf(ca, {"-resp_no_certs -resp_key_id"})), Codes{});
  EXPECT_EQ(errorsOf(answerOf(ca.Issue({.extensions = kOcspProfile}))), Codes{});
  // This responder may sign OCSP answers but lacks the no-check extension, which requireNoCheck
  // demands.
  EXPECT_EQ(errorsOf(answerOf(ca.Issue({.extensions = "extendedKeyUsage=OCSPSigning\n"}))), Codes{11017});
  // The responder has to be issued by the authority that issued the user, not by the root above
  // it.
  EXPECT_EQ(errorsOf(answerOf(root.Issue({.extensions = kOcspProfile}))), Codes{11028});

  const OcspPtr answer = answerOf(ca);
  EXPECT_TRUE(answer->IsAbout(*Parsed(user), *Parsed(ca)));
  EXPECT_FALSE(answer->IsAbout(*Parsed(ca.Issue()), *Parsed(ca)));
  // The same authority name with another key does not match, and neither does the same serial
  // under another issuer in the next case.
  EXPECT_FALSE(answer->IsAbout(*Parsed(user), *Parsed(root.IssueCa({.subject = "/CN=CA"}))));
  EXPECT_FALSE(answer->IsAbout(*Parsed(root.Issue({.serial = user.serial})), *Parsed(ca)));
}

}  // namespace
