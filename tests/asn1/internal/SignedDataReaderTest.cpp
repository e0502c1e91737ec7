/*
 * Tests the reader that takes a signed message in pieces, passes its content on and keeps the
 * other fields for a detached message. Read feeds a message and records what the handlers and
 * accessors give. Most tests edit the parsed tree of one signed message and compare such a record
 * with what the edit should yield. Others cut the message short, have OpenSSL verify the detached
 * form, or raise from a handler.
 */
#include "asn1/cms/SignedDataReader.h"

#include <gtest/gtest.h>

#include "base/Oids.h"
#include "tests/support/Chunks.h"
#include "tests/support/DerEditor.h"
#include "tests/support/PeerMessages.h"

namespace {

struct Reading {
  // Holds the answer of the last Feed alone, so a refusal shows only if the reader keeps refusing
  // the pieces after it.
  bool wellFormed = true;
  bool complete = false;
  int heads = 0;
  Bytes content;
  SignedDataFields fields;
  uint64_t trailingSize = 0;
};

Reading Read(ByteView message, size_t pieceSize = SIZE_MAX) {
  Reading reading;
  SignedDataReader reader([&](const SignedDataFields&) { ++reading.heads; },
                          [&](ByteView piece) {
                            // The head handler must have run exactly once before the first content
                            // arrives.
                            EXPECT_EQ(reading.heads, 1);
                            Append(reading.content, piece);
                          });
  // Each piece is a copy, so that the sanitizer sees a read beyond it.
  for (const ByteView piece : Chunks(message, {pieceSize})) reading.wellFormed = reader.Feed(ToBytes(piece));
  reading.complete = reader.IsComplete();
  reading.fields = reader.fields();
  reading.trailingSize = reader.TrailingSize();
  return reading;
}

DerNode& SignedDataOf(DerNode& message) {
  return message.At({1, 0});
}

DerNode& ContentOf(DerNode& message) {
  // Encapsulated content info, its [0] wrapper, then the string.
  return SignedDataOf(message).At({2, 1, 0});
}

using Edit = std::pair<const char*, void (*)(DerNode&)>;

class SignedDataReading : public testing::Test {
 protected:
  Bytes Edited(const Edit& edit) const {
    // Parsed afresh for each edit, so one edit never shows in the next case.
    DerNode message = DerNode::Parse(attached);
    edit.second(message);
    return message.Encode();
  }

