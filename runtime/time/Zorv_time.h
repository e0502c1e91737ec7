#pragma once

#include <ctime>
#include <optional>

#include "asn1/AsnObject.h"
#include "runtime/time/FileTime.h"

/// Converts between FILETIME and the times of ASN.1. Records no errors.
///
/// Reading drops fractions of a second, takes a text without a zone for local time, and gives 1970-01-01 for
/// any year before it. Writing gives whole seconds in UTC.
class Zorv_time {
 public:
  Zorv_time() = delete;

  // ---- Reading for a decision: nothing when the text is no time ----

  static std::optional<FILETIME> CheckedTime(const Time& time);
  static std::optional<FILETIME> CheckedGeneralizedTime(const GeneralizedTime_t& time);
  /// Whether the text gives a fraction of a second that is more than zero, which reading drops: the instant
  /// then lies after the FILETIME read, within its second.
  static bool HasFraction(const GeneralizedTime_t& time);

  // ---- Reading for display: 1969-12-31 23:59:59 when the text is no time ----

  static FILETIME FormateFileTime(const Time& time);
  static FILETIME ConvertGeneralizedTimeToFileTime(const GeneralizedTime_t& time);
  static FILETIME ConvertUTCTimeToFileTime(const UTCTime_t& time);
  static AsnObject<GeneralizedTime_t> ConvertUTCTimeToGeneralizedTime(const UTCTime_t& time);

  // ---- Writing; MoveInto puts a result into a structure ----

  /// RFC 5280 4.1.2.5: UTCTime for the years 1950 to 2049, otherwise GeneralizedTime. From the year 10000 on
  /// it has no choice and does not encode.
  static AsnObject<Time> FormateTime_t(FILETIME time);
  /// Both are empty from the year 10000 on.
  static AsnObject<GeneralizedTime_t> ConvertFileTimeToGeneralizedTime(FILETIME time);
  static AsnObject<UTCTime_t> ConvertFileTimeToUTCTime(FILETIME time);

  // ---- The clock, in whole seconds ----

  static FILETIME SystemTimeAsFileTime();
  static AsnObject<GeneralizedTime_t> SystemTimeAsGeneralizedTime();

  // ---- Unix time ----

  static FILETIME UnixTimeToFileTime(time_t seconds);
  /// In UTC.
  static tm UnixTimeToTm(time_t seconds);
  /// Reads `date` as local time; -1 when it cannot be represented.
  static time_t TmToUnixTime(tm date);
};
