/*
 * Tests key containers both as users of the provider API see them and as they lie on disk. A
 * typical test makes a key through one handle, reopens the container by name through another, and
 * compares the exported public keys or tries to sign, so that what counts is what was stored and
 * not what a handle remembers. The tests start from an empty container folder, which the exact
 * lists of names depend on. Child processes stand in for other programs, and take the resource
 * limits and signals that would upset the test process.
 */
#include <sys/resource.h>

#include <thread>

#include "base/AtomicFile.h"
#include "platform/csp/keys/GostProviderKey.h"
#include "platform/csp/providers/ProviderContext.h"
#include "tests/csp/internal/ProviderHelpers.h"
#include "tests/support/Stores.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Enumerates in two steps: it asks for the size of the longest name, then fetches names into one
// buffer until a call fails. `afterSizeQuery` runs between the two, so a test can change the
// containers once the buffer size is fixed.
std::vector<std::string> ContainerNames(
    const TestProvider& kind, const std::function<void()>& afterSizeQuery = [] {}) {
  const HCRYPTPROV_ptr provider = Verifier(kind);
  uint32_t longest = 0;
  EXPECT_TRUE(CryptGetProvParam(provider.get(), PP_ENUMCONTAINERS, nullptr, &longest, CRYPT_FIRST));
  afterSizeQuery();
  std::vector<std::string> names;
  std::vector<char> name(longest);
  // The call writes the length of the name back into `size`, so the full buffer size is restored
  // before each further call. CRYPT_FIRST starts the listing and 0 continues it.
  for (uint32_t flags = CRYPT_FIRST, size = longest;
       CryptGetProvParam(provider.get(), PP_ENUMCONTAINERS, name.data(), &size, flags);
       flags = 0, size = longest) {
    names.emplace_back(name.data());
  }
  return names;
}

HCRYPTKEY_ptr UserKey(const HCRYPTPROV_ptr& provider) {
  HCRYPTKEY_ptr key;
  CryptGetUserKey(provider.get(), AT_SIGNATURE, key.put());
  return key;
}

bool SetCertificate(const HCRYPTPROV_ptr& provider, ByteView certificate) {
  return CryptSetKeyParam(UserKey(provider).get(), KP_CERTIFICATE, certificate);
}

std::optional<Bytes> CertificateOf(const HCRYPTPROV_ptr& provider) {
  const HCRYPTKEY_ptr key = UserKey(provider);
  return QueryBytes(
      [&](uint8_t* data, uint32_t* size) { return CryptGetKeyParam(key.get(), KP_CERTIFICATE, data, size); });
}

TEST(Containers, OnlyThePinUnlocksAKeyThatAnotherProcessMade) {
  // Made in a child process, so nothing in this process's memory knows the PIN.
  ASSERT_TRUE(Child([] { return static_cast<bool>(NewKey(kRsa, L"ключ", "пароль")); }).Succeeds());

  const HCRYPTPROV_ptr provider = Acquire(kRsa, L"ключ");
  EXPECT_FALSE(ExportKey(provider).empty());
  EXPECT_EQ(CertificateOf(provider), std::nullopt);
  EXPECT_TRUE(SetCertificate(provider, kMessage));
  for (const char* wrong : {"", "секрет"}) {
    EXPECT_FALSE(SetPin(provider, wrong));
    EXPECT_FALSE(CanSign(kRsa, provider));
  }
  EXPECT_TRUE(SetPin(provider, "пароль"));
  EXPECT_TRUE(CanSign(kRsa, provider));

  // An unlocked handle still tells a wrong PIN, and stays unlocked; other handles stay locked.
  for (const char* wrong : {"", "секрет", "парол"}) EXPECT_FALSE(SetPin(provider, wrong));
  EXPECT_TRUE(SetPin(provider, "пароль"));
  EXPECT_TRUE(CanSign(kRsa, provider));
  EXPECT_FALSE(CanSign(kRsa, Acquire(kRsa, L"ключ")));
  EXPECT_EQ(CertificateOf(Acquire(kRsa, L"ключ")), kMessage);
}

TEST(Containers, FilesArePrivateAndAPinEncryptsTheKey) {
  // With no umask to clear bits, the privacy checked below has to come from the modes that the
  // files are given.
  umask(0);
  for (const std::string pin : {"", "a long PIN"}) {
    const HCRYPTPROV_ptr provider = NewKey(kGost, L"key", pin);
    const auto key =
        std::dynamic_pointer_cast<const csp::GostContainerKey>(provider->UnlockedKey(AT_SIGNATURE));
    const std::string file = ReadText(UserFiles(".key1").at(0));
    // Both directions are checked: without a PIN the raw private key is found in the file, with
    // one it is not.
    EXPECT_EQ(file.find(AsText(key->Key().Scalar())) != std::string::npos, pin.empty());
    EXPECT_EQ(file.find("a long PIN"), std::string::npos);
    EXPECT_EQ(SetPin(Acquire(kGost, L"key"), "any"), pin.empty());
    for (const fs::path& path : UserFiles()) {
      EXPECT_EQ(fs::status(path).permissions() & ~fs::perms::owner_all, fs::perms::none) << path;
    }
    ASSERT_TRUE(DeleteKey(kGost, L"key"));
  }
}

