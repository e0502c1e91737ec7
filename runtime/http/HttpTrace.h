#pragma once

#include <curl/curl.h>

#include <string_view>

/// Writes one of libcurl's debug records to the trace log, without the credentials in it.
void TraceCurlRecord(curl_infotype kind, std::string_view record);
