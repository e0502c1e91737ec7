/*
 * Checks the conversions between ASN.1 values and their octets, in both directions where both
 * exist, and the copying and moving of generated structures. Results are compared with
 * hand-written DER, so a mistake shared by encoder and decoder still shows.
 */
#include <gtest/gtest.h>

#include "asn1/AsnObject.h"
#include "tests/support/Files.h"

namespace {

TEST(ObjectIdentifiers, TextAndOctetsCorrespond) {
  // The first two arcs share one number, 40 * first + second: 2.999 gives 1079, which is 8 * 128 +
  // 55, so 88 37. The last case is the largest arc that 64 bits hold.
  const std::pair<const char*, const char*> cases[] = {
      {"1.2.840.113549.1.1.11", "2A864886F70D01010B"},
      {"0.0", "00"},
      {"1.39.0.127.128", "4F 00 7F 8100"},
      {"2.999.3", "8837 03"},
      {"1.2.4294967296", "2A 9080808000"},
      {"1.2.18446744073709551615", "2A 81FFFFFFFFFFFFFFFF7F"},
  };
  for (const auto& [text, hex] : cases) {
    EXPECT_EQ(OidContent(text), FromHex(hex)) << text;
    EXPECT_EQ(OidText(FromHex(hex)), text);
  }
  EXPECT_EQ(OidContent(" \t1.2\r\n"), FromHex("2A"));
}

TEST(ObjectIdentifiers, MalformedOnesHaveNoCounterpart) {
  // Under 0 and 1 the second arc ends at 39. The last text fits 64 bits until 80 is added for the
  // leading 2.
  for (const char* text : {"", " ", "1", "1..2", "1.2.", ".1.2", "3.1", "1.40", "1.2 3", "1.-2", "1.2.x",
                           "1.2.18446744073709551616", "2.18446744073709551615"}) {
    EXPECT_TRUE(OidContent(text).empty()) << text;
  }
  // An arc may not begin with the padding octet 80 nor end on an octet with its top bit set. The
  // last arc is 2 * 2^63, one more than 64 bits hold.
  for (const char* hex : {"", "551D8013", "551D1381", "8055", "2A 82808080808080808000"}) {
    EXPECT_EQ(OidText(FromHex(hex)), "") << hex;
  }
  EXPECT_FALSE(IsOid(OBJECT_IDENTIFIER_t{}, ""));
}

TEST(NamedBits, BitsAddUpAndNoneIsReadBeyondTheEnd) {
  const auto bits = AsnObject<BIT_STRING_t>::Create();
  EXPECT_FALSE(HasBit(*bits, 0));
  SetBit(*bits, 8);
  SetBit(*bits, 1);
  // Bit 0 is the top bit of the first octet, so bit 1 is 40 and bit 8 is 80 in the second octet,
  // with 7 bits unused.
  EXPECT_EQ(TryEncode(*bits), FromHex("0303 07 4080"));
  for (size_t number = 0; number < 24; ++number) EXPECT_EQ(HasBit(*bits, number), number == 1 || number == 8);
  // Trailing zeros of named bits are dropped in DER, which here leaves just the count of unused
  // bits.
  SetNamedBits(*bits, Bytes{0, 0});
  EXPECT_EQ(TryEncode(*bits), FromHex("030100"));
}

TEST(Integers, ValuesAndOctetsCorrespond) {
  const auto integer = AsnObject<INTEGER_t>::Create(asn_DEF_INTEGER);
  EXPECT_EQ(IntegerValue(*integer), std::nullopt);
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00"}, {127, "7F"}, {128, "0080"}, {-128, "80"}, {-129, "FF7F"}, {INT64_MIN, "8000000000000000"}};
  for (const auto& [value, hex] : cases) {
    SetInteger(*integer, value);
    EXPECT_EQ(ToBytes(BytesOf(*integer)), FromHex(hex));
    EXPECT_EQ(IntegerValue(*integer), value);
  }
  // Surplus zeros go, but one stays because the top bit of 80 would make the number negative. 2^63
  // is one too large for int64_t, hence no value.
  SetMagnitude(*integer, FromHex("0000 8000000000000000"));
  EXPECT_EQ(ToBytes(BytesOf(*integer)), FromHex("00 8000000000000000"));
  EXPECT_EQ(ToBytes(MagnitudeOf(*integer)), FromHex("8000000000000000"));
  EXPECT_EQ(IntegerValue(*integer), std::nullopt);
}

TEST(AsnObjects, PartsAreCopiedAndMovedBetweenValues) {
  const auto names = AsnObject<GeneralNames>::Create();
  for (const char* hex : {"820161", "820162", "820163"})
    AppendItem(*names, TryDecode<GeneralName>(FromHex(hex)));
  const auto role = AsnObject<RoleSyntax>::Create();
  CopyInto(role->roleAuthority, *names);
  CopyInto(role->roleName, Items(*names)[2]);
  // Replaces the copy of the third name. The list loses its first item, while roleAuthority keeps
  // all three, being a copy.
  MoveInto(role->roleName, TakeItem(*names, 0));
  EXPECT_EQ(TryEncode(*names), FromHex("3006 820162 820163"));
  EXPECT_EQ(TryEncode(*role), FromHex("3010 A009 820161 820162 820163 A103 820161"));
  ResetMember(role->roleAuthority);
  EXPECT_TRUE(Items(role->roleAuthority).empty());
}

TEST(AsnObjects, AnIncompleteValueIsNeitherEncodedNorCopied) {
  const auto name = AsnObject<Name>::Create();
  EXPECT_TRUE(TryEncode(*name).empty());
  EXPECT_THROW(Clone(*name), std::invalid_argument);
  EXPECT_THROW(MoveInto(*name, AsnObject<Name>()), std::invalid_argument);
}

}  // namespace
