/*
 * Adds signatures to messages that are already signed, beside the first signer or beneath it, and
 * has a peer check the outcome. The streamed route starts an operation, feeds it and ends it with
 * AddSigned or CounterSigned, while AddSignToSignData does the whole in one call. The running
 * operation is held by the library and not by Added, so a start must come before CoSign or
 * CounterSign. Refusals are matched against a list of codes, with the general failure first and
 * its cause after it.
 */
#include "tests/messages/SigningFixture.h"

namespace {

constexpr uint32_t kCoSignDetached = ZORV_SIGN_CO_SIGN | ZORV_SIGN_DETACHED;
constexpr uint32_t kCounterSignDetached = ZORV_SIGN_COUNTER_SIGN | ZORV_SIGN_DETACHED;

struct Added {
  int CoSign() { return AddSigned(&out.data, &out.size, &index); }
  // The parent is counted from zero: in a message with one signer, 0 is accepted and 1 is refused
  // with 15013.
  int CounterSign(uint32_t parent) { return CounterSigned(parent, false, nullptr, &out.data, &out.size); }
  int CoSignInOneCall(ByteView message, const Signer& signer, uint32_t flags = ZORV_SIGN_CO_SIGN) {
    return AddSignToSignData(message.data(), message.size(), signer.der.data(), signer.der.size(), nullptr,
                             flags, &out.data, &out.size, &index);
  }

