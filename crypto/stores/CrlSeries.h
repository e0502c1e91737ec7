// Which stored CRL an installed one takes the place of.
#pragma once

#include "certdata/ParsedCrl.h"

/// Same issuer, authority key, scope and kind. Where `keyRequired`, a CRL that names no authority key is of
/// no series, so it replaces nothing and nothing replaces it (the directory store's rule).
bool SameCrlSeries(const ParsedCrl& a, const ParsedCrl& b, bool keyRequired);