TEST(Containers, HostileNamesStayApartAndInsideTheFolder) {
  // Names that would leave the folder, clash or not fit if used as file names: "a/b" and "a_b"
  // clash if slashes are replaced, "a_b" and "A_B" if case is ignored, and 5000 characters exceed
  // the usual limit of 255 bytes.
  std::vector<std::string> names = {
      ".",    "..",   "../../../../escape", "/etc/passwd",         "a/b", "a_b", "A_B", ".lock", "a\nb",
      "ключ", "клад", "\U0001F511",         std::string(5000, 'x')};
  std::set<Bytes> keys;
  for (const std::string& name : names) ASSERT_TRUE(NewKey(kGost, Wide(name))) << name;
  for (const std::string& name : names) keys.insert(ExportKey(Acquire(kGost, Wide(name))));
  EXPECT_EQ(keys.size(), names.size());
  EXPECT_EQ(fs::path(".local/share/zorv/containers/75"), UserFiles(".key1").at(0).parent_path());
  EXPECT_EQ(UserFiles(".key1").size(), names.size());

  std::ranges::sort(names);
  // A name of 6000 characters appears once the buffer is sized for 5000. The listing must neither
  // stop there nor include it, and has to give the others sorted by bytes.
  EXPECT_EQ(ContainerNames(kGost, [] { NewKey(kGost, std::wstring(6000, L'a')); }), names);
  EXPECT_THAT(ContainerNames(kRsa), ElementsAre());
  EXPECT_FALSE(Acquire(kGost, L"", CRYPT_NEWKEYSET));
  // 0xD800 is a lone surrogate, which has no valid encoding. It must not simply be dropped,
  // because "a_b" exists.
  EXPECT_FALSE(Acquire(kGost, L"a_b\xD800"));
}

TEST(Containers, NothingReplacesAKey) {
  const HCRYPTPROV_ptr first = Acquire(kGost, L"key", CRYPT_NEWKEYSET);
  const HCRYPTPROV_ptr second = Acquire(kGost, L"key");
  EXPECT_FALSE(Generate(first, 3));
  EXPECT_FALSE(Generate(first, AT_SIGNATURE, 1024));
  ASSERT_TRUE(Generate(first));
  EXPECT_FALSE(Generate(first, AT_KEYEXCHANGE));
  EXPECT_FALSE(Generate(second));
  EXPECT_FALSE(Acquire(kGost, L"key", CRYPT_NEWKEYSET));
  EXPECT_EQ(ExportKey(Acquire(kGost, L"key")), ExportKey(first));

  // A stale handle neither brings a deleted key back nor touches its successor.
  ASSERT_TRUE(DeleteKey(kGost, L"key"));
  EXPECT_FALSE(DeleteKey(kGost, L"key"));
  EXPECT_FALSE(SetCertificate(first, kMessage));
  EXPECT_FALSE(Acquire(kGost, L"key"));
  ASSERT_TRUE(NewKey(kGost, L"key"));
  EXPECT_FALSE(SetCertificate(first, kMessage));
  EXPECT_FALSE(Generate(Acquire(kRsa, L"weak", CRYPT_NEWKEYSET), AT_SIGNATURE, 512));
}

TEST(Containers, ANewContainerIsWrittenOnlyWithItsKey) {
  // Given up, or killed, before its key was made: nothing is left under the name.
  EXPECT_TRUE(Acquire(kGost, L"key", CRYPT_NEWKEYSET));
  EXPECT_THAT(ContainerNames(kGost), ElementsAre());
  EXPECT_FALSE(Acquire(kGost, L"key"));

  // One without a key, as an interrupted creation used to leave, gives way to a new key.
  const auto file = csp::ContainerFile::Named(kGost.type, "keyless");
  ASSERT_TRUE(file && file->Update([](csp::ContainerContent&) { return true; }, true));
  EXPECT_THAT(ContainerNames(kGost), ElementsAre("keyless"));
  const HCRYPTPROV_ptr created = Acquire(kGost, L"keyless", CRYPT_NEWKEYSET);
  ASSERT_TRUE(Generate(created));
  EXPECT_EQ(ExportKey(Acquire(kGost, L"keyless")), ExportKey(created));
  EXPECT_THAT(ContainerNames(kGost), ElementsAre("keyless"));
}

