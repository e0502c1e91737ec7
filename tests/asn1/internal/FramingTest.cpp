/*
 * Holds two BER framing readers to the same verdicts: MeasureElement, which sees all the bytes at
 * once, and StreamReader, which gets them one at a time. The cases cover length forms, end marks
 * and nesting depth. Further tests check how an element is split into children and how headers and
 * sets are written.
 */
#include <gtest/gtest.h>

#include "asn1/ber/StreamReader.h"
#include "tests/support/Files.h"

namespace {

using namespace ber;

// How the streaming reader finds a SEQUENCE of one constructed string, fed an octet at a time.
Status StreamedStatus(ByteView bytes) {
  StreamReader reader(Constructed(kSequence, {Streamed(kOctetString, {})}));
  for (const uint8_t& octet : bytes) {
    // The first refusal is final; the octets after it are not fed.
    if (!reader.Feed({&octet, 1})) return Status::Malformed;
  }
  return reader.IsComplete() ? Status::Complete : Status::Incomplete;
}

TEST(Framing, BothReadersJudgeLengthsAlike) {
  // Incomplete means that more octets could still make the input valid, Malformed that none could.
  // In "length over 32 bits" the inner header takes 7 octets and announces 2^32, which exactly
  // fills the outer 2^32 + 7, so only content is lacking.
  const struct {
    const char* name;
    const char* hex;
    Status status;
  } cases[] = {
      {"definite", "3003 040161", Status::Complete},
      {"padded length", "3089 000000000000000003 040161", Status::Complete},
      {"indefinite in definite", "3007 2480 040161 0000", Status::Complete},
      {"definite in indefinite", "3080 2405 2403 040161 0000", Status::Complete},
      {"length over 32 bits", "3085 0100000007 0485 0100000000 61", Status::Incomplete},
      {"half an end mark", "3080 040161 00", Status::Incomplete},
      {"length over 63 bits", "3088 8000000000000000", Status::Malformed},
      {"reserved length", "30FF", Status::Malformed},
      {"indefinite primitive", "3080 0480 0000 0000", Status::Malformed},
      {"child longer than its parent", "3003 04026162", Status::Malformed},
      {"header across the parent's end", "3001 0400", Status::Malformed},
      {"end mark beyond the parent", "3005 2480 040161 0000", Status::Malformed},
      {"end mark in a definite length", "3005 040161 0000", Status::Malformed},
      {"end mark with content", "3080 040161 000100", Status::Malformed},
      {"end mark in the long form", "3080 040161 008100", Status::Malformed},
      {"end mark alone", "0000", Status::Malformed},
      {"low tag in the high form", "3004 1F04 0161", Status::Malformed},
  };
  for (const auto& [name, hex, status] : cases) {
    EXPECT_EQ(MeasureElement(FromHex(hex)).status, status) << name;
    EXPECT_EQ(StreamedStatus(FromHex(hex)), status) << name;
  }
}

TEST(Framing, ANumberHasAnOctet) {
  // An empty INTEGER or ENUMERATED is refused at the top and also inside definite and indefinite
  // parents.
  for (const char* hex : {"0200", "0A00", "3004 020101 0200", "3080 A080 0200 0000 0000"})
    EXPECT_EQ(MeasureElement(FromHex(hex)).status, Status::Malformed) << hex;
  // Implicitly tagged, an empty value is the schema's business.
  for (const char* hex : {"020100", "3002 8000", "3003 0A0100"})
    EXPECT_EQ(MeasureElement(FromHex(hex)).status, Status::Complete) << hex;
}

TEST(Framing, BothReadersStopAtTheSameDepth) {
  Bytes nested = WriteIndefiniteHeader(kSequence);
  // The bytes hold exactly `depth` open headers at each check, because the next one is appended
  // after it. None is closed, so up to kMaxDepth the input is merely incomplete.
  for (size_t depth = 1; depth <= kMaxDepth + 1;
       ++depth, Append(nested, WriteIndefiniteHeader(kOctetString))) {
    const Status status = depth > kMaxDepth ? Status::Malformed : Status::Incomplete;
    ASSERT_EQ(MeasureElement(nested).status, status) << depth;
    ASSERT_EQ(StreamedStatus(nested), status) << depth;
  }
}

TEST(Framing, ChildrenAreTheExactBytes) {
  // The padded length 8101 must survive, an indefinite child keeps its end mark in `encoding` but
  // not in `content`, and the FF after the parent is ignored.
  const Bytes bytes = FromHex("3080 02810105 A080 9F2000 0000 0000 FF");
  const std::vector<Element> children = Children(bytes);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(ToBytes(children[0].encoding), FromHex("02810105"));
  EXPECT_EQ(children[1].tag, Context(0));
  EXPECT_EQ(ToBytes(children[1].encoding), FromHex("A080 9F2000 0000"));
  EXPECT_EQ(ToBytes(children[1].content), FromHex("9F2000"));
  // Empty, cut short, cut within the second child, and primitive: a fault in a later child also
  // withholds the earlier ones.
  for (const char* hex : {"", "3004 0500", "3004 0500 0401", "0402 0500"}) {
    EXPECT_TRUE(Children(FromHex(hex)).empty()) << hex;
  }
}

TEST(Framing, WhatIsWrittenIsDer) {
  // A length up to 127 fits in one octet; 128 needs the long form, 81 80.
  const std::pair<uint64_t, const char*> cases[] = {
      {127, "047F"}, {128, "048180"}, {255, "0481FF"}, {256, "04820100"}, {1ull << 32, "04850100000000"}};
  for (const auto& [length, hex] : cases) EXPECT_EQ(WriteHeader(kOctetString, length), FromHex(hex));
  const Bytes set = WriteSetOf(kSet, {FromHex("0401FF"), kNullElement, FromHex("040101")});
  // The elements come out in ascending order of their encodings, 040101, 0401FF, 0500, which makes
  // 3 + 3 + 2 = 8 octets. Retagging changes the tag alone.
  EXPECT_EQ(Retagged(Context(1), set), FromHex("A108 040101 0401FF 0500"));
}

}  // namespace
