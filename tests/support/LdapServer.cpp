/*
 * Runs slapd on a fresh configuration and database and fills it with `ldapadd`, bound as the
 * manager. The constructor tries several ports. A start counts as done once the suffix entry could
 * be added, and later entries are placed below that one.
 */
#include "tests/support/LdapServer.h"

#include <chrono>
#include <thread>

#include "tests/support/Files.h"
#include "tests/support/Loopback.h"

namespace {

constexpr int kStartAttempts = 3;
// With 25 ms between polls this waits at least ten seconds per start.
constexpr int kPollsPerStart = 400;
constexpr std::chrono::milliseconds kPollInterval(25);

const std::string kSuffixText = LdapServer::kSuffix;
const std::string kManager = "cn=manager," + kSuffixText;

/// Differs from that of any other test's server, which may have taken the port.
std::string Password() {
  return "secret" + std::to_string(getpid());
}

std::string ConfigurationFile() {
  const std::string database = ScratchPath();
  // slapd doesn't create its database directory, so it must exist beforehand.
  std::filesystem::create_directory(database);
  // Without access rules slapd lets anyone read, and only the rootdn may write.
  return ScratchFile(AsBytes(
      "include /etc/ldap/schema/core.schema\n"
      "modulepath /usr/lib/ldap\n"
      "moduleload back_mdb\n"
      "sockbuf_max_incoming_auth 67108864\n"
      "database mdb\n"
      "maxsize 134217728\n"
      "dbnosync\n"
      "suffix " +
      kSuffixText + "\nrootdn " + kManager + "\nrootpw " + Password() + "\ndirectory " + database + "\n"));
}

std::string Escaped(const std::string& text) {
  std::string escaped;
  // "cn=my crl,o=zorv" becomes "cn=my%20crl%2Co=zorv".
  for (const char c : text) escaped += c == ' ' ? "%20" : c == ',' ? "%2C" : std::string(1, c);
  return escaped;
}

}  // namespace

LdapServer::LdapServer() {
  const std::string configuration = ConfigurationFile();
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (Start(configuration)) return;
  }
  throw std::runtime_error("slapd does not start");
}

/// Fails when someone else takes the port before slapd does.
bool LdapServer::Start(const std::string& configuration) {
  // The temporary listener only finds a free port; it is gone after this statement, so slapd can
  // bind there.
  port_ = LoopbackListener().Port();
  // Given -d, even with 0, slapd stays in the foreground, so `server_` holds the server itself and
  // not a parent that exits.
  server_.emplace(Command{"/usr/sbin/slapd -d 0 -f", configuration, "-h", Url()});
  for (int poll = 0; poll < kPollsPerStart; ++poll) {
    // Fails while nothing listens yet, and also when a foreign server on this port refuses our
    // password.
    if (TryAdd("dn: " + kSuffixText + "\nobjectClass: organization\n").ok()) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

std::string LdapServer::PublishCrl(const std::string& name, ByteView crl, const std::string& attribute) {
  const std::string entry = "cn=" + name + "," + kSuffixText;
  Add("dn: " + entry + "\nobjectClass: cRLDistributionPoint\n" + attribute + ":< file://" + ScratchFile(crl) +
      "\n");
  return Url(Escaped(entry) + "?" + attribute);
}

void LdapServer::Add(const std::string& ldif) {
  const ProcessResult result = TryAdd(ldif);
  if (!result.ok()) throw std::runtime_error("ldapadd failed: " + result.errors);
}

ProcessResult LdapServer::TryAdd(const std::string& ldif) const {
  return RunProcess({"ldapadd -x -M -H", Url(), "-D", kManager, "-w", Password()}, {.input = ldif});
}

std::string LdapServer::Url(const std::string& rest) const {
  return "ldap://127.0.0.1:" + std::to_string(port_) + "/" + rest;
}
