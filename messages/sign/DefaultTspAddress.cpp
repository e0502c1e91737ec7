/*
 * Reads the service address from the environment on each call and inserts the default path when no
 * slash follows the authority.
 */
#include "messages/sign/DefaultTspAddress.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

constexpr char kVariable[] = "ZORV_TSP_URL";
constexpr std::string_view kUsualPath = "/tsp/tsp.srf";
constexpr std::string_view kAfterScheme = "://";

/// RFC 3986 3.2: the authority ends at the first "/", "?" or "#".
size_t EndOfAuthority(std::string_view url) {
  const size_t scheme = url.find(kAfterScheme);
  const size_t authority = scheme == url.npos ? 0 : scheme + kAfterScheme.size();
  // Without a delimiter the search gives npos, which becomes the length.
  return std::min(url.find_first_of("/?#", authority), url.size());
}

}  // namespace

std::wstring DefaultTspAddress() {
  std::string url(TextOrEmpty<char>(std::getenv(kVariable)));
  Require(!url.empty(), Error::BadArgument);
  // So "host:80?a" becomes "host:80/tsp/tsp.srf?a", with the path before the query, while "host/"
  // stays as it is.
  const size_t path = EndOfAuthority(url);
  if (path == url.size() || url[path] != '/') url.insert(path, kUsualPath);
  return FromUtf8(url);
}
