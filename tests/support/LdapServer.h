#pragma once

#include <optional>

#include "tests/support/Process.h"

/// A real slapd on a free loopback port, with an empty directory below `kSuffix` that anyone may read.
/// Everything here raises when it fails.
class LdapServer {
 public:
  static constexpr char kSuffix[] = "o=zorv";

  LdapServer();

  /// Adds the entry cn=<name>, an ASCII name, with this CRL in `attribute`. Gives an address for the CRL that
  /// has neither blanks nor commas, so it can stand in an extension line.
  std::string PublishCrl(const std::string& name, ByteView crl,
                         const std::string& attribute = "certificateRevocationList;binary");

  void Add(const std::string& ldif);

  /// "ldap://127.0.0.1:<port>/" and `rest`.
  std::string Url(const std::string& rest = "") const;

 private:
  bool Start(const std::string& configuration);
  ProcessResult TryAdd(const std::string& ldif) const;

  uint16_t port_ = 0;
  std::optional<Process> server_;
};
