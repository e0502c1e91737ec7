/*
 * Checks the token back end's configuration file, pkcs11config.ini in the data directory, by
 * calling CStore and reading the result back through CIniFile or as text. Looking up the file's
 * path writes the defaults if there is no file, and creation adds a missing certificate path to a
 * file that exists. Setting the path creates nothing. The first, third and last tests need a data
 * directory that does not yet hold the file.
 */
#include <latch>
#include <thread>

#include "crypto/CStore.h"
#include "runtime/files/IniFile.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

fs::path ConfigFile() {
  return DataDirectory() / "pkcs11config.ini";
}

std::wstring DefaultRoot() {
  return Wide(DataDirectory().string());
}

TEST(ConfigFile, TheFirstLookupWritesTheDefaults) {
  const std::string file = CStore::getPkcs11CongigFilePath();
  ASSERT_EQ(file, ConfigFile());
  EXPECT_THAT(ReadText(file), testing::StartsWith(" [certificates]\n path=" + DataDirectory().string() +
                                                  "\n [hashOids]\n 1.2.804.2.1.1.1.1.3.1.1=2151809057\n"));
  EXPECT_EQ(CIniFile::GetSectionNames(file).size(), 28u);

  // The s suffix keeps zero bytes in the expected values. Without it the one for keyParam2048,
  // which begins with a zero, would be empty.
  const std::tuple<const char*, const char*, std::string> samples[] = {
      {"hashOids", "1.2.643.2.2.19", "4624"},
      {"edsOids", "1.2.840.113549.1.1.1", "1"},
      {"encryptOids", "1.2.840.113549.1.1.1", ""},
      {"hashMechanism", "4609", "1.2.643.2.2.9"},
      {"edsMechanism", "544", "1.2.840.113549.1.1.5"},
      {"hashEdsMechanism", "2151809073", "1.2.804.2.1.1.1.1.2.1"},
      {"algClassSignature", "1.2.643.2.2.19", "1.2.643.2.2.19"},
      {"AlgorithmInfoByMechanism", "0", "CKM_RSA_PKCS_KEY_PAIR_GEN"},
      {"CKM_GOSTR3410_KEY_PAIR_GEN", "592", "\x06\x07\x2A\x85\x03\x02\x02\x24\0"s},
      {"CKM_RSA_PKCS_KEY_PAIR_GEN", "keyParam2048", "\0\x08\0\0\0\0\0\0"s},
      {"CKM_BDH_KEY_PAIR_GEN", "mechanism", "2383413276"},
      {"GetOidByKeyType", "35", "1.2.112.0.2.0.34.101.45.2.1"},
  };
  for (const auto& [section, key, value] : samples) {
    EXPECT_EQ(CIniFile::GetValue(key, section, file), value) << section;
  }
}

TEST(ConfigFile, AMissingPathIsAddedAndTheUsersEntriesStay) {
  // A missing section and an empty path are treated alike: both end with the data directory as the
  // path.
  for (const char* certificates : {"", "[certificates]\npath=\n"}) {
    WriteText(ConfigFile(), "; mine\n[hashOids]\n1.2.3=42\n"s + certificates);
    EXPECT_TRUE(CStore::pkcs11CreateConfigFile());
    EXPECT_EQ(CStore::pkcs11GetCertificatePath(), DefaultRoot());
    EXPECT_EQ(ReadText(ConfigFile()),
              "; mine\n [hashOids]\n 1.2.3=42\n [certificates]\n path=" + DataDirectory().string() + "\n");
  }
}

TEST(ConfigFile, ThePathIsSetOnlyInAFileThatExistsAndOnlyToWhatReadsBack) {
  EXPECT_FALSE(CStore::pkcs11SetCertificatePath(L"/a"));
  EXPECT_FALSE(fs::exists(ConfigFile()));
  // Reading the path creates the file, which is why the setter that has just failed succeeds
  // below.
  EXPECT_EQ(CStore::pkcs11GetCertificatePath(), DefaultRoot());

  EXPECT_TRUE(CStore::pkcs11SetCertificatePath(L"/ключи/[a]=b"));
  // An empty path would count as missing, a line break would start a section, and a space at the
  // end would be lost.
  for (const wchar_t* path : {L"", L"/a\n[hashOids]", L"/a "})
    EXPECT_FALSE(CStore::pkcs11SetCertificatePath(path));
  EXPECT_EQ(CStore::pkcs11GetCertificatePath(), L"/ключи/[a]=b");
  EXPECT_EQ(TakeErrors(), Codes{});
}

TEST(ConfigFile, ThreadsThatFindNoFileAllReadAWholeOne) {
  constexpr int kThreads = 6;
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      // The latch lets the threads go together. It is declared before them, so they are joined
      // before it is destroyed.
      start.arrive_and_wait();
      EXPECT_EQ(CIniFile::GetValue("RSA", "KeyOidByAlgorithm", CStore::getPkcs11CongigFilePath()),
                "1.2.840.113549.1.1.1");
    });
  }
}

}  // namespace