  const TestCert signer = TestCert::Root();
  const Bytes content = SampleBytes(600);
  // Members are initialised in the order they are declared, so the signer and the content must
  // stay above this.
  const Bytes attached = PeerSigned(signer, content, "-nodetach");
};

TEST_F(SignedDataReading, EveryFormGivesTheSameForAnyChunking) {
  const Edit forms[] = {
      {"definite", [](DerNode&) {}},
      {"all indefinite", [](DerNode& m) { ContentOf(m).Segment(100), m.SetIndefinite(true); }},
      {"indefinite around definite", [](DerNode& m) { m.SetIndefinite(true, 1); }},
      {"nested and empty segments",
       [](DerNode& m) {
         // The 600 octets become three segments of 200. The second is split again into single
         // octets, and an empty segment goes in before it.
         ContentOf(m).Segment(200);
         ContentOf(m)[1].Segment(1);
         ContentOf(m).Insert(1, DerNode::Primitive(0x04, {}));
       }},
      {"with CRLs", [](DerNode& m) { SignedDataOf(m).Insert(-1, DerNode::Constructed(0xA1, {})); }},
      {"decoy in the digest parameters",
       [](DerNode& m) {
         // The decoy looks like the real content field but sits in the algorithm's parameters with
         // other octets, so a reader that goes by appearance instead of position would deliver 1,
         // 2, 3.
         DerNode decoy = SignedDataOf(m)[2];
         decoy[1][0].content = {1, 2, 3};
         SignedDataOf(m)[1][0].children = {DerNode::Oid(oid::kSha1), decoy};
       }},
  };
  for (const Edit& form : forms) {
    Bytes message = Edited(form);
    DerNode detached = DerNode::Parse(message);
    // The expected detached message lacks the content and has definite lengths in the structures
    // around it, whose sizes changed. The other fields keep the length form they came in.
    SignedDataOf(detached)[2].Remove(1);
    detached.SetIndefinite(false, 2);
    SignedDataOf(detached)[2].indefinite = false;
    // Three octets beyond the message's end, to be counted in trailingSize and kept out of
    // everything else.
    Append(message, FromHex("3000FF"));
    // Pieces of one octet split every header, while 100,000 takes the message whole.
    for (const size_t pieceSize : {1, 2, 3, 7, 128, 1000, 100'000}) {
      SCOPED_TRACE(form.first + (" in pieces of " + std::to_string(pieceSize)));
      const Reading reading = Read(message, pieceSize);
      ASSERT_TRUE(reading.complete && reading.fields.hasContent);
      EXPECT_EQ(reading.content, content);
      EXPECT_EQ(reading.fields.DetachedMessage(), detached.Encode());
      EXPECT_EQ(reading.trailingSize, 3u);
    }
  }
}

TEST_F(SignedDataReading, ThePeerVerifiesTheDetachedFormOfItsStreamedMessage) {
  const Reading reading = Read(PeerSigned(signer, SampleBytes(20'000), "-nodetach -stream"), 1021);
  ASSERT_TRUE(reading.complete);
  // -noverify skips only the certificate's chain; the signature is still checked against the
  // content that was delivered.
  EXPECT_EQ(OpenSsl({"cms -verify -binary -noverify -inform DER -in", reading.fields.DetachedMessage(),
                     "-content", reading.content}),
            SampleBytes(20'000));
}

TEST_F(SignedDataReading, EmptyContentIsNotAbsentContent) {
  // Both kinds deliver no octets, so hasContent alone tells them apart. The head handler runs once
  // even when the content is absent.
  const std::pair<Edit, bool> cases[] = {
      {{"empty", [](DerNode& m) { ContentOf(m).content.clear(); }}, true},
      {{"no segments", [](DerNode& m) { ContentOf(m) = DerNode::Raw(FromHex("2480 0000")); }}, true},
      {{"absent", [](DerNode& m) { SignedDataOf(m)[2].Remove(1); }}, false},
  };
  for (const auto& [edit, hasContent] : cases) {
    const Reading reading = Read(Edited(edit));
    EXPECT_TRUE(reading.complete && reading.content.empty() && reading.heads == 1) << edit.first;
    EXPECT_EQ(reading.fields.hasContent, hasContent) << edit.first;
  }
}

TEST_F(SignedDataReading, NoPrefixIsCompleteOrMalformed) {
  for (const Bytes& message : {attached, PeerSigned(signer, content, "-nodetach -stream")}) {
    for (size_t size = 0; size < message.size(); ++size) {
      const Reading reading = Read(ByteView(message).first(size));
      // A prefix could still be continued, so it must be neither refused nor taken as finished,
      // down to the empty one.
      ASSERT_TRUE(reading.wellFormed && !reading.complete) << size;
    }
  }
}

TEST_F(SignedDataReading, OtherStructuresAreMalformed) {
  // Each edit leaves valid BER framing and breaks only the structure of a SignedData, so the
  // refusal has to come from the reader's knowledge of the fields and their order.
  const Edit edits[] = {
      {"content is a UTF8String", [](DerNode& m) { ContentOf(m).tag = 0x0C; }},
      {"content is a SEQUENCE",
       [](DerNode& m) { ContentOf(m) = DerNode::Constructed(0x30, {ContentOf(m)}); }},
      {"segment of another type", [](DerNode& m) { ContentOf(m).Segment(100), ContentOf(m)[2].tag = 0x0C; }},
      {"second content", [](DerNode& m) { SignedDataOf(m)[2][1].Insert(0, ContentOf(m)); }},
      {"second eContent", [](DerNode& m) { SignedDataOf(m)[2].Insert(1, SignedDataOf(m)[2][1]); }},
      {"eContent without a string", [](DerNode& m) { SignedDataOf(m)[2][1].Remove(0); }},
      {"no digest algorithms", [](DerNode& m) { SignedDataOf(m).Remove(1); }},
      {"no signerInfos", [](DerNode& m) { SignedDataOf(m).Remove(-1); }},
      {"second signerInfos", [](DerNode& m) { SignedDataOf(m).Insert(-1, SignedDataOf(m)[-1]); }},
      {"CRLs before certificates",
       [](DerNode& m) { SignedDataOf(m).Insert(3, DerNode::Constructed(0xA1, {})); }},
      {"second SignedData", [](DerNode& m) { m[1].Insert(0, SignedDataOf(m)); }},
  };
  for (const Edit& edit : edits) {
    for (const size_t pieceSize : {1, 100'000}) {
      const Reading reading = Read(Edited(edit), pieceSize);
      EXPECT_FALSE(reading.wellFormed || reading.complete) << edit.first;
    }
  }
}

TEST_F(SignedDataReading, AReaderWhoseHandlerRaisedNeverCompletes) {
  const ByteView message = attached;
  SignedDataReader reader({}, [](ByteView) { throw std::runtime_error("disk full"); });
  // The first 300 octets already reach the content, so the handler raises in this call. The rest
  // of the message is intact, yet feeding it must not revive the reader, because content was lost.
  EXPECT_THROW((void)reader.Feed(message.first(300)), std::runtime_error);
  EXPECT_FALSE(reader.Feed(message.subspan(300)));
  EXPECT_FALSE(reader.IsComplete());
}

}  // namespace
