// Fetching a CRL. Null when nothing arrives or it is neither DER nor Base64; the CRL has not been checked.
#pragma once

#include <string>

#include "certdata/Common.h"

CrlPtr GetRemoteCrlByHttp(const std::wstring& url);

/// Through the provider for an ldap:// address, by HTTP for any other.
CrlPtr GetRemoteCrlByAddress(const std::wstring& url);
