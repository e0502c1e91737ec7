/*
 * Checks the conversion between ASN.1 times and FILETIME in both directions. The reading cases
 * wrap a text as DER, decode it to a Time and give that to two readers: FormateFileTime, which
 * yields a number even for text it cannot read, and CheckedTime, which yields nothing for it. The
 * writing cases go the other way and compare whole DER encodings. Seconds since 1970 are the
 * common measure.
 */
#include <gtest/gtest.h>

#include "runtime/time/Zorv_time.h"
#include "tests/support/DerEditor.h"

namespace {

constexpr uint8_t kUtc = 0x17;
constexpr uint8_t kGeneralized = 0x18;
constexpr int64_t kNoonOf2020 = 1'577'880'000;

struct TimeCase {
  uint8_t tag;
  std::string text;
  // One second before 1970 is what FormateFileTime answers for unreadable text, so rows that
  // expect this answer leave the field out.
  int64_t seconds = -1;

  Bytes Der() const { return DerNode::Primitive(tag, AsBytes(text)).Encode(); }
};

TEST(AsnTimes, EveryFormOfTextIsRead) {
  // POSIX reverses the sign: this zone is three hours ahead of UTC, so "2020010115", which names
  // no zone, is 15:00 local time and noon in UTC.
  setenv("TZ", "EAST-3", 1);
  // Both readers raise dates before 1970 to 0. Two-digit years split at 50: 491231 falls in 2049,
  // while 500101 is 1950 and so gives 0. Second 60 rolls over into the next minute.
  const TimeCase cases[] = {
      {kGeneralized, "20200101120000Z", kNoonOf2020},
      {kGeneralized, "20200101120000.5Z", kNoonOf2020},
      {kGeneralized, "20200101120000,999999999999999999999Z", kNoonOf2020},
      {kGeneralized, "20200101153000+0330", kNoonOf2020},
      {kGeneralized, "202001010700-05", kNoonOf2020},
      {kGeneralized, "2020010115", kNoonOf2020},
      {kGeneralized, "20200101115960Z", kNoonOf2020},
      {kGeneralized, "99991231235959Z", 253'402'300'799},
      {kGeneralized, "19000101000000Z", 0},
      {kUtc, "2001011200Z", kNoonOf2020},
      {kUtc, "700101000001Z", 1},
      {kUtc, "491231235959Z", 2'524'607'999},
      {kUtc, "500101000000Z", 0},
      {kUtc, "591231235959Z", 0},
  };
  for (const TimeCase& time : cases) {
    const auto value = TryDecode<Time>(time.Der());
    EXPECT_EQ(ToUnixSeconds(Zorv_time::FormateFileTime(*value)), time.seconds) << time.text;
    EXPECT_TRUE(Zorv_time::CheckedTime(*value) == FromUnixSeconds(time.seconds)) << time.text;
  }
}

TEST(AsnTimes, OnlyTheCheckedFormTellsOfABadText) {
  // Second 61 is refused although 60 is read, and a UTCTime needs its zone although a
  // GeneralizedTime does not. Month 13 of 1969 gives 0, the same number as a valid early date.
  const TimeCase cases[] = {
      {kGeneralized, ""},
      {kGeneralized, "2020"},
      {kGeneralized, "20201301120000Z"},
      {kGeneralized, "20200100120000Z"},
      {kGeneralized, "20200132120000Z"},
      {kGeneralized, "20200101240000Z"},
      {kGeneralized, "20200101120061Z"},
      {kGeneralized, "2020010112000Z"},
      {kGeneralized, "2020O101120000Z"},
      {kGeneralized, "20200101120000+3"},
      {kGeneralized, "20200101120000Zx"},
      {kGeneralized, "19691301000000Z", 0},
      {kUtc, "2001011200"},
      {kUtc, "200101120000.12345678Z"},
  };
  for (const TimeCase& time : cases) {
    const auto value = TryDecode<Time>(time.Der());
    EXPECT_EQ(ToUnixSeconds(Zorv_time::FormateFileTime(*value)), time.seconds) << time.text;
    EXPECT_FALSE(Zorv_time::CheckedTime(*value)) << time.text;
  }
  // The tick count of 1970 less 10,000,000, which is again second -1.
  EXPECT_EQ(ToTicks(Zorv_time::FormateFileTime(Time{})), 116'444'735'990'000'000u);
  EXPECT_FALSE(Zorv_time::CheckedTime(Time{}));
}

TEST(AsnTimes, UtcTimeIsWrittenOnlyWhereItsCenturyIsUnambiguous) {
  const TimeCase cases[] = {
      {kGeneralized, "16010101000000Z", -11'644'473'600},
      {kGeneralized, "19491231235959Z", -631'152'001},
      {kUtc, "500101000000Z", -631'152'000},
      {kUtc, "700101000000Z", 0},
      {kUtc, "491231235959Z", 2'524'607'999},
      {kGeneralized, "20500101000000Z", 2'524'608'000},
      {kGeneralized, "99991231235959Z", 253'402'300'799},
  };
  for (const TimeCase& time : cases) {
    // The last tick of the second: the fraction has to be cut off, since rounding would write the
    // next second.
    const FILETIME endOfSecond = FromTicks(ToTicks(FromUnixSeconds(time.seconds)) + kTicksPerSecond - 1);
    EXPECT_EQ(TryEncode(*Zorv_time::FormateTime_t(endOfSecond)), time.Der()) << time.text;
  }
  // One second past the last year that four digits can hold.
  const FILETIME year10000 = FromUnixSeconds(253'402'300'800);
  EXPECT_FALSE(Zorv_time::ConvertFileTimeToUTCTime(year10000));
  EXPECT_EQ(Zorv_time::FormateTime_t(year10000)->present, Time_PR_NOTHING);
}

TEST(AsnTimes, AUtcTimeIsWidenedInUtc) {
  // 23:30 at one hour behind UTC is 00:30 of the next day, which here also carries the year from
  // 1999 to 2000; the absent seconds become 00.
  const auto utc = TryDecode<UTCTime_t>(TimeCase{kUtc, "9912312330-0100"}.Der(), asn_DEF_UTCTime);
  EXPECT_EQ(AsText(BytesOf(*Zorv_time::ConvertUTCTimeToGeneralizedTime(*utc))), "20000101003000Z");
}

TEST(AsnTimes, TheClockIsReadInWholeSeconds) {
  const FILETIME before = Zorv_time::SystemTimeAsFileTime();
  const auto now = Zorv_time::CheckedGeneralizedTime(*Zorv_time::SystemTimeAsGeneralizedTime());
  EXPECT_EQ(ToTicks(before) % kTicksPerSecond, 0u);
  // An empty optional compares less than any value, so the first half also fails if the time could
  // not be read back.
  EXPECT_TRUE(now >= before && now <= CurrentFileTime());
}

}  // namespace
