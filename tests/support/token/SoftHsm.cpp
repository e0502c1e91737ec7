/*
 * Creates a SoftHSM token by running softhsm2-util, reads its serial number from the tool's slot
 * list, and later opens the session by that number. The constructor sets SOFTHSM2_CONF before it
 * starts a tool, because the tools and the module all find the token folder through it.
 */
#include "tests/support/token/SoftHsm.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/Files.h"
#include "tests/support/Results.h"

namespace {

std::string Run(const Command& command) {
  const ProcessResult result = RunProcess(command);
  if (!result.ok()) throw std::runtime_error(result.output + result.errors);
  return result.output;
}

void UseOwnTokenFolder() {
  const auto folder = std::filesystem::absolute("softhsm");
  const auto file = std::filesystem::absolute("softhsm2.conf");
  // An existing folder is no error here, so a second token joins the first in the same folder.
  std::filesystem::create_directory(folder);
  WriteText(file, "directories.tokendir = " + folder.string() + "\nlog.level = ERROR\n");
  setenv("SOFTHSM2_CONF", file.c_str(), 1);
}

/// In the list of slots, a token's serial number comes before its label.
std::string SerialNumberOf(const std::string& label) {
  const std::string slots = Run({"softhsm2-util --show-slots"});
  const std::string caption = "Serial number:";
  // Searches backwards from the label, so with several tokens listed it takes the nearest serial
  // number before this label, not the first in the list.
  std::istringstream rest(slots.substr(slots.rfind(caption, slots.find(label)) + caption.size()));
  std::string serialNumber;
  rest >> serialNumber;
  return serialNumber;
}

}  // namespace

SoftHsm::SoftHsm(std::string name, const std::wstring& userPin) : label(std::move(name)), pin(userPin) {
  UseOwnTokenFolder();
  Run({"softhsm2-util --init-token --free --label", label, "--pin", Narrow(pin), "--so-pin",
       Narrow(officerPin)});
  serialNumber = SerialNumberOf(label);
}

void SoftHsm::Open(const wchar_t* module) const {
  MustSucceed(pkcs11OpenSessionOnToken(module, serialNumber.c_str()));
}

std::string SoftHsm::Tool(Command arguments) const {
  arguments.insert(arguments.begin(), {"pkcs11-tool --module", Narrow(kSoftHsmPath), "--token-label", label,
                                       "--login --pin", Narrow(pin)});
  return Run(arguments);
}
