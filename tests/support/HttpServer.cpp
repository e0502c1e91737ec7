/*
 * Answers HTTP on a thread of its own, one request per connection: Receive reads it, Route records
 * it and picks the handler, and Send writes what the handler gives. The handlers and the recorded
 * requests are shared with the test's thread under `mutex_`.
 */
#include "tests/support/HttpServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <optional>
#include <sstream>

namespace {

void Send(int connection, std::string_view data) {
  // Without MSG_NOSIGNAL a client that has hung up would end the whole test process with SIGPIPE.
  send(connection, data.data(), data.size(), MSG_NOSIGNAL);
}

std::optional<std::string> ReceiveHead(int connection) {
  std::string head;
  // Reading single bytes stops exactly behind the blank line, so the body is still in the socket
  // for Receive.
  for (char next = 0; !head.ends_with("\r\n\r\n"); head += next) {
    if (recv(connection, &next, 1, 0) != 1) return std::nullopt;
  }
  return head;
}

HttpRequest ParseHead(const std::string& head) {
  HttpRequest request;
  std::istringstream lines(head);
  std::string name;
  std::string value;
  lines >> request.method >> request.target >> value;
  // Each value ends at '\r'; the '\n' left over is skipped by the next std::ws. At the closing
  // blank line nothing remains, so getline fails and ends the loop.
  while (std::getline(lines >> std::ws, name, ':') && std::getline(lines >> std::ws, value, '\r')) {
    for (char& letter : name) letter = static_cast<char>(std::tolower(letter));
    request.headers[name] = value;
  }
  return request;
}

std::optional<HttpRequest> Receive(int connection) {
  const auto head = ReceiveHead(connection);
  if (!head) return std::nullopt;
  HttpRequest request = ParseHead(*head);
  // A client that sent Expect may hold its body back until this arrives, so it must precede the
  // read below.
  if (request.headers.contains("expect")) Send(connection, "HTTP/1.1 100 Continue\r\n\r\n");
  if (const auto length = request.headers.find("content-length"); length != request.headers.end()) {
    request.body.resize(std::stoul(length->second));
    if (!request.body.empty()) recv(connection, request.body.data(), request.body.size(), MSG_WAITALL);
  }
  return request;
}

void Send(int connection, const HttpResponse& response) {
  std::ostringstream text;
  text << "HTTP/1.1 " << response.status << " Status\r\nConnection: close\r\n";
  for (const std::string& header : response.headers) text << header << "\r\n";
  text << "Content-Length: " << response.body.size() << "\r\n\r\n" << AsText(response.body);
  Send(connection, text.view());
}

}  // namespace

HttpServer::HttpServer() {
  // Started in the body, when all members exist, because the loop uses them at once. It ends when
  // Accept gives no connection.
  thread_ = std::thread([this] {
    while (const FileDescriptor connection = listener_.Accept()) Answer(connection.get());
  });
}

void HttpServer::Stop() {
  // Lets the destructor call this again after a test already has.
  if (!thread_.joinable()) return;
  // This must precede the join: it wakes a blocked Accept, without which the thread would never
  // end.
  listener_.Stop();
  thread_.join();
}

std::string HttpServer::Handle(const std::string& target, Handler handler) {
  const std::lock_guard lock(mutex_);
  handlers_[target] = std::move(handler);
  return Url(target);
}

std::string HttpServer::Serve(const std::string& target, Bytes content) {
  return Handle(target, [content = std::move(content)](const HttpRequest&) { return HttpResponse{content}; });
}

std::string HttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(listener_.Port()) + target;
}

std::vector<HttpRequest> HttpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

HttpServer::Handler HttpServer::Route(const HttpRequest& request) {
  const std::lock_guard lock(mutex_);
  // Recorded before the lookup, so Requests also shows those that end in 404.
  requests_.push_back(request);
  // A copy is returned, so the handler runs without the lock and may itself call Handle or
  // Requests.
  if (handlers_.contains(request.target)) return handlers_[request.target];
  if (handlers_.contains("*")) return handlers_["*"];
  return [](const HttpRequest&) { return HttpResponse{.status = 404}; };
}

void HttpServer::Answer(int connection) {
  // An exception that left the thread would terminate the process; caught here, it fails the test
  // and the server goes on.
  try {
    if (const auto request = Receive(connection)) Send(connection, Route(*request)(*request));
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the server failed: " << error.what();
  }
}
