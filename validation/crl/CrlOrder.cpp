/*
 * Orders CRLs by age and tells whether one may replace or complement another. IsNewerCrl is the
 * base: the series checks build on it, while IsInSequence compares only the numbers, to match a
 * delta with a complete CRL. An absent number and one that does not decode are treated alike.
 */
#include "validation/crl/CrlOrder.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "certdata/Common.h"
#include "certdata/ParsedCrl.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "crypto/stores/CrlSeries.h"

namespace {

/// The length and the octets of a magnitude, which compare as the numbers do.
using Number = std::pair<size_t, std::string>;

std::optional<Number> NumberIn(const ParsedCrl& crl, std::string_view oid) {
  const Extension* extension = crl.FindExtension(oid);
  if (!extension) return std::nullopt;
  const auto integer = TryDecode<INTEGER_t>(ExtensionValue(*extension), asn_DEF_INTEGER);
  if (!integer) return std::nullopt;
  const ByteView magnitude = MagnitudeOf(*integer);
  // The size comes first, so 256 with two octets beats 255 with one. For equal sizes std::string
  // compares its characters as unsigned, so 0x80 ranks above 0x7F.
  return Number(magnitude.size(), AsText(magnitude));
}

bool Ascends(const std::optional<Number>& low, const std::optional<Number>& high) {
  return !low || !high || *low <= *high;
}

}  // namespace

bool IsNewerCrl(const ParsedCrl& a, const ParsedCrl& b) {
  const auto age = [](const ParsedCrl& crl) {
    // A missing thisUpdate counts as a zero time. An empty optional sorts below any number, which
    // makes the unnumbered CRL the older one at equal times.
    return std::pair(ToTicks(crl.ThisUpdate().value_or(FILETIME{})), NumberIn(crl, oid::kCrlNumber));
  };
  return age(a) > age(b);
}

bool IsOlderThanAnyOf(const ParsedCrl& crl, const std::vector<CrlPtr>& series) {
  return std::ranges::any_of(series, [&](const CrlPtr& stored) {
    // Two different CRLs with the same time and number each count as older than the other, so
    // neither replaces the other. Identical bytes are exempt, so that a CRL does not stand in its
    // own way.
    return !SameBytes(stored->Der(), crl.Der()) && !IsNewerCrl(crl, *stored);
  });
}

bool IsOlderThanItsSeries(const ParsedCrl& crl, const std::wstring& store) {
  return IsOlderThanAnyOf(crl, Common::GetCRLSeriesFromStore(crl, store));
}

bool FollowsInSeries(const ParsedCrl& later, const ParsedCrl& crl) {
  return SameCrlSeries(later, crl, /*keyRequired=*/false) && IsNewerCrl(later, crl);
}

bool IsInSequence(const ParsedCrl& complete, const ParsedCrl& delta) {
  const auto number = NumberIn(complete, oid::kCrlNumber);
  // With a delta of base 5 and number 9, complete CRL 7 fits. Number 4 fails the first test, as
  // the delta's changes start later, and 10 fails the second, as the delta is behind.
  return Ascends(NumberIn(delta, oid::kDeltaCrlIndicator), number) &&
         Ascends(number, NumberIn(delta, oid::kCrlNumber));
}

bool HasNumber(const ParsedCrl& crl, std::string_view oid) {
  return (oid == oid::kCrlNumber || oid == oid::kDeltaCrlIndicator) && NumberIn(crl, oid);
}
