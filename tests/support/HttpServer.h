#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Bytes.h"
#include "tests/support/Loopback.h"

struct HttpRequest {
  std::string method;
  /// The path; the whole URL when the client takes us for a proxy.
  std::string target;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  Bytes body;
};

struct HttpResponse {
  Bytes body;
  int status = 200;
  /// Further lines, as "Name: value".
  std::vector<std::string> headers;
};

/// Serves one request at a time on a free loopback port, until it is stopped or destroyed.
class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  HttpServer();
  ~HttpServer() { Stop(); }

  /// Sets or replaces what answers at `target`, and gives its URL. "*" answers for every target without
  /// a handler; otherwise those get 404. A handler runs on the server's thread.
  std::string Handle(const std::string& target, Handler handler);
  std::string Serve(const std::string& target, Bytes content);

  std::string Url(const std::string& target = "") const;
  std::vector<HttpRequest> Requests() const;

  /// From now on connections are refused.
  void Stop();

 private:
  void Answer(int connection);
  Handler Route(const HttpRequest& request);

  LoopbackListener listener_;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};