  OutBuffer out;
  // Starts at a value that is no position, so an index that was never written cannot pass for
  // signer 0.
  uint32_t index = UINT32_MAX;
};

using CoSigning = SigningFixture;
using CoSigningForPeer = SigningFixtureWithKeys;
INSTANTIATE_WITH_BOTH_KEYS(CoSigningForPeer);

TEST_P(CoSigningForPeer, AttachedMessageIsSplitAndSignedUnderItsOwnType) {
  const Bytes message = PeerMessage("-nodetach -stream");
  // Chunks of one byte split the message inside tags and lengths too, so the parser has to resume
  // anywhere.
  for (const size_t chunkSize : {1, 7, 10240}) {
    Added added;
    StartSigning(signer, ZORV_SIGN_CO_SIGN, L"content");
    FeedSigning(message, chunkSize);
    MustSucceed(added.CoSign());
    const Bytes result = added.out.bytes();
    EXPECT_EQ(ReadFile("content"), content);
    EXPECT_TRUE(PeerAcceptsDetached(result, content));
    ExpectPeerFieldsKept(result);

    DerNode signers = SignersNode(result);
    ASSERT_EQ(signers.children.size(), 2u);
    // Remove takes our entry out of the set and hands it over, so this line must run before the
    // next one, which compares what is left with the signers of the original message.
    EXPECT_EQ(signers.Remove(added.index).WithOid(oid::kContentType).At({1, 0}), DerNode::Oid(kOtherType));
    EXPECT_EQ(signers, SignersNode(message));
    // Field 1 of SignedData lists the digest algorithms. Both signers use the same one here, and
    // it must not be listed twice.
    EXPECT_EQ(SignedDataNode(result)[1].children.size(), 1u);
  }
}

TEST_F(CoSigning, NewAlgorithmIsListedAndTheIndexFollowsDerOrder) {
  // An RSA signer is the longer one, and so comes second whoever signed first.
  const Signer rsa(root, {.key = KeyKind::Rsa});
  Added second, first;
  MustSucceed(second.CoSignInOneCall(Sign(signer, content), rsa));
  // This message is detached, so the content has to be supplied beside it. The one-call form above
  // finds the content inside its message.
  StartOnMessage(signer, kCoSignDetached, Sign(rsa, content, 0), content);
  MustSucceed(first.CoSign());

  EXPECT_EQ(second.index, 1u);
  EXPECT_EQ(first.index, 0u);
  for (const Added* added : {&first, &second}) {
    EXPECT_EQ(SignersNode(added->out.bytes()).children.size(), 2u);
    EXPECT_TRUE(PeerAccepts(Attach(added->out.bytes(), content), content));
  }
}

TEST_P(CoSigningForPeer, CounterSignaturesCoverTheParentsSignatureValue) {
  Bytes message = PeerMessage("-noattr");
  // The signature value is the last field only while there are no unsigned attributes, so it is
  // read before the first counter-signature is added.
  const Bytes parentSignature = SignersNode(message).At({0, -1}).content;
  // The first round brings our certificate along and the second leaves it out, which is why two
  // certificates are expected below: the peer's and one of ours.
  for (const uint32_t flags : {0, +ZORV_SIGN_NO_CERTIFICATE}) {
    Added added;
    StartOnMessage(signer, kCounterSignDetached | flags, message, content);
    MustSucceed(added.CounterSign(0));
    message = added.out.bytes();
  }
  EXPECT_TRUE(Refused(CryptMessageUpdate(nullptr, 0, true), {3000}));
  EXPECT_TRUE(PeerAcceptsDetached(message, content));
  ExpectPeerFieldsKept(message);
  EXPECT_EQ(SignedDataNode(message).Child(kCertificates).children.size(), 2u);

  // OpenSSL passes over counter-signers, so each is shown to it as the signer of that value.
  DerNode attributes = SignersNode(message)[0].Child(kUnsignedAttrs);
  // Two counter-signatures make two attributes of one value each, not one attribute with two
  // values.
  ASSERT_EQ(attributes.children.size(), 2u);
  DerNode carrier = DerNode::Parse(Sign(signer, content, 0));
  for (DerNode& attribute : attributes.children) {
    EXPECT_EQ(attribute[0], DerNode::Oid(oid::kCounterSignature));
    // The value of the attribute is a set of signers, just like the last field of SignedData, so
    // it can take that field's place whole. The parent's signature value then serves as the
    // detached content.
    carrier.At({1, 0, -1}) = attribute[1];
    EXPECT_TRUE(PeerAcceptsDetached(carrier.Encode(), parentSignature));
  }
}

TEST_F(CoSigning, OneCallNeedsItsFlagAndTheContent) {
  const Bytes attached = Sign(signer, content);
  Added added;
  EXPECT_TRUE(Refused(added.CoSignInOneCall(attached, signer, 0), {4000}));
  EXPECT_TRUE(Refused(added.CoSignInOneCall(attached, signer, kCoSignDetached), {4000, 1006}));
  EXPECT_TRUE(Refused(added.CoSignInOneCall(Sign(signer, content, 0), signer), {4000, 1006}));
  EXPECT_TRUE(Refused(added.CoSignInOneCall(Archived(attached), signer), {4000, 4012}));
  EXPECT_TRUE(
      Refused(added.CoSignInOneCall(ByteView(attached).first(attached.size() - 1), signer), {4000, 14001}));
  // One Added went through all the refusals, so this shows that none of them handed out a buffer.
  EXPECT_EQ(added.out.data, nullptr);
}

TEST_F(CoSigning, ASignerThatCannotBeToldFromTheOthersHasNoIndex) {
  Added added;
  DerNode withoutSigners = DerNode::Parse(Sign(signer, content));
  // The signer set is the last field. Emptied, it still parses, so the refusal is about the
  // signers and not about the encoding.
  DataOf(withoutSigners)[-1].children.clear();
  EXPECT_TRUE(Refused(added.CoSignInOneCall(withoutSigners.Encode(), signer), {4000, 4003}));

  // Without a time, RSA makes the same signature again.
  const Signer rsa(root, {.key = KeyKind::Rsa});
  // The second signature would equal the first byte for byte, and two equal entries of a set leave
  // no single position to report. A GOST signature would not do here, since it draws a random
  // number each time.
  const Bytes message = Sign(rsa, content, ZORV_SIGN_IN_MEMORY | ZORV_SIGN_NO_SIGNING_TIME);
  EXPECT_TRUE(Refused(added.CoSignInOneCall(message, rsa, ZORV_SIGN_CO_SIGN | ZORV_SIGN_NO_SIGNING_TIME),
                      {4000, 4003}));
}

TEST_F(CoSigning, RefusalsEndTheOperation) {
  const Bytes attached = Sign(signer, content);
  Added added;
  EXPECT_TRUE(Refused(added.CoSign(), {4000}));
  StartSigning(signer, 0);
  EXPECT_TRUE(Refused(added.CounterSign(0), {4000}));
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN, attached);
  EXPECT_TRUE(Refused(added.CoSign(), {4000}));
  StartOnMessage(signer, ZORV_SIGN_CO_SIGN, Sign(signer, content, 0));
  EXPECT_TRUE(Refused(added.CoSign(), {4000})) << "the content never came";
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN, attached);
  EXPECT_TRUE(Refused(added.CounterSign(1), {4000, 15013}));
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN, Archived(attached));
  EXPECT_TRUE(Refused(added.CounterSign(0), {4000, 4012}));
  // The stamp is what cannot be had without an address, and only a signer that exists is stamped.
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN | ZORV_SIGN_NO_SIGNING_TIME, attached);
  EXPECT_TRUE(Refused(added.CounterSign(0), {4000, 6000, 1006})) << "an upgrade without an address";
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN | ZORV_SIGN_NO_SIGNING_TIME, attached);
  EXPECT_TRUE(Refused(added.CounterSign(1), {4000, 15013}));
  StartOnMessage(signer, ZORV_SIGN_CO_SIGN, ByteView(attached).first(attached.size() - 1));
  EXPECT_TRUE(Refused(added.CoSign(), {4000, 14001}));

  // The last start was followed by a refused CoSign, and there is no operation left to feed.
  EXPECT_TRUE(Refused(CryptMessageUpdate(nullptr, 0, true), {3000}));
  EXPECT_EQ(added.out.data, nullptr);
}

// A co-signer must not vouch for empty content when the message carries content that it never saw.
TEST_F(CoSigning, AnAttachedMessageTakenForADetachedOneNeedsItsContentAgain) {
  const Bytes attached = Sign(signer, content);
  Added added;
  StartOnMessage(signer, kCoSignDetached, attached);
  EXPECT_TRUE(Refused(added.CoSign(), {4000}));
  // Content that is one byte short is refused like missing content, so what the caller supplies is
  // compared and not merely required.
  StartOnMessage(signer, kCoSignDetached, attached, ByteView(content).first(content.size() - 1));
  EXPECT_TRUE(Refused(added.CoSign(), {4000}));
  EXPECT_EQ(added.out.data, nullptr);

  StartOnMessage(signer, kCoSignDetached, attached, content);
  MustSucceed(added.CoSign());
  EXPECT_TRUE(PeerAcceptsDetached(added.out.bytes(), content));
}

TEST_F(CoSigning, CancellingLeavesTheDetachedContentFile) {
  WriteFile("content", content);
  // For a detached message the named file is the caller's own content and not an output, so
  // cancelling must not delete it.
  StartSigning(signer, kCoSignDetached, L"content");
  CancelCreateEdsOperation();
  EXPECT_EQ(ReadFile("content"), content);
}

}  // namespace
