// Splitting a request, merging the answers and renumbering them.
#include "tests/dvcs/Exchange.h"

using testing::ElementsAre;

namespace {

Bytes Renumbered(ByteView answer, const Bytes& serial) {
  return Made(ChangeDVCSerial, answer.data(), SizeOf(answer), serial.data(), SizeOf(serial));
}

TEST_F(Dvcs, ARequestIsSplitAnsweredAndMerged) {
  const TestCert other = root.Issue(), rsa = root.Issue({.key = KeyKind::Rsa});
  const Bytes document = DocumentWith(other), vpkc = Ask(3, signer.der);
  // With an imprint for each signer.
  const Bytes twoAlgorithms = Ask(2, DocumentWith(rsa), {.byHash = true});
  ASSERT_EQ(DerNode::Parse(twoAlgorithms).At({1, 1}).children.size(), 2u);
  // Each request has exactly two parts. Ask(3, ...) takes a single certificate, so the last one is
  // put together from the targets of two requests.
  const Bytes requests[] = {
      Ask(2, document), Ask(2, document, {.byHash = true}), twoAlgorithms,
      WithTargets(vpkc, {DerNode::Parse(vpkc).At({1, 0}), DerNode::Parse(Ask(3, other.der)).At({1, 0})})};
  // Answers both parts separately and merges the answers against the whole request, as if two
  // servers had shared the work.
  const auto merged = [](const Bytes& request) {
    return Merge(request, {Answer(Part(request, 0)), Answer(Part(request, 1))});
  };

  const Bytes serial{0x2A};
  for (const Bytes& request : requests) {
    SCOPED_TRACE(&request - requests);
    const Bytes answer = Renumbered(merged(request), serial);
    EXPECT_EQ(Outcome(answer), "granted");
    EXPECT_EQ(Mismatch(request, answer), Codes{});
    const RequestInfo asked = ReadRequest(request);
    const AnswerInfo info = Parse(answer);
    EXPECT_EQ(ToBytes({info->okInfo->serial, info->okInfo->serialLen}), serial);
    ASSERT_EQ(info->okInfo->targetCount, 2u);
    // Targets must come back in the request's order: target i holds the certificate that the
    // request lists at i.
    for (const size_t i : {0, 1})
      EXPECT_EQ(CertificateOf(*info->okInfo->targets[i]->target),
                ToBytes({asked->certs[i]->certDer, asked->certs[i]->certLen}));
    // The one answer given is itself granted, so the rejection comes from the missing part.
    EXPECT_EQ(Outcome(Merge(request, {Answer(Part(request, 0))})), "rejected") << "a part left out";
    EXPECT_THAT(Mismatch(request, Answer(Part(request, 0))), ElementsAre(15016, 15017));
    // Two parts have indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THAT(FailureOf(GetSubDVCSReq, request.data(), SizeOf(request), 2), ElementsAre(15012, 15013));
  }

  // The requests are reused as they are and only the stored CRL changes. Each involves other or
  // rsa, so one revoked part is enough to reject the merged answer.
  InstallCrl(root.Crl({.revoked = {{other.serial}, {rsa.serial}}, .number = 2, .thisUpdate = -5min}));
  for (const Bytes& request : requests) EXPECT_EQ(Outcome(merged(request)), "rejected");

  const Bytes cpd = Ask(1, content);
  // There is nothing to split for service 1, so the request comes back unchanged whatever the
  // index, here 7.
  EXPECT_EQ(Part(cpd, 7), cpd);
}

TEST_F(Dvcs, ACounterSignatureDoesNotStandInForAPart) {
  DerNode document = DerNode::Parse(DocumentWith(root.Issue()));
  AddUnsigned(SignerOf(document), oid::kCounterSignature, {CounterSignature(SignerOf(document))});
  const Bytes request = Ask(2, document.Encode()), counterSigned = Answer(Part(request, 0));
  ASSERT_EQ(Outcome(counterSigned), "granted");
  // The counter-signature gives the answer to part 0 a second target. That equals the number of
  // signers in the request, so a merge that only counted targets would take this one answer for a
  // complete set.
  ASSERT_EQ(Parse(counterSigned)->okInfo->targetCount, 2u);
  EXPECT_EQ(Outcome(Merge(request, {counterSigned})), "rejected") << "a part left out";
  EXPECT_EQ(Outcome(Merge(request, {counterSigned, Answer(Part(request, 1))})), "granted");
}

TEST_F(Dvcs, AMergeIsGrantedOnlyWhenEveryPartIs) {
  const Bytes request = Ask(2, Document()), granted = Answer(request);
  // Parses granted afresh each time, so a removal never affects the next case. Negative fields
  // count from the end: -1 is the chains, -2 the status.
  const auto without = [&](int field) {
    DerNode answer = DerNode::Parse(granted);
    answer.Remove(field);
    return answer.Encode();
  };
  EXPECT_EQ(Outcome(Merge(request, {})), "notice 2");
  EXPECT_EQ(Outcome(Merge(request, {granted, content})), "notice 25");
  EXPECT_EQ(Outcome(Merge(request, {granted, without(-1)})), "rejected") << "no chains";
  EXPECT_EQ(Outcome(Merge(request, {granted, without(-2)})), "rejected") << "no status";
  EXPECT_EQ(Outcome(Merge(request, {Answer(Ask(1, content))})), "rejected");
  EXPECT_EQ(Outcome(Merge(Ask(1, content), {granted})), "notice 2");
  EXPECT_EQ(Outcome(Merge(WithTargets(Ask(3, signer.der), {}), {granted})), "notice 2");
  EXPECT_EQ(Outcome(Merge(Ask(2, content), {granted})), "notice 2") << "no signed message";
  EXPECT_EQ(Outcome(Merge(content, {granted})), "notice 5");

  const Bytes notice = Made(CreateDVCSErrorNotice, 23, nullptr, nullptr, nullptr);
  // A notice among the answers does not turn the merge into a notice. It becomes a target of its
  // own, with a status token that keeps failInfo 23, and the whole is rejected. The request's
  // service 5 is kept, though granted answers service 2.
  const AnswerInfo info = Parse(Merge(WithService(request, 5), {granted, notice}));
  EXPECT_EQ(info->okInfo->dvStatus->status, ZORV_STATUS_REJECTION);
  EXPECT_EQ(info->okInfo->reqInfo->service, 5);
  ASSERT_EQ(info->okInfo->targetCount, 2u);
  const DVCSCertEtcTokenStruct& target = *info->okInfo->targets[1]->target;
  ASSERT_EQ(target.type, ZORV_DVCS_TOKEN_STATUS);
  EXPECT_EQ(static_cast<const PKIStatusInfoStruct*>(target.info)->failInfo, 23);

  DVCSResponseItem noBytes{1, nullptr};
  DVCSResponseItem* items[] = {nullptr, &noBytes};
  // The count is 1, so only the first entry matters. The three lists are a null list, one whose
  // first item is null, and one whose item claims a byte but has a null pointer.
  for (DVCSResponseItem** list : {static_cast<DVCSResponseItem**>(nullptr), items, items + 1})
    EXPECT_THAT(FailureOf(MergeDVCSResponces, request.data(), SizeOf(request), 1, list, kSerial, 2, kGostHash,
                          nullptr),
                ElementsAre(15015, 1006));
}

TEST_F(Dvcs, RenumberingChangesNothingElse) {
  // In DER the leading 00 keeps 80 07 from reading as a negative number, so it must survive. The
  // bytes are expected to become the INTEGER's content exactly as passed.
  const Bytes answer = Answer(Ask(2, Document())), serial{0x00, 0x80, 0x07};
  DerNode expected = DerNode::Parse(answer);
  expected[2].content = serial;
  EXPECT_EQ(Renumbered(answer, serial), expected.Encode());

  const Bytes notice = Answer(content);
  // An error notice has no serial number, so it is returned as it was instead of failing.
  EXPECT_EQ(Renumbered(notice, serial), notice);
  EXPECT_THAT(FailureOf(ChangeDVCSerial, content.data(), SizeOf(content), kSerial, 2),
              StartsWithCodes({15007}));
  EXPECT_THAT(FailureOf(ChangeDVCSerial, answer.data(), SizeOf(answer), kSerial, 0),
              ElementsAre(15007, 1006));
}

}  // namespace
