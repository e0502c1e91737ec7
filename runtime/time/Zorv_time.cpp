// Not through the ASN.1 runtime's time functions: they put the years 50 to 59 in the wrong century, and
// answer a bad text with what is also a time.
#include "runtime/time/Zorv_time.h"

#include <string>

#include "base/ForkBarrier.h"

namespace {

constexpr int kTmBaseYear = 1900;
constexpr int kUnixEpochYear = 1970;
constexpr int kLastWritableYear = 9999;
constexpr size_t kCenturyDigits = 2;
// Fits YYMMDDHHMMZ, a time without seconds.
constexpr size_t kShortestUtcTime = 11;
constexpr size_t kLongestUtcTime = 21;
constexpr time_t kUnreadableTime = -1;
// The span in which two digits of the year are enough: from the first second of 1950 up to, but
// not including, that of 2050.
constexpr FILETIME kStartOf1950 = FromUnixSeconds(-631'152'000);
constexpr FILETIME kStartOf2050 = FromUnixSeconds(2'524'608'000);

// Takes the fields of a time from the front of its text.
class TimeText {
 public:
  // Only borrows the text, which must outlive this object.
  explicit TimeText(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }
  bool AtDigit() const { return !AtEnd() && rest_.front() >= '0' && rest_.front() <= '9'; }

  bool Take(char wanted) {
    if (!rest_.starts_with(wanted)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Needs exactly `digits` digits. On failure those already read are gone from the text and
  // `number` holds their partial value, so a caller must give up rather than try another field.
  bool TakeNumber(int digits, int& number) {
    for (number = 0; digits > 0 && AtDigit(); --digits) {
      number = number * 10 + (rest_.front() - '0');
      rest_.remove_prefix(1);
    }
    return digits == 0;
  }

  /// False only for a field that is begun and not finished.
  bool TakeOptionalPair(int& number) { return !AtDigit() || TakeNumber(2, number); }

  /// Whether the fraction that it skipped is more than zero.
  bool SkipFraction() {
    // A separator with no digits after it is accepted and counts as no fraction.
    if (!Take('.') && !Take(',')) return false;
    bool more = false;
    // The removal sits in the loop header, so all digits are consumed even after a nonzero one is
    // found: ".050" gives true, ".000" false, and in both cases the zone comes next.
    for (; AtDigit(); rest_.remove_prefix(1)) more = more || rest_.front() != '0';
    return more;
  }

 private:
  std::string_view rest_;
};

std::optional<tm> TakeDate(TimeText& text, bool* fraction = nullptr) {
  // With -1, `mktime` works out for itself whether daylight saving time applies to a local time.
  tm date{.tm_isdst = -1};
  int year = 0;
  int month = 0;
  // The calls run from left to right and stop at the first failure, as the order of the fields
  // demands. The hour is required, minutes and seconds are not: "2024010112" is noon, while
  // "202401011" fails on its half hour.
  if (!text.TakeNumber(4, year) || !text.TakeNumber(2, month) || !text.TakeNumber(2, date.tm_mday) ||
      !text.TakeNumber(2, date.tm_hour) || !text.TakeOptionalPair(date.tm_min) ||
      !text.TakeOptionalPair(date.tm_sec)) {
    return std::nullopt;
  }
  const bool more = text.SkipFraction();
  if (fraction) *fraction = more;
  // Second 60 is let through for leap seconds; the conversion to Unix time carries it into the
  // next minute.
  if (month < 1 || month > 12 || date.tm_mday < 1 || date.tm_mday > 31 || date.tm_hour > 23 ||
      date.tm_sec > 60) {
    return std::nullopt;
  }
  date.tm_year = year - kTmBaseYear;
  date.tm_mon = month - 1;
  return date;
}

// The seconds by which the zone is ahead of UTC.
std::optional<int> TakeZone(TimeText& text) {
  if (text.Take('Z')) return 0;
  const bool behind = text.Take('-');
  int hours = 0;
  int minutes = 0;
  // A sign is required, and the minutes may be missing: "+05" is read, "+053" is not.
  if (!(behind || text.Take('+')) || !text.TakeNumber(2, hours) || !text.TakeOptionalPair(minutes)) {
    return std::nullopt;
  }
  // "-0530" gives -60 * 330 = -19800 seconds.
  return (behind ? -60 : 60) * (hours * 60 + minutes);
}

// Looks at the first four digits alone, so it also answers for text that is otherwise unreadable.
bool BeginsBeforeUnixEpoch(std::string_view generalized) {
  int year = 0;
  return TimeText(generalized).TakeNumber(4, year) && year < kUnixEpochYear;
}

std::optional<FILETIME> Read(std::string_view generalized) {
  TimeText text(generalized);
  std::optional<tm> date = TakeDate(text);
  if (!date) return std::nullopt;
  // Must be taken after the date is consumed and before the zone is: nothing left at this point
  // means local time.
  const bool isLocal = text.AtEnd();
  const std::optional<int> zone = isLocal ? 0 : TakeZone(text);
  // Anything after the zone makes the whole text unreadable.
  if (!zone || !text.AtEnd()) return std::nullopt;
  // Comes after the checks, so that malformed text of an early year still gives nothing instead of
  // 1970.
  if (BeginsBeforeUnixEpoch(generalized)) return FromUnixSeconds(0);
  const ForkBarrier barrier;
  // The zone is subtracted because it says how far local time is ahead: 12:00 at -0530 becomes
  // 17:30 UTC. `TmToUnixTime` sets up a `ForkBarrier` of its own while this one is held, so
  // barriers must be able to nest.
  return Zorv_time::UnixTimeToFileTime(isLocal ? Zorv_time::TmToUnixTime(*date) : timegm(&*date) - *zone);
}

// Never fails. Unreadable text gives the second before 1970, unless it begins with a year before
// 1970, which gives 1970 itself, as it does for readable text.
FILETIME ReadUnchecked(std::string_view generalized) {
  return Read(generalized)
      .value_or(FromUnixSeconds(BeginsBeforeUnixEpoch(generalized) ? 0 : kUnreadableTime));
}

// The text of a UTCTime with the century in front; empty when it has the wrong length.
std::string Widened(const UTCTime_t& time) {
  const std::string_view text = AsText(BytesOf(time));
  // Also protects `front()` below from empty text. The empty result then fails in `TakeDate`, so
  // the wrong length ends as an unreadable time.
  if (text.size() < kShortestUtcTime || text.size() > kLongestUtcTime) return {};
  // The first digit settles the century, since the limit falls on a whole decade: "49" becomes
  // 2049 and "50" becomes 1950.
  return std::string(text.front() >= '5' ? "19" : "20").append(text);
}

std::string GeneralizedTextOf(const Time& time) {
  // Any choice other than UTCTime is read as a GeneralizedTime.
  if (time.present == Time_PR_utcTime) return Widened(time.choice.utcTime);
  return std::string(AsText(BytesOf(time.choice.generalTime)));
}

// YYYYMMDDHHMMSSZ without its first `droppedDigits`.
AsnObject<OCTET_STRING_t> Write(FILETIME time, AsnType& type, size_t droppedDigits) {
  const tm date = Zorv_time::UnixTimeToTm(ToUnixSeconds(time));
  // A fifth digit of the year would not fit the format or the buffer.
  if (date.tm_year + kTmBaseYear > kLastWritableYear) return {};
  char text[sizeof "YYYYMMDDHHMMSSZ"];
  // The length leaves out the terminating zero, which therefore does not reach the ASN.1 value.
  const size_t length = std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &date);
  auto value = AsnObject<OCTET_STRING_t>::Create(type);
  // Dropping two digits turns "20240131120000Z" into "240131120000Z".
  SetBytes(*value, AsBytes({text, length}).subspan(droppedDigits));
  return value;
}

}  // namespace

std::optional<FILETIME> Zorv_time::CheckedTime(const Time& time) {
  return Read(GeneralizedTextOf(time));
}

std::optional<FILETIME> Zorv_time::CheckedGeneralizedTime(const GeneralizedTime_t& time) {
  return Read(AsText(BytesOf(time)));
}

bool Zorv_time::HasFraction(const GeneralizedTime_t& time) {
  TimeText text(AsText(BytesOf(time)));
  bool fraction = false;
  // The date must be readable too, but the zone and whatever follows are not looked at, so true
  // does not mean that `CheckedGeneralizedTime` has a result.
  return TakeDate(text, &fraction) && fraction;
}

FILETIME Zorv_time::FormateFileTime(const Time& time) {
  return ReadUnchecked(GeneralizedTextOf(time));
}

FILETIME Zorv_time::ConvertGeneralizedTimeToFileTime(const GeneralizedTime_t& time) {
  return ReadUnchecked(AsText(BytesOf(time)));
}

FILETIME Zorv_time::ConvertUTCTimeToFileTime(const UTCTime_t& time) {
  return ReadUnchecked(Widened(time));
}

AsnObject<GeneralizedTime_t> Zorv_time::ConvertUTCTimeToGeneralizedTime(const UTCTime_t& time) {
  // Unreadable text is not reported: it comes out as 19691231235959Z.
  return ConvertFileTimeToGeneralizedTime(ConvertUTCTimeToFileTime(time));
}

AsnObject<Time> Zorv_time::FormateTime_t(FILETIME time) {
  auto choice = AsnObject<Time>::Create();
  if (time >= kStartOf1950 && time < kStartOf2050) {
    choice->present = Time_PR_utcTime;
    // Cannot be empty, as the test above keeps the year far below 10000.
    MoveInto(choice->choice.utcTime, ConvertFileTimeToUTCTime(time));
  } else if (auto text = ConvertFileTimeToGeneralizedTime(time)) {
    // Set only once there is a text, so that the choice never names a member that was not filled.
    choice->present = Time_PR_generalTime;
    MoveInto(choice->choice.generalTime, std::move(text));
  }
  return choice;
}

AsnObject<GeneralizedTime_t> Zorv_time::ConvertFileTimeToGeneralizedTime(FILETIME time) {
  return Write(time, asn_DEF_GeneralizedTime, 0);
}

AsnObject<UTCTime_t> Zorv_time::ConvertFileTimeToUTCTime(FILETIME time) {
  return Write(time, asn_DEF_UTCTime, kCenturyDigits);
}

FILETIME Zorv_time::SystemTimeAsFileTime() {
  // The way through whole seconds and back drops the fraction.
  return FromUnixSeconds(ToUnixSeconds(CurrentFileTime()));
}

AsnObject<GeneralizedTime_t> Zorv_time::SystemTimeAsGeneralizedTime() {
  return ConvertFileTimeToGeneralizedTime(CurrentFileTime());
}

FILETIME Zorv_time::UnixTimeToFileTime(time_t seconds) {
  return FromUnixSeconds(seconds);
}

tm Zorv_time::UnixTimeToTm(time_t seconds) {
  tm date{};
  const ForkBarrier barrier;
  gmtime_r(&seconds, &date);
  return date;
}

time_t Zorv_time::TmToUnixTime(tm date) {
  const ForkBarrier barrier;
  // `mktime` normalizes the fields it is given, but `date` is a copy, so the caller's stays as it
  // was.
  return std::mktime(&date);
}
