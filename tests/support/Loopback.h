#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <stdexcept>

#include "base/FileDescriptor.h"

/// Listens on a free loopback port. The kernel completes connections whether or not they are accepted.
class LoopbackListener {
 public:
  LoopbackListener() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(socket_.get(), generic, size) != 0 || listen(socket_.get(), SOMAXCONN) != 0 ||
        getsockname(socket_.get(), generic, &size) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
  }

  uint16_t Port() const { return port_; }

  /// Waits for a connection; gives none after Stop.
  FileDescriptor Accept() const {
    return FileDescriptor(accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  }

  /// From now on connections are refused.
  void Stop() const { shutdown(socket_.get(), SHUT_RDWR); }

 private:
  FileDescriptor socket_;
  uint16_t port_ = 0;
};
