// Canonical composition of a base character and one combining mark (Unicode Standard Annex 15).
#pragma once

#include <string>

/// The character that stands for the pair; 0 when there is none.
wchar_t Compose(wchar_t base, wchar_t mark);

/// Appends the full decomposition of `character`: the character itself when it has none.
void AppendDecomposed(std::wstring& text, wchar_t character);
