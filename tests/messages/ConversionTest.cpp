/*
 * Joins a signature and its content, fed in chunks, into one attached message. An operation starts
 * with InitMsgConvertContext and takes updates until one is marked as the last. With an output
 * file MsgConvertFinish then closes it, while without one the pieces are returned and the last
 * piece ends it. The calls pass no handle, so their order alone decides what is accepted.
 */
#include "tests/messages/SigningFixture.h"
#include "tests/support/Chunks.h"

namespace {

using Conversion = SigningFixture;
using ConversionForPeer = SigningFixtureWithKeys;
INSTANTIATE_WITH_BOTH_KEYS(ConversionForPeer);

TEST_P(ConversionForPeer, KeepsSignersOfAnotherTypeAndTheirCrls) {
  const Bytes signature = PeerMessage("-cades");
  for (const size_t chunkSize : {1, 7, 10240}) {
    MustSucceed(InitMsgConvertContext(L"out", signature.data(), signature.size()));
    for (const ByteView chunk : Chunks(content, {chunkSize}))
      MustSucceed(MsgConvertUpdate(chunk.data(), chunk.size(), false));
    // The end may be marked by an empty update of its own, after all the content has gone in.
    MustSucceed(MsgConvertUpdate(nullptr, 0, true));
    MustSucceed(MsgConvertFinish());
    EXPECT_TRUE(PeerAccepts(ReadFile("out"), content)) << chunkSize;
    ExpectPeerFieldsKept(ReadFile("out"));
  }
}

TEST_F(Conversion, HandsBackThePiecesOnlyWithoutAFile) {
  const Bytes signature = Sign(signer, content, 0);
  const auto piecesOf = [&](const wchar_t* outputFile) {
    MustSucceed(InitMsgConvertContext(outputFile, signature.data(), signature.size()));
    std::vector<Bytes> pieces;
    const std::vector<ByteView> chunks = Chunks(content, {7000});
    for (size_t i = 0; i < chunks.size(); ++i) {
      OutBuffer out;
      const bool last = i + 1 == chunks.size();
      MustSucceed(MsgConvertUpdateReturnData(chunks[i].data(), chunks[i].size(), last, &out.data, &out.size));
      pieces.push_back(out.bytes());
    }
    return pieces;
  };
  const std::vector<Bytes> pieces = piecesOf(nullptr);
  ASSERT_EQ(pieces.size(), 2u);
  // 04 is an octet string, 82 announces two length bytes, and 1b58 is 7000. The four header bytes
  // and the 7000 of content make the 7004 compared below.
  Bytes firstSegment = FromHex("04821b58"), whole = pieces[0];
  Append(firstSegment, ByteView(content).first(7000));
  EXPECT_EQ(Bytes(pieces[0].end() - 7004, pieces[0].end()), firstSegment) << "the header and the first chunk";
  Append(whole, pieces[1]);
  EXPECT_TRUE(PeerAccepts(whole, content));
  EXPECT_TRUE(Refused(MsgConvertFinish(), {8004})) << "the last piece ended the operation";

  // With a file both calls still succeed but return nothing. The file is read without
  // MsgConvertFinish, so the last update must already have written everything.
  EXPECT_EQ(piecesOf(L"out"), std::vector<Bytes>(2));
  EXPECT_EQ(ReadFile("out"), whole);
}

TEST_F(Conversion, OrdinaryMessageGetsTheFixedFrame) {
  const Bytes signature = Sign(signer, AsBytes("ab"), ZORV_SIGN_IN_MEMORY | ZORV_SIGN_NO_CERTIFICATE);
  // Each 80 opens an indefinite length, and each pair of zero bytes closes one. The three pairs
  // after the content 63, the letter c, close the octet string, its wrapper and the content info.
  // The six bytes appended after the signers close SignedData, its wrapper and the outermost
  // sequence.
  Bytes expected = FromHex(
      "3080 06092A864886F70D010702 A080 3080 020101 310A 3008 06062A8503020209"
      "3080 06092A864886F70D010701 A080 2480 040163 000000000000");
  Append(expected, SignersNode(signature).Encode());
  Append(expected, Bytes(6));
  EXPECT_EQ(Attach(signature, AsBytes("c")), expected);
  EXPECT_TRUE(Refused(MsgConvertFinish(), {8004}));
}

TEST_F(Conversion, CallsOutOfOrderWriteNothing) {
  const Bytes signature = Sign(signer, content, 0);
  EXPECT_TRUE(Refused(MsgConvertUpdate(nullptr, 0, true), {8001}));

  MustSucceed(InitMsgConvertContext(L"out", signature.data(), signature.size()));
  MustSucceed(MsgConvertUpdate(content.data(), content.size(), false));
  // Finishing too early is refused but does not end the operation: the same conversion is
  // completed just below.
  EXPECT_TRUE(Refused(MsgConvertFinish(), {8004}));
  MustSucceed(MsgConvertUpdate(nullptr, 0, true));
  MustSucceed(MsgConvertFinish());
  EXPECT_TRUE(PeerAccepts(ReadFile("out"), content));

  MustSucceed(InitMsgConvertContext(L"out", signature.data(), signature.size()));
  MustSucceed(MsgConvertUpdate(nullptr, 0, true));
  // An update after the last one does end the operation, so the finish that would have succeeded
  // is refused as well.
  EXPECT_TRUE(Refused(MsgConvertUpdate(content.data(), 1, true), {8001}));
  EXPECT_TRUE(Refused(MsgConvertFinish(), {8004}));
}

TEST_F(Conversion, BadInputOrOutputFailsAtTheStart) {
  const Bytes signature = Sign(signer, content, 0);
  WriteText("out", "precious");
  EXPECT_TRUE(Refused(InitMsgConvertContext(L"out", nullptr, 1), {8000, 1006}));
  EXPECT_TRUE(Refused(InitMsgConvertContext(L"out", signature.data(), signature.size() - 1), {8000, 14001}));
  // The signature is parsed before the output is opened, so bad input leaves an existing file as
  // it was.
  EXPECT_EQ(ReadText("out"), "precious");
  // This device can be opened but fails every write, so the start itself must already write the
  // header.
  EXPECT_TRUE(Refused(InitMsgConvertContext(L"/dev/full", signature.data(), signature.size()), {8000}));
  EXPECT_TRUE(Refused(MsgConvertUpdate(nullptr, 0, true), {8001}));
}

}  // namespace
