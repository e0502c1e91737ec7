// The network of a fuzzed process. Linking this replaces libcurl's transfers.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/Bytes.h"

/// Has the kernel refuse every new socket to this thread and to all that it starts, for good. So no address
/// in a hostile input leads to traffic or to a name look-up, whichever library is asked.
void ForbidSockets();

/// Answers the library's HTTP requests from memory while it lives; one at a time. Any other request fails.
class FakeWeb {
 public:
  /// From the body of a request to that of the answer. It runs inside a call of the library.
  using Service = std::function<Bytes(ByteView)>;
  using Services = std::map<std::string, Service>;

  /// By URL.
  explicit FakeWeb(Services services);
  FakeWeb(const FakeWeb&) = delete;
  ~FakeWeb();
};

/// The same answer to every request.
FakeWeb::Service Always(ByteView answer);
