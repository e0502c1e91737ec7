// A small PKI, made by OpenSSL while the test runs. Everything here raises when it fails.
#pragma once

#include <chrono>
#include <optional>

#include "tests/support/Peers.h"

using namespace std::chrono_literals;

enum class KeyKind { GostA, GostB, GostC, GostXchA, GostXchB, Rsa, Dsa };

/// Extension lines in OpenSSL's configuration syntax; append further lines, and then sections, to them.
/// OpenSSL adds both key identifiers unless a line says "none".
inline const std::string kCaProfile =
    "basicConstraints=critical,CA:true\nkeyUsage=critical,keyCertSign,cRLSign\n";
inline const std::string kUserProfile =
    "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment,keyAgreement\n";
inline const std::string kTsaProfile =
    "keyUsage=critical,digitalSignature,nonRepudiation\nextendedKeyUsage=critical,timeStamping\n";
inline const std::string kOcspProfile =
    "keyUsage=critical,digitalSignature\nextendedKeyUsage=OCSPSigning\nnoCheck=ignored\n";

struct CertOptions {
  /// As for -subj, in UTF-8. Empty: a common name that nothing else has, or the request's subject.
  std::string subject;
  /// Default: the issuer's kind; GostA for a root.
  std::optional<KeyKind> key;
  /// Default: kCaProfile for a root, otherwise kUserProfile.
  std::optional<std::string> extensions;
  /// Counted from now.
  std::chrono::seconds notBefore = -24h;
  std::chrono::seconds notAfter = 24h * 365;
  std::string digest = "default";
  /// An even number of upper-case hexadecimal digits. Empty: a number that nothing else has.
  std::string serial;
  /// A key to use in place of a new one.
  std::string keyFile;
};

struct Revocation {
  std::string serial;
  /// As in OpenSSL's database: "certificateHold", "removeFromCRL" and so on; may be empty.
  std::string reason = "keyCompromise";
  std::chrono::seconds at = -30min;
};

struct CrlOptions {
  std::vector<Revocation> revoked;
  int number = 1;
  std::chrono::seconds thisUpdate = -10min;
  std::chrono::seconds nextUpdate = 24h;
  /// Extension lines. A delta on base number 1 has "2.5.29.27=critical,DER:020101\n".
  std::string extensions = "authorityKeyIdentifier=keyid\n";
  std::string digest = "default";
};

/// A certificate, and its key when OpenSSL holds that.
struct TestCert {
  static TestCert Root(CertOptions options = {});
  TestCert Issue(CertOptions options = {}) const;
  TestCert IssueCa(CertOptions options = {}) const;
  /// Certifies a DER PKCS #10 request; the result has no key file.
  TestCert Certify(ByteView request, CertOptions options = {}) const;
  /// A DER CRL signed by this certificate's key.
  Bytes Crl(const CrlOptions& options = {}) const;

  Bytes der;
  std::string certFile;  // PEM
  std::string keyFile;   // PEM
  std::string serial;
  KeyKind key = KeyKind::GostA;
};

/// In UTC; by default as the text of a GeneralizedTime.
std::string TimeText(std::chrono::seconds fromNow, const char* format = "%Y%m%d%H%M%SZ");

/// A new PEM file with a private key.
std::string NewKeyFile(KeyKind kind);
/// A new PEM file with a DSA key of these sizes in bits, such as "2048" and "256".
std::string NewDsaKeyFile(const std::string& pbits, const std::string& qbits);

/// A new PEM file with all these certificates.
std::string BundleFile(const std::vector<TestCert>& certs);

/// A database for `openssl ca` and `openssl ocsp` that knows these serial numbers and no others.
std::string DatabaseFile(const std::vector<std::string>& good, const std::vector<Revocation>& revoked);
