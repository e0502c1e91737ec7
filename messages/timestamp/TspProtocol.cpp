/*
 * Converts the accuracy of a time stamp between its three optional parts and a single count of
 * microseconds.
 */
#include "messages/timestamp/TspProtocol.h"

namespace {

constexpr uint64_t kMicrosPerMilli = 1000;
constexpr uint64_t kMicrosPerSecond = 1000 * kMicrosPerMilli;

uint64_t ValueOrZero(const long* part) {
  return part ? static_cast<uint64_t>(*part) : 0;
}

void SetUnlessZero(long*& part, uint64_t value) {
  if (value != 0) Ensure(part) = static_cast<long>(value);
}

}  // namespace

uint64_t AccuracyInMicroseconds(const Accuracy* accuracy) {
  if (!accuracy) return 0;
  return ValueOrZero(accuracy->seconds) * kMicrosPerSecond + ValueOrZero(accuracy->millis) * kMicrosPerMilli +
         ValueOrZero(accuracy->micros);
}

AsnObject<Accuracy> MakeAccuracy(uint64_t microseconds) {
  auto accuracy = AsnObject<Accuracy>::Create();
  // For 1500020 the parts are 1 second, 500 millis and 20 micros; for 2000000 only seconds is set,
  // since millis and micros may not be 0 in RFC 3161.
  SetUnlessZero(accuracy->seconds, microseconds / kMicrosPerSecond);
  SetUnlessZero(accuracy->millis, microseconds % kMicrosPerSecond / kMicrosPerMilli);
  SetUnlessZero(accuracy->micros, microseconds % kMicrosPerMilli);
  return accuracy;
}