TEST(Containers, ADamagedFileIsNeitherUsedNorOverwritten) {
  ASSERT_TRUE(NewKey(kGost, L"key"));
  const fs::path path = UserFiles(".key1").at(0);
  const Bytes intact = ReadFile(path);
  // Byte i is damaged first, then the file is cut to its first i bytes, from empty up to one byte
  // short. Neither form may open.
  for (size_t i = 0; i < intact.size(); ++i) {
    Bytes damaged = intact;
    damaged[i] ^= 0x80;
    WriteFile(path, damaged);
    EXPECT_FALSE(Acquire(kGost, L"key")) << i;
    WriteFile(path, ByteView(intact).first(i));
    EXPECT_FALSE(Acquire(kGost, L"key")) << i;
  }
  // The file is still one byte short here. It must keep its name taken and stay out of the
  // listing.
  EXPECT_FALSE(Acquire(kGost, L"key", CRYPT_NEWKEYSET));
  EXPECT_THAT(ContainerNames(kGost), ElementsAre());
}

// A sparse file of 3 GiB in place of a container must not make the process take as much memory.
TEST(Containers, AFileTooLargeToLoadIsPassedOver) {
  ASSERT_TRUE(NewKey(kGost, L"key"));
  const fs::path kept = UserFiles(".key1").at(0);
  ASSERT_TRUE(NewKey(kGost, L"huge"));
  std::vector<fs::path> files = UserFiles(".key1");
  std::erase(files, kept);
  ASSERT_EQ(files.size(), 1u);
  fs::resize_file(files[0], 3ULL << 30);

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_THAT(ContainerNames(kGost), ElementsAre("key"));
  EXPECT_FALSE(Acquire(kGost, L"huge"));
  EXPECT_TRUE(CanSign(kGost, Acquire(kGost, L"key")));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a peak in KiB on Linux, so memory that was taken and freed again still counts.
  // The bound of 256 * 1024 KiB is 256 MiB, against a file of 3 GiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "KiB";
  EXPECT_THAT(ReadText(DataDirectory() / "zorvLog.log"),
              testing::HasSubstr(" passed over, since it is too large to be read whole: " +
                                 fs::absolute(files[0]).string()));
}

TEST(Containers, AWriteThatFailsOrIsKilledMidwayLosesNothing) {
  ASSERT_TRUE(SetCertificate(NewKey(kGost, L"key"), kMessage));
  // Past the size limit a write either fails or raises a signal that kills.
  const auto writeTooMuch = [](sighandler_t onLimit) {
    const rlimit noCore{};
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, onLimit);
    return !SetCertificate(Acquire(kGost, L"key"), SampleBytes(10000));
  };
  const auto countLeftovers = [] {
    return std::ranges::count_if(UserFiles(), [](const fs::path& path) {
      return path.filename().native().starts_with(AtomicFile::kTemporaryPrefix);
    });
  };
  EXPECT_TRUE(Child([&] { return writeTooMuch(SIG_IGN); }).Succeeds());
  EXPECT_EQ(countLeftovers(), 0);
  EXPECT_EQ(WTERMSIG(Child([&] { return writeTooMuch(SIG_DFL); }).Wait()), SIGXFSZ);
  // The new content had no name yet. (Where the file system cannot do that, the next writer removes it.)
  EXPECT_EQ(countLeftovers(), 0);

  EXPECT_THAT(ContainerNames(kGost), ElementsAre("key"));
  EXPECT_TRUE(CanSign(kGost, Acquire(kGost, L"key")));
  EXPECT_EQ(CertificateOf(Acquire(kGost, L"key")), kMessage);
  EXPECT_TRUE(DeleteKey(kGost, L"key"));
  EXPECT_EQ(countLeftovers(), 0);
}

TEST(Containers, OfProcessesThatCreateOneContainerExactlyOneWins) {
  std::vector<Child> children;
  for (int i = 0; i < 6; ++i) {
    children.emplace_back([] {
      const HCRYPTPROV_ptr provider = NewKey(kGost, L"key");
      // The public key of the process that won, to show below that no loser replaced it.
      if (provider) WriteFile("winner", ExportKey(provider));
      return static_cast<bool>(provider);
    });
  }
  EXPECT_EQ(std::ranges::count_if(children, &Child::Succeeds), 1);
  EXPECT_EQ(ExportKey(Acquire(kGost, L"key")), ReadFile("winner"));
}

TEST(Containers, ThreadsShareAHandle) {
  for (const TestProvider& kind : {kGost, kRsa}) {
    ASSERT_TRUE(NewKey(kind, L"key"));
    const HCRYPTPROV_ptr provider = Acquire(kind, L"key");
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
      // Each thread holds a reference of its own to the one provider. The threads are joined at
      // the end of each round of the outer loop, before `provider` goes.
      threads.emplace_back([&, shared = ShareProvider(provider.get())] {
        for (int round = 0; round < 5; ++round) {
          EXPECT_TRUE(CanSign(kind, shared));
          EXPECT_TRUE(SetCertificate(shared, kMessage));
          EXPECT_THAT(ContainerNames(kind), ElementsAre("key"));
        }
      });
    }
  }
}

}  // namespace
