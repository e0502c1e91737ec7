/*
 * Makes keys, certificates and CRLs with the `openssl` command. Root, Issue and IssueCa lead to
 * Create, which builds a request and passes it to Sign; Certify passes a foreign request to Sign
 * directly. Every `openssl ca` run gets its own configuration and database, so an issuer keeps no
 * record of what it has issued, and a CRL lists just what its options name.
 */
#include "tests/support/Pki.h"

#include <atomic>
#include <ctime>
#include <map>

#include "tests/support/Files.h"

namespace {

std::string TextFile(const std::string& text) {
  return ScratchFile(AsBytes(text));
}

std::string HexNumber(int number) {
  char digits[16];
  // snprintf gives the length: 255 becomes "000000FF". The padding keeps the number of digits
  // even, which openssl demands of numbers in its serial files.
  return {digits, static_cast<size_t>(snprintf(digits, sizeof digits, "%08X", number))};
}

std::string NewSerial() {
  // The first serial is "10000001". The counter is atomic, so threads never share one.
  static std::atomic<int> counter = 0x10000000;
  return HexNumber(++counter);
}

/// A configuration for one run of `openssl ca`, with `extensions` as its section "chosen".
std::string CaConfiguration(const std::string& settings, const std::string& extensions) {
  // `settings` lands in section [this] and must end with a newline, or "[anything]" would be glued
  // to its last line. That policy section is empty on purpose: -preserveDN keeps subject fields
  // that a policy doesn't name.
  return TextFile("[ca]\ndefault_ca=this\n[this]\nnew_certs_dir=.\nunique_subject=no\npolicy=anything\n" +
                  settings + "[anything]\n[chosen]\n" + extensions);
}

Bytes NewRequest(const std::string& keyFile, const std::string& subject) {
  // The fallback name contains a new serial, so subjects that a test leaves open differ from each
  // other.
  return OpenSsl({"req -new -outform DER -utf8 -multivalue-rdn -key", keyFile, "-subj",
                  subject.empty() ? "/CN=Subject " + NewSerial() : subject});
}

TestCert Sign(ByteView request, const CertOptions& options, const Command& signer) {
  // `keyFile` and `key` are left for the caller to fill in, since a request doesn't bring its
  // private key.
  TestCert cert{.certFile = ScratchPath(), .serial = options.serial.empty() ? NewSerial() : options.serial};
  const std::string settings =
      "database=" + DatabaseFile({}, {}) + "\nserial=" + TextFile(cert.serial) + "\n";
  // -notext leaves pure PEM in the file, which BundleFile can simply join.
  Command command{"ca -batch -notext -preserveDN -utf8 -multivalue-rdn -extensions chosen -config",
                  CaConfiguration(settings, options.extensions.value_or(kUserProfile)),
                  "-inform DER -in",
                  request,
                  "-out",
                  cert.certFile,
                  "-md",
                  options.digest,
                  "-startdate",
                  TimeText(options.notBefore),
                  "-enddate",
                  TimeText(options.notAfter)};
  // `signer` holds the issuer's certificate and key, or -selfsign with the key; Certify may add a
  // subject.
  command.insert(command.end(), signer.begin(), signer.end());
  OpenSsl(command);
  cert.der = OpenSsl({"x509 -outform DER -in", cert.certFile});
  return cert;
}

/// A certificate for a new key, self-signed when there is no issuer.
TestCert Create(const CertOptions& options, const TestCert* issuer) {
  // An explicit kind wins, then the issuer's, then GostA: under an RSA root a certificate gets an
  // RSA key unless told otherwise.
  const KeyKind key = options.key.value_or(issuer ? issuer->key : KeyKind::GostA);
  // A given file is used as it is, and `key` is then merely noted in the result, so the caller
  // must name the kind that fits.
  const std::string keyFile = options.keyFile.empty() ? NewKeyFile(key) : options.keyFile;
  TestCert cert = Sign(NewRequest(keyFile, options.subject), options,
                       issuer ? Command{"-cert", issuer->certFile, "-keyfile", issuer->keyFile}
                              : Command{"-selfsign -keyfile", keyFile});
  cert.keyFile = keyFile;
  cert.key = key;
  return cert;
}

CertOptions AsCa(CertOptions options) {
  // Extensions the caller has set win, even an empty string; the CA profile only fills in for none
  // at all.
  options.extensions = options.extensions.value_or(kCaProfile);
  return options;
}

}  // namespace

