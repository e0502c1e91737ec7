// The built-in providers, as an application names them.
#pragma once

inline constexpr wchar_t kGostProvider[] = L"Zorv GOST Provider";
inline constexpr wchar_t kRsaProvider[] = L"Zorv RSA Provider";
inline constexpr wchar_t kDsaProvider[] = L"Zorv DSA Provider";
