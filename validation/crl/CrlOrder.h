// How the CRLs of one issuer follow each other. Their numbers may have any length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "certdata/ParsedCrl.h"

/// By thisUpdate, and then by CRL number; a CRL without a number is the older.
bool IsNewerCrl(const ParsedCrl& a, const ParsedCrl& b);

/// Whether `series` holds a CRL that `crl` does not follow, other than `crl` itself. Installing `crl` in the
/// place of that series would then roll revocation back.
bool IsOlderThanAnyOf(const ParsedCrl& crl, const std::vector<CrlPtr>& series);

/// IsOlderThanAnyOf the CRLs of its series in the store, read afresh.
bool IsOlderThanItsSeries(const ParsedCrl& crl, const std::wstring& store);

/// Whether `later` is of the series of `crl` and IsNewerCrl. A series is what the stores replace: the CRLs of
/// one issuer, authority key, scope and kind (SameCrlSeries). Those that name no key form one too.
bool FollowsInSeries(const ParsedCrl& later, const ParsedCrl& crl);

/// RFC 5280 5.2.4: the delta's base number <= the complete CRL's number <= the delta's own number, as far as
/// these exist.
bool IsInSequence(const ParsedCrl& complete, const ParsedCrl& delta);

/// Whether `oid` names the CRL number or the delta indicator, and the CRL has an INTEGER there.
bool HasNumber(const ParsedCrl& crl, std::string_view oid);
