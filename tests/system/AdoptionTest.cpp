// What a newcomer tries first: the demo, the README's example and the installed tree.
#include "tests/support/Files.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"
#include "tests/support/Stores.h"

namespace {

using testing::HasSubstr;

// Raises with the whole result, so a failed tool stops the test and shows what it printed.
std::string MustRun(const Command& command, const ProcessOptions& options = {}) {
  const ProcessResult result = RunProcess(command, options);
  if (!result.ok()) throw std::runtime_error(testing::PrintToString(result));
  return result.output;
}

/// Installs the library below the working directory and writes the README's C example to verify.c.
std::filesystem::path InstallAndCopyExample() {
  // Absolute, because the prefix also ends up in the run path, PKG_CONFIG_PATH and
  // CMAKE_PREFIX_PATH, where a relative one would depend on the folder of whoever reads it.
  const auto prefix = std::filesystem::absolute("installed");
  MustRun({"cmake --install", std::string(BUILD_FOLDER), "--prefix", prefix});

  const std::string readme = ReadText(SourcePath("README.md"));
  const std::string fence = "```c\n";
  // Starts behind the opening fence. The search for the closing fence begins there too, or it
  // would find the opening one again.
  const size_t start = readme.find(fence) + fence.size();
  WriteText("verify.c", readme.substr(start, readme.find("```", start) - start));
  return prefix;
}

// The program is a process of its own, so it sees the root and the CRL only because they were put
// in stores that it shares with this test.
void ExpectExampleTellsForgeryFromSignature(const std::string& program) {
  const TestCert root = TestCert::Root();
  const TestCert signer = root.Issue();
  Trust(root);
  InstallCrl(root.Crl());
  Bytes message = OpenSsl({"cms -sign -binary -nodetach -outform DER -in", AsBytes("document"), "-signer",
                           signer.certFile, "-inkey", signer.keyFile});
  EXPECT_THAT(MustRun({program, message}), HasSubstr("signer 0: valid"));

  // Flips the lowest bit of the first content byte: "document" becomes "eocument". The length
  // stays the same, so the message still parses and only the signature can give the change away.
  message.at(AsText(message).find("document")) ^= 1;
  const ProcessResult refused = RunProcess({program, message});
  EXPECT_EQ(refused.status, 1) << refused;
  EXPECT_THAT(refused.output, HasSubstr("signer 0: NOT valid"));
}

TEST(Adoption, TheDemoRunsWithBothKindsOfKey) {
  for (const char* keys : {"gost", "rsa"}) {
    SCOPED_TRACE(keys);
    // A new HOME for each kind of key, so the second run finds nothing that the first one stored.
    const std::string home = ScratchPath();
    std::filesystem::create_directory(home);
    const std::string story = MustRun({std::string(DEMO), keys}, {.environment = {"HOME=" + home}});
    EXPECT_THAT(story, HasSubstr("\"Pay 100 to the bearer\": the signature is valid"));
    EXPECT_THAT(story, HasSubstr("\"Pay 900 to the bearer\": REFUSED"));
    EXPECT_THAT(story, HasSubstr("again: Pay 100 to the bearer"));
  }
}

TEST(Adoption, TheReadmeExampleBuildsWithPkgConfig) {
  const auto libraries = InstallAndCopyExample() / LIBRARY_FOLDER;
  const std::string flags =
      MustRun({"pkg-config --cflags --libs zorv"},
              {.environment = {"PKG_CONFIG_PATH=" + (libraries / "pkgconfig").string()}});
  // The run path lets the program find the library in the installed folder when it is started
  // without further settings.
  MustRun({"cc -std=c99 -pedantic -Wall -Wextra -Werror verify.c -o verify", HOST_FLAGS, flags.c_str(),
           "-Wl,-rpath," + libraries.string()});
  ExpectExampleTellsForgeryFromSignature("./verify");

  // A program is bound to the major version, and the installed file carries the whole one.
  EXPECT_THAT(MustRun({"readelf -d ./verify"}), HasSubstr("[libzorv.so." LIBRARY_MAJOR_VERSION "]"));
  // The status is taken without following links, so a link of this name would not pass for the
  // library file itself.
  const auto installed = libraries / ("libzorv.so." LIBRARY_VERSION);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(installed))) << installed;
}

TEST(Adoption, TheReadmeExampleBuildsWithTheCMakePackage) {
  const auto prefix = InstallAndCopyExample();
  // The project asks for version 1.0, so the installed package must also state a version that
  // satisfies this, besides exporting the target zorv::zorv.
  WriteText("CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.25)\nproject(host C)\nfind_package(zorv 1.0 REQUIRED)\n"
            "add_executable(verify verify.c)\ntarget_link_libraries(verify zorv::zorv)\n");
  MustRun(
      {"cmake -S . -B host -G Ninja -DCMAKE_C_FLAGS=" HOST_FLAGS, "-DCMAKE_PREFIX_PATH=" + prefix.string()});
  MustRun({"cmake --build host"});
  ExpectExampleTellsForgeryFromSignature("host/verify");
}

}  // namespace
