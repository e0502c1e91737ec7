// How the CRLs of one issuer follow each other. Their numbers may have any length.
#pragma once

#include <string>
#include <string_view>

class ParsedCrl;

/// By thisUpdate, and then by CRL number; a CRL without a number is the older.
bool IsNewerCrl(const ParsedCrl& a, const ParsedCrl& b);

/// Whether the store holds a CRL of the series of `crl` that `crl` does not follow, other than `crl` itself.
/// Installing `crl` would then roll revocation back.
bool IsOlderThanItsSeries(const ParsedCrl& crl, const std::wstring& store);

/// RFC 5280 5.2.4: the delta's base number <= the complete CRL's number <= the delta's own number, as far as
/// these exist.
bool IsInSequence(const ParsedCrl& complete, const ParsedCrl& delta);

/// Whether `oid` names the CRL number or the delta indicator, and the CRL has an INTEGER there.
bool HasNumber(const ParsedCrl& crl, std::string_view oid);