std::string TimeText(std::chrono::seconds fromNow, const char* format) {
  // A negative `fromNow` gives a time in the past, for expired certificates and the like.
  const time_t instant = time(nullptr) + fromNow.count();
  tm fields{};
  char text[20];
  // gmtime_r fills `fields` before strftime reads them, and makes the time UTC. A text that
  // doesn't fit in 20 bytes with its null gives length 0, thus an empty string.
  return {text, strftime(text, sizeof text, format, gmtime_r(&instant, &fields))};
}

TestCert TestCert::Root(CertOptions options) {
  return Create(AsCa(std::move(options)), nullptr);
}

TestCert TestCert::Issue(CertOptions options) const {
  return Create(options, this);
}

TestCert TestCert::IssueCa(CertOptions options) const {
  return Issue(AsCa(std::move(options)));
}

TestCert TestCert::Certify(ByteView request, CertOptions options) const {
  Command signer{"-cert", certFile, "-keyfile", keyFile};
  // Replaces the subject in the request; without it the request's own stays.
  if (!options.subject.empty()) signer.insert(signer.end(), {"-subj", options.subject});
  TestCert cert = Sign(request, options, signer);
  // The request's key isn't looked at: unless `options` name its kind, the issuer's is assumed.
  // `keyFile` stays empty, so the result can't issue anything itself.
  cert.key = options.key.value_or(key);
  return cert;
}

Bytes TestCert::Crl(const CrlOptions& options) const {
  // Only revoked rows matter for a CRL, so the list of good ones is left empty.
  const std::string settings = "database=" + DatabaseFile({}, options.revoked) +
                               "\ncrlnumber=" + TextFile(HexNumber(options.number)) + "\n";
  const Bytes pem = OpenSsl({"ca -gencrl -md", options.digest, "-crlexts chosen -config",
                             CaConfiguration(settings, options.extensions), "-cert", certFile, "-keyfile",
                             keyFile, "-crl_lastupdate", TimeText(options.thisUpdate), "-crl_nextupdate",
                             TimeText(options.nextUpdate)});
  return OpenSsl({"crl -outform DER -in", pem});
}

std::string NewKeyFile(KeyKind kind) {
  static const std::map<KeyKind, std::string> kCurves = {{KeyKind::GostA, "A"},
                                                         {KeyKind::GostB, "B"},
                                                         {KeyKind::GostC, "C"},
                                                         {KeyKind::GostXchA, "XA"},
                                                         {KeyKind::GostXchB, "XB"}};
  switch (kind) {
    case KeyKind::Rsa:
      // Three primes are found several times sooner than two, and look the same from outside.
      return ScratchFile(OpenSsl({"genpkey -algorithm RSA -pkeyopt rsa_keygen_primes:3"}));
    case KeyKind::Dsa:
      // DSA takes two runs: the inner one makes the parameters, the outer one a key from them.
      return ScratchFile(
          OpenSsl({"genpkey -paramfile",
                   OpenSsl({"genpkey -genparam -algorithm DSA -pkeyopt pbits:1024 -pkeyopt qbits:160"})}));
    default:
      // GostXchA, for instance, gives "paramset:XA"; at() raises for a kind without an entry.
      return ScratchFile(OpenSsl({"genpkey -algorithm gost2001 -pkeyopt", "paramset:" + kCurves.at(kind)}));
  }
}

std::string NewDsaKeyFile(const std::string& pbits, const std::string& qbits) {
  return ScratchFile(
      OpenSsl({"genpkey -paramfile", OpenSsl({"genpkey -genparam -algorithm DSA -pkeyopt", "pbits:" + pbits,
                                              "-pkeyopt", "qbits:" + qbits})}));
}

std::string BundleFile(const std::vector<TestCert>& certs) {
  std::string bundle;
  for (const TestCert& cert : certs) bundle += ReadText(cert.certFile);
  return TextFile(bundle);
}

// Writes the index that both `openssl ca` and `openssl ocsp` read. Two empty lists give an empty
// file, which serves as a new database.
std::string DatabaseFile(const std::vector<std::string>& good, const std::vector<Revocation>& revoked) {
  std::string rows;
  const auto addRow = [&](const std::string& status, const std::string& revocation,
                          const std::string& serial) {
    // Six fields split by tabs: status, expiry, revocation, serial, file name and subject. The
    // revocation field stays, though empty, in a "V" row, as openssl counts the fields.
    rows += status + "\t491231235959Z\t" + revocation + "\t" + serial + "\tunknown\t/CN=" + serial + "\n";
  };
  for (const std::string& serial : good) addRow("V", "", serial);
  for (const auto& [serial, reason, at] : revoked) {
    // The reason follows the time after a comma, as in "keyCompromise"; without one the time
    // stands alone.
    addRow("R", TimeText(at, "%y%m%d%H%M%SZ") + (reason.empty() ? "" : "," + reason), serial);
  }
  return TextFile(rows);
}
