#pragma once

#include <string_view>

/// Whether the process-wide list of SetTrustedCSP admits this provider. Without a list, all are admitted.
bool IsProviderTrusted(std::wstring_view provName);
