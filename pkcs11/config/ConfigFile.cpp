// Where pkcs11config.ini lies, how it comes to be, and its [certificates] section.
#include "base/AtomicFile.h"
#include "crypto/CStore.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/config/DefaultConfig.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/IniFile.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

using namespace pkcs11;

namespace {

std::string ConfigPath() {
  return ToUtf8(getPath()) + Common::fileNameDelimiter() + "pkcs11config.ini";
}

/// A line break would start another entry, and reading trims the end of the line.
bool ReadsBack(std::string_view value) {
  // The empty test comes first because back() needs a character. A path such as "/data/store " is
  // refused, since its last space would be lost.
  return !value.empty() && value.find('\n') == std::string_view::npos &&
         std::string_view(" \t\r").find(value.back()) == std::string_view::npos;
}

void AddSections(const std::vector<ConfigSection>& sections, CIniFile::Records& records) {
  for (const auto& [name, entries] : sections) {
    CIniFile::AddSection(name, records);
    for (const auto& [key, value] : entries) CIniFile::SetValue(key.text, value.text, name, records);
  }
}

CIniFile::Records DefaultRecords() {
  const std::string root = ToUtf8(getPath());
  CIniFile::Records records;
  // A directory that would not read back unchanged is left out, and the entry is then empty.
  AddSections({{section::certificates, {{key::path, ReadsBack(root) ? root : ""}}}}, records);
  AddSections(DefaultMechanismSections(), records);
  AddSections(DefaultKeySections(), records);
  return records;
}

/// These operations report a failure as a system error, without a code.
template <class Work>
bool GuardConfigStep(const char* name, Work&& work,
                     std::source_location where = std::source_location::current()) {
  if (GuardStep(name, Error::None, work)) return true;
  // The default argument is evaluated at the call, so the line reported is in the operation, not
  // here.
  ErrorRouting::SetSystemError(name, static_cast<int>(where.line()), 0);
  return false;
}

}  // namespace

std::string CStore::getPkcs11CongigFilePath() {
  std::string file = ConfigPath();
  // The outcome is not checked: the path is returned either way. A file that exists but cannot be
  // read also leads to this call, and is kept.
  if (access(file.c_str(), R_OK) != 0) pkcs11CreateConfigFile();
  return file;
}

bool CStore::pkcs11CreateConfigFile() {
  return GuardConfigStep(__func__, [] {
    const std::string text = CIniFile::Text(DefaultRecords());
    AtomicFile file(ConfigPath(), AtomicFile::kPrivate);
    // EEXIST means that a file is there already, perhaps made in the meantime; it is kept with its
    // entries, and that counts as success.
    return file.Write(AsBytes(text)) && (file.CommitIfAbsent() || errno == EEXIST);
  });
}

std::optional<std::wstring> CStore::pkcs11GetCertificatePath() {
  std::optional<std::wstring> root;
  GuardConfigStep(__func__, [&] {
    const std::string file = getPkcs11CongigFilePath();
    const auto read = [&] { return FromUtf8(CIniFile::GetValue(key::path, section::certificates, file)); };
    std::wstring path = read();
    // An empty entry is filled with the default directory and read again from the file, so the
    // answer is what later calls will find.
    if (path.empty() && pkcs11SetCertificatePath(getPath())) path = read();
    Require(!path.empty());
    root = std::move(path);
  });
  return root;
}

bool CStore::pkcs11SetCertificatePath(const std::wstring& path) {
  bool written = false;
  GuardConfigStep(__func__, [&] {
    const std::string value = ToUtf8(path);
    // Raises before the file is touched, and `written` stays false.
    Require(ReadsBack(value));
    written = CIniFile::SetValue(key::path, value, section::certificates, ConfigPath());
  });
  return written;
}
