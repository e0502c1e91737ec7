/*
 * Exercises how PKCS#11 modules are loaded, how sessions open and close, and how PINs reach the
 * token, using SoftHSM and a software token that records calls and can inject faults. Listed and
 * EnumTokens go through token enumeration, while TrustedFolder, FolderOf and CopyOfModule lay out
 * modules with chosen owners and modes to see which ones load. Several tests give files to another
 * user, so the process needs the rights of root. A session belongs to the thread that opened it,
 * and tests close theirs so that the thread returns to the built-in providers. Races against a
 * file being swapped run beside a second process or thread.
 */
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>

#include <barrier>
#include <cstdio>
#include <thread>

#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/runtime/TraceLog.h"
#include "tests/support/Child.h"

namespace {

constexpr int kUser = 1;
constexpr int kOfficer = 0;

/// The label of each token by its serial number.
std::map<std::string, std::string> Listed(const wchar_t* module) {
  uint32_t count = 0;
  tokenInfo** tokens = nullptr;
  MustSucceed(pkcs11EnumTokens(module, &count, &tokens));
  std::map<std::string, std::string> labels;
  // Copies both texts into strings, as the entries are freed on the next line. Two tokens with the
  // same serial number would leave one entry, the later.
  for (const tokenInfo* info : std::span(tokens, count)) labels[info->serialNumber] = info->label;
  pkcs11FreeTokenInfos(&tokens, count);
  EXPECT_EQ(tokens, nullptr);
  return labels;
}

namespace fs = std::filesystem;

/// A private folder beside the test program, outside the home, where every folder from the root down can be
/// trusted.
class TrustedFolder {
 public:
  TrustedFolder() {
    // mkdtemp replaces the X's in place, so the template has to be a writable string; the finished
    // name is read back from it.
    std::string name = (fs::read_symlink("/proc/self/exe").parent_path() / "modules-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
    path_ = name;
  }
  // A copy would remove the folder in its destructor while the original still used it.
  TrustedFolder(const TrustedFolder&) = delete;
  TrustedFolder& operator=(const TrustedFolder&) = delete;
  // remove_all deletes symbolic links without following them, so links in here to the installed
  // SoftHSM do not endanger it.
  ~TrustedFolder() { fs::remove_all(path_); }

  const fs::path& operator*() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The machine must have an account named nobody. Callers pass the same number as the group id too.
uid_t Nobody() {
  return getpwnam("nobody")->pw_uid;
}

/// A copy of our module, owned as given.
fs::path CopyOfModule(const SoftToken& token, const fs::path& to, uid_t owner, fs::perms mode) {
  fs::copy_file(Narrow(token.Path()), to, fs::copy_options::overwrite_existing);
  EXPECT_EQ(chown(to.c_str(), owner, owner), 0);
  // Set explicitly, because the copy starts with the mode of its source, which differs from what a
  // case needs.
  fs::permissions(to, mode);
  return to;
}

fs::path FolderOf(const fs::path& path, uid_t owner, fs::perms mode) {
  fs::create_directory(path);
  EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
  // The umask trims the mode a new directory gets but not a later chmod, so modes such as
  // "writable by all" have to be set here.
  fs::permissions(path, mode);
  return path;
}

// Gives only the result, for tests where acceptance or refusal is the whole question. The list is
// freed after a failure too, when it is null with a count of 0.
int EnumTokens(const fs::path& module) {
  uint32_t count = 0;
  tokenInfo** tokens = nullptr;
  const int result = pkcs11EnumTokens(Wide(module.string()).c_str(), &count, &tokens);
  pkcs11FreeTokenInfos(&tokens, count);
  return result;
}

// Probes whether this thread has a working hash provider: 1 or true when all three steps succeed,
// 0 as soon as one fails.
int HashSomething() {
  OutBuffer digest;
  return InitHashFile(oid::kSha1) && UpdateHashFile(AsBytes("x").data(), 1) &&
         GetResultHashFile(&digest.data, &digest.size);
}

TEST(SoftHsmSession, OpensOnlyTheTokenWithTheSerialNumber) {
  const SoftHsm first("first one", L"first-pin"), second("second one", L"second-pin");
  // A superset, since the module may list slots beyond these two tokens.
  EXPECT_THAT(Listed(kSoftHsmPath),
              testing::IsSupersetOf({testing::Pair(first.serialNumber, "first one"),
                                     testing::Pair(second.serialNumber, "second one")}));
  // The two PINs differ, so a session on the wrong token would show up as a failed login.
  for (const SoftHsm* hsm : {&first, &second}) {
    hsm->Open();
    EXPECT_TRUE(Succeeded(pkcs11Login(hsm->pin.c_str(), kUser)));
  }
  // Near misses, one with a space added and one with its first character cut off: only the whole
  // serial number may match.
  for (const std::string& serial : {first.serialNumber + " ", first.serialNumber.substr(1)}) {
    EXPECT_TRUE(FailedWith(pkcs11OpenSessionOnToken(kSoftHsmPath, serial.c_str()), {70000}));
  }
  uint32_t count = 0;
  tokenInfo** tokens = nullptr;
  MustSucceed(pkcs11EnumTokens(kSoftHsmPath, &count, &tokens));
  // Decided before the list is freed. The reference is to one of the two local objects, not to an
  // entry of the list, so it stays valid.
  const SoftHsm& inFirstSlot = tokens[0]->serialNumber == first.serialNumber ? first : second;
  pkcs11FreeTokenInfos(&tokens, count);
  // A null serial number and an empty one both mean no choice of token.
  for (const char* serial : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_TRUE(Succeeded(pkcs11OpenSessionOnToken(kSoftHsmPath, serial)));
    EXPECT_TRUE(Succeeded(pkcs11Login(inFirstSlot.pin.c_str(), kUser))) << "the token of the first slot";
  }
  pkcs11CloseSession();
}

TEST(SoftHsmSession, LogsInAndOutAndKeepsPinsOutOfTheLog) {
  const SoftHsm hsm("test token", L"пароль-4711");
  // Without a session there is nothing to log in to, and both calls succeed whatever the PIN.
  EXPECT_TRUE(Succeeded(pkcs11Login(L"no session", kUser)));
  EXPECT_TRUE(Succeeded(pkcs11Logout()));

  hsm.Open();
  EXPECT_TRUE(FailedWith(pkcs11Login(L"", kUser), {70053}));
  EXPECT_TRUE(FailedWith(pkcs11Login(L"wrong-4711", kUser), {70004, 71026}));
  // A user type of -1 logs in as well, which the next line confirms: a second login with the PIN
  // is refused with 71044.
  EXPECT_TRUE(Succeeded(pkcs11Login(hsm.pin.c_str(), -1)));
  EXPECT_TRUE(FailedWith(pkcs11Login(hsm.pin.c_str(), kUser), {70004, 71044}));

  Listed(kSoftHsmPath);
  // Unlike a repeated PIN, a null one succeeds while the earlier login stands, so it can be used
  // to ask whether that login is still there.
  EXPECT_TRUE(Succeeded(pkcs11Login(nullptr, kUser))) << "the session and its login outlast a listing";
  EXPECT_TRUE(Succeeded(pkcs11Logout()));
  EXPECT_TRUE(Succeeded(pkcs11Login(hsm.officerPin.c_str(), kOfficer)));
  pkcs11CloseSession();

  const std::string log = ReadText(LogOf());
  // Shows that the log was written at all; the absence of PINs in an empty log would mean nothing.
  EXPECT_THAT(log, testing::HasSubstr("pkcs11Login() enter"));
  // The ASCII ending that the right and the wrong user PIN share is searched for, so one search
  // covers both and does not depend on how Cyrillic letters are encoded.
  for (const char* secret : {"-4711", "officer-0815"}) EXPECT_EQ(Occurrences(secret, log), 0u);
}

TEST(TokenSession, ThreadsUseSeveralModulesAtOnce) {
  const SoftHsm hsm;
  const SoftToken token;
  constexpr int kThreads = 4;
  // Holds each thread after its first open until all four have opened, so sessions on both modules
  // exist together at least once.
  std::barrier together(kThreads);
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, onHsm = i % 2 == 0] {
      for (int round = 0; round < 3; ++round) {
        // Must not be an ASSERT: a thread that returned early would never reach the barrier, and
        // the others would wait for it forever.
        EXPECT_TRUE(Succeeded(onHsm ? pkcs11OpenSessionOnToken(kSoftHsmPath, hsm.serialNumber.c_str())
                                    : pkcs11OpenSession(token.Path(), 0)));
        if (round == 0) together.arrive_and_wait();
        OutBuffer digest;
        // Even threads hash with SHA-1 on SoftHSM, odd ones with GOST on the software token.
        EXPECT_TRUE(Succeeded(InitHashFile(onHsm ? oid::kSha1 : oid::kGostR3411)));
        EXPECT_TRUE(Succeeded(UpdateHashFile(AsBytes("x").data(), 1)));
        EXPECT_TRUE(Succeeded(GetResultHashFile(&digest.data, &digest.size)));
        pkcs11CloseSession();
      }
    });
  }
  // Destroying the threads joins them, so the checks below see the state after the last session
  // has closed.
  threads.clear();
  EXPECT_FALSE(token->Inspect().initialized);
  EXPECT_EQ(session_mutex, 0);
}

TEST(TokenSession, EachPathLoadsItsOwnModuleWhateverWasLoadedBefore) {
  const SoftToken token;
  const SoftHsm hsm;
  // The second round repeats both listings after both modules have been used, so the result cannot
  // depend on which came first.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Listed(token.Path()).count(softtoken::kSerialNumber), 1u);
    const auto listed = Listed(kSoftHsmPath);
    EXPECT_EQ(listed.count(softtoken::kSerialNumber), 0u);
    EXPECT_EQ(listed.count(hsm.serialNumber), 1u);
  }
}

TEST(TokenSession, AFailedOpenGivesItsCodesAndHoldsNothing) {
  const SoftToken token;
  // Each row fails one open. A row with a serial number opens by it, one without opens by slot
  // index; the last two inject no fault and fail on the index alone, 1 and -1.
  const struct {
    softtoken::Fault fault;
    int index;
    const char* serial;
    Codes codes;
  } kCases[] = {
      {{"C_GetFunctionList", CKR_GENERAL_ERROR}, 0, nullptr, {70003, 71003, 70052}},
      {{"C_Initialize", CKR_CANT_LOCK}, 0, nullptr, {70003, 71007, 70001}},
      {{"C_GetSlotList", CKR_VENDOR_DEFINED, 1}, 0, nullptr, {70003, 71004, 70002}},
      {{"C_OpenSession", CKR_SESSION_COUNT}, 0, nullptr, {70003, 71031, 70003}},
      {{"C_OpenSession", CKR_SESSION_COUNT}, 0, softtoken::kSerialNumber, {70003, 71031, 70003}},
      {{"C_GetTokenInfo"}, 0, softtoken::kSerialNumber, {70003, 70000, 71011, 70051}},
      {{"C_GetTokenInfo"}, 0, nullptr, {70003}},
      {{}, 1, nullptr, {70003}},
      {{}, -1, nullptr, {70003, 70000}},
  };
  for (const auto& [fault, index, serial, codes] : kCases) {
    SCOPED_TRACE(fault.function + " " + std::to_string(index));
    // An empty function name marks a row without a fault.
    if (!fault.function.empty()) token->Inject(fault);
    EXPECT_FALSE(serial ? pkcs11OpenSessionOnToken(token.Path(), serial)
                        : pkcs11OpenSession(token.Path(), index));
    EXPECT_EQ(TakeErrors(), codes);
    // A failed open has to finalize the module it initialised, at whichever step it stopped.
    EXPECT_FALSE(token->Inspect().initialized);
  }
  // No session was open before these failures. After a failed replacement of an open session the
  // same probe fails instead.
  EXPECT_TRUE(HashSomething()) << "the thread stays with the built-in providers";
}

TEST(TokenSession, WhatIsNoModuleIsRefused) {
  // Starts at a value no call would give by chance, so the check for 7 at the end shows that
  // refused calls did not write the count.
  uint32_t count = 7;
  tokenInfo** tokens = nullptr;
  // An empty path, a file that does not exist, and a real library that is not a PKCS#11 module.
  for (const wchar_t* path : {L"", L"./missing.so", L"libuuid.so.1"}) {
    EXPECT_TRUE(FailedWith(pkcs11OpenSession(path, 0), {70052, 70003}));
    EXPECT_TRUE(FailedWith(pkcs11OpenSessionOnToken(path, nullptr), {70052, 70003}));
    EXPECT_TRUE(FailedWith(pkcs11EnumTokens(path, &count, &tokens), {70052}));
  }
  EXPECT_TRUE(FailedWith(pkcs11OpenSession(nullptr, 0), {1006, 70003}));
  EXPECT_TRUE(FailedWith(pkcs11EnumTokens(kSoftHsmPath, nullptr, &tokens), {1006}));
  EXPECT_EQ(count, 7u);
  // A null list must be tolerated even with a count that is not 0.
  pkcs11FreeTokenInfos(nullptr, 1);
}

TEST(TokenSession, AModuleThatAnotherUserControlsIsRefused) {
  const SoftToken token;
  const TrustedFolder folder;
  const uid_t nobody = Nobody();
  constexpr auto kOwn = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
  // Two folders of nobody's: one that anyone can write to, one that only nobody can. Owning a
  // folder is enough to replace what is in it, so both must be refused.
  const fs::path shared = FolderOf(folder / "shared", nobody, fs::perms::all);
  const fs::path nobodys = FolderOf(folder / "nobodys", nobody, kOwn);
  const fs::path own = CopyOfModule(token, folder / "own.so", 0, kOwn);
  const fs::path planted = CopyOfModule(token, shared / "planted.so", nobody, fs::perms::all);
  // The links cross over: a root-owned link to a foreign module, and a link in a foreign folder to
  // a good module. Every step of a path counts, not just the file at its end.
  fs::create_symlink(planted, folder / "to-planted.so");
  fs::create_symlink(own, shared / "to-own.so");
  fs::create_symlink(shared, folder / "through-link");
  fs::create_symlink(own, folder / "to-own.so");
  const fs::path sharedGroup = CopyOfModule(token, folder / "group.so", 0, kOwn | fs::perms::group_write);
  // Its group has other members; a group-writable file of a group that only its owner has would pass.
  ASSERT_EQ(chown(sharedGroup.c_str(), 0, Nobody()), 0);
  // Root's, but anyone may replace the links in it with links to modules that pass.
  const fs::path open = FolderOf(folder / "open", 0, fs::perms::all);
  // Reached below by an absolute link, by a relative link, and as a directory in the middle of a
  // path, since each takes a different way through link resolution.
  fs::create_symlink(kSoftHsmPath, open / "lnk");
  fs::create_symlink(fs::path(Narrow(kSoftHsmPath)).parent_path(), open / "dirlnk");
  fs::create_symlink(open / "lnk", folder / "to-open-link.so");
  fs::create_symlink("open/lnk", folder / "to-open-link-relative.so");
  fs::create_symlink(open / "dirlnk" / "libsofthsm2.so", folder / "through-open-link.so");
  // Anyone may make a name in a sticky folder, but only its owner, the folder's or root may change it.
  const fs::path sticky = FolderOf(folder / "sticky", 0, fs::perms::all | fs::perms::sticky_bit);
  // The same file as own.so, which loads under its first name. Here it is refused, because in a
  // sticky folder root's ownership of the file does not show that root made this name.
  fs::create_hard_link(own, sticky / "hard-link.so");
  fs::create_symlink(own, sticky / "planted-link.so");
  // lchown changes the link itself, where chown would change own.so behind it; -1 leaves the group
  // alone.
  ASSERT_EQ(lchown((sticky / "planted-link.so").c_str(), nobody, static_cast<gid_t>(-1)), 0);
  const fs::path nobodysSticky =
      FolderOf(folder / "nobodys-sticky", nobody, fs::perms::all | fs::perms::sticky_bit);
  constexpr uint32_t kForeignOwner = 13042, kSharedGroup = 13043, kOpenToAll = 13044;
  // The copies in the rows are made while the table is built, so all files are in place before the
  // first row runs.
  const struct {
    fs::path module;
    uint32_t refusal;  // why the module is passed over, or 0 when it loads
  } kCases[] = {
      {own, 0},
      {folder / "to-own.so", 0},
      {kSoftHsmPath, 0},
      // The tests' homes lie below /tmp.
      {CopyOfModule(token, fs::current_path() / "in-home.so", 0, kOwn), 0},
      {CopyOfModule(token, sticky / "roots.so", 0, kOwn), 0},
      {sticky / "hard-link.so", kOpenToAll},
      {CopyOfModule(token, sticky / "nobodys.so", nobody, kOwn), kForeignOwner},
      {sticky / "planted-link.so", kForeignOwner},
      {CopyOfModule(token, nobodysSticky / "roots.so", 0, kOwn), kForeignOwner},
      {planted, kForeignOwner},
      {folder / "to-planted.so", kForeignOwner},
      {shared / "to-own.so", kForeignOwner},
      {folder / "through-link" / "planted.so", kForeignOwner},
      {CopyOfModule(token, shared / "roots.so", 0, kOwn), kForeignOwner},
      {CopyOfModule(token, nobodys / "nobodys.so", nobody, kOwn), kForeignOwner},
      {CopyOfModule(token, folder / "nobodys.so", nobody, kOwn), kForeignOwner},
      {sharedGroup, kSharedGroup},
      {CopyOfModule(token, folder / "others.so", 0, kOwn | fs::perms::others_write), kOpenToAll},
      {open / "lnk", kOpenToAll},
      {folder / "to-open-link.so", kOpenToAll},
      {folder / "to-open-link-relative.so", kOpenToAll},
      {folder / "through-open-link.so", kOpenToAll},
  };
  for (const auto& [module, refusal] : kCases) {
    SCOPED_TRACE(module);
    const std::wstring name = Wide(module.string());
    if (refusal == 0) {
      EXPECT_TRUE(Succeeded(EnumTokens(module)));
    } else {
      // Counted before the two refused calls, as the log keeps the complaints of earlier rows.
      // Each call must add exactly one, so 4 becomes 6.
      const size_t complaints = Occurrences("can be written by another user", ReadText(LogOf()));
      EXPECT_TRUE(FailedWith(EnumTokens(module), {refusal, 70052}));
      EXPECT_TRUE(FailedWith(pkcs11OpenSession(name.c_str(), 0), {refusal, 70052, 70003}));
      EXPECT_EQ(Occurrences("can be written by another user", ReadText(LogOf())), complaints + 2);
    }
    pkcs11CloseSession();
  }
}

TEST(TokenSession, AFifoThatAnotherUserSwapsInIsNeverOpened) {
  const SoftToken token;
  const TrustedFolder folder;
  fs::permissions(*folder, fs::perms::others_exec, fs::perm_options::add);
  const uid_t nobody = Nobody();
  const fs::path nobodys = FolderOf(folder / "nobodys", nobody, fs::perms::owner_all);
  // The module itself is root's, so only the folder, which belongs to nobody, gives a reason to
  // refuse it.
  const fs::path module = CopyOfModule(token, nobodys / "module.so", 0, fs::perms::owner_all);
  const fs::path other = nobodys / "other";
  // Opening a FIFO for reading blocks until a writer comes, so code that opened the file before
  // judging the path would hang here.
  ASSERT_EQ(mkfifo(other.c_str(), 0600), 0);
  ASSERT_EQ(chown(other.c_str(), nobody, nobody), 0);
  // Held open, so that nobody need not be able to pass the folders above, which may be private to root.
  const int place = open(nobodys.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(place, 0);
  const Child swapper([&] {
    // The order matters: groups and group id go first, because the process loses the right to
    // change them once it has given up root's user id.
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0)
      return false;
    while (renameat2(place, "module.so", place, "other", RENAME_EXCHANGE) == 0) continue;
    // Reached only when an exchange fails; otherwise the loop runs until the process is killed.
    return false;
  });
  const Child lister(
      [&] {
        // A single success means that nobody's folder was trusted, whichever of the two files had
        // the name at that moment.
        for (int i = 0; i < 300; ++i)
          if (EnumTokens(module)) return false;
        return true;
      },
      30);
  EXPECT_TRUE(lister.Succeeds()) << "a FIFO was opened as the module, or nobody's folder was trusted";
  EXPECT_TRUE(swapper.Kill()) << "the swaps failed";
  close(place);
}

TEST(TokenSession, AModuleSwappedInAfterTheCheckIsNeverLoaded) {
  const SoftToken token;
  const SoftHsm hsm;
  const TrustedFolder folder;
  const fs::path module = folder / "module.so", planted = folder / "planted.so";
  CopyOfModule(token, module, 0, fs::perms::owner_all);
  fs::copy_file(fs::canonical(Narrow(kSoftHsmPath)), planted);
  // The folder is root's and private, so the owner and mode of this file are the only signs that
  // it must not be loaded.
  ASSERT_EQ(chown(planted.c_str(), Nobody(), Nobody()), 0);
  fs::permissions(planted, fs::perms::all);
  // Stopped however the test ends.
  const std::jthread swapper([&](const std::stop_token& stop) {
    // The exchange is atomic, so module.so exists at every moment and is either our own module or
    // the planted one. The thread is declared after the folder and therefore stops before the
    // folder is removed.
    while (!stop.stop_requested())
      renameat2(AT_FDCWD, module.c_str(), AT_FDCWD, planted.c_str(), RENAME_EXCHANGE);
  });
  int loads = 0, plantedLoads = 0;
  // A slow build, as under a sanitizer, may lose every race of the first 300 to the swapper.
  for (int i = 0; i < 300 || (loads == 0 && i < 3000); ++i) {
    uint32_t count = 0;
    tokenInfo** tokens = nullptr;
    // A refusal is a proper outcome here, when the planted file had the name as the call looked.
    if (!pkcs11EnumTokens(Wide(module.string()).c_str(), &count, &tokens)) continue;
    ++loads;
    // The planted file is a copy of SoftHSM, so the serial number of its token in a list proves
    // that it was loaded.
    for (const tokenInfo* info : std::span(tokens, count))
      plantedLoads += info->serialNumber == hsm.serialNumber;
    pkcs11FreeTokenInfos(&tokens, count);
  }
  EXPECT_EQ(plantedLoads, 0) << "the file that was judged is not the one that was loaded";
  // Without one successful load the check above would pass with nothing tested.
  EXPECT_GT(loads, 0) << "our own module was never loaded";
}

TEST(TokenSession, AModuleFindsTheLibrariesBesideItsRealPath) {
  const SoftToken token;
  const TrustedFolder folder;
  // As a vendor ships a module: in a folder of its own, root's and open to read, with its core beside it.
  constexpr auto kShipped = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
  const fs::path vendor = FolderOf(folder / "vendor", 0, kShipped),
                 alone = FolderOf(folder / "alone", 0, kShipped);
  fs::copy_file(FORWARDING_MODULE, vendor / "module.so");
  fs::copy_file(FORWARDING_MODULE, alone / "module.so");
  // Keeps its own file name, and lies only in the vendor folder, not beside the other copy of the
  // forwarding module.
  CopyOfModule(token, vendor / fs::path(Narrow(token.Path())).filename(), 0, kShipped);
  // Stands outside the vendor folder, so the core is found only if the search starts from the file
  // the link leads to.
  fs::create_symlink(vendor / "module.so", folder / "to-vendor.so");
  for (const fs::path& module : {vendor / "module.so", folder / "to-vendor.so"}) {
    SCOPED_TRACE(module);
    EXPECT_EQ(Listed(Wide(module.string()).c_str()).count(softtoken::kSerialNumber), 1u);
  }
  // The counterpart of the loads above: if this one succeeded, they would not prove that the core
  // came from the module's folder.
  EXPECT_TRUE(FailedWith(EnumTokens(alone / "module.so"), {70052})) << "the core was found elsewhere";
}

TEST(TokenSession, AModulePathThatTheLoaderWouldRewriteIsRefused) {
  const SoftToken token;
  const TrustedFolder folder;
  // The loader would put the machine's name for "$PLATFORM", and wait on the FIFO there.
  const fs::path platform = folder / reinterpret_cast<const char*>(getauxval(AT_PLATFORM));
  fs::create_directory(platform);
  ASSERT_EQ(mkfifo((platform / "module.so").c_str(), 0600), 0);
  // A folder whose name is literally "$PLATFORM", so the path as written exists and holds a good
  // module; only the loader's reading of it leads to the FIFO.
  fs::create_directory(folder / "$PLATFORM");
  const fs::path module = CopyOfModule(token, folder / "$PLATFORM" / "module.so", 0, fs::perms::owner_all);
  // Runs in a child, because waiting on the FIFO would otherwise hang the whole test program.
  const Child lister([&] { return FailedWith(EnumTokens(module), {70052}); }, 30);
  EXPECT_TRUE(lister.Succeeds());
}

TEST(TokenSession, AnotherFileUnderTheNameOfALoadedModuleIsNotTakenForIt) {
  const SoftToken token;
  const SoftHsm hsm;
  const TrustedFolder folder;
  const fs::path module = CopyOfModule(token, folder / "module.so", 0, fs::perms::owner_all);
  const std::wstring name = Wide(module.string());
  // The session keeps the first module loaded under the name.
  ASSERT_TRUE(Succeeded(pkcs11OpenSession(name.c_str(), 0)));
  // Copied under another name and then renamed over the module. This gives the name a new file and
  // leaves the loaded one intact, where copying onto it would change the file that is in use.
  fs::copy_file(fs::canonical(Narrow(kSoftHsmPath)), folder / "next.so");
  fs::rename(folder / "next.so", module);
  uint32_t count = 0;
  tokenInfo** tokens = nullptr;
  EXPECT_TRUE(FailedWith(pkcs11EnumTokens(name.c_str(), &count, &tokens), {70052}));
  // After the expected failure the list is empty; the loop tells what was taken if the call
  // succeeds after all.
  for (const tokenInfo* info : std::span(tokens, count))
    EXPECT_NE(info->serialNumber, std::string(softtoken::kSerialNumber)) << "the loaded module was taken";
  pkcs11FreeTokenInfos(&tokens, count);
  pkcs11CloseSession();
}

TEST(TokenSession, AModuleThatTheHostInitialisedIsLeftToIt) {
  const SoftToken token;
  // Plays the host program, which initialises the module before the library touches it.
  ASSERT_EQ(token.Functions().C_Initialize(nullptr), CKR_OK);
  EXPECT_EQ(Listed(token.Path()).count(softtoken::kSerialNumber), 1u);
  EXPECT_TRUE(Succeeded(pkcs11OpenSession(token.Path(), 0)));
  pkcs11CloseSession();
  EXPECT_EQ(token->Inspect().sessions, 0u);
  // C_Finalize succeeds only on a module that is still initialised, so CKR_OK shows that closing
  // the session did not finalize it for the host.
  EXPECT_EQ(token.Functions().C_Finalize(nullptr), CKR_OK);
}

TEST_F(OnSoftToken, AnotherOpenReplacesTheSessionAndAFailedOneBlocksTheThread) {
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, kUser)));
  ASSERT_TRUE(Succeeded(pkcs11OpenSession(token.Path(), 0)));
  ExpectAtRest();

  EXPECT_FALSE(pkcs11OpenSessionOnToken(token.Path(), "unknown"));
  EXPECT_FALSE(token->Inspect().initialized);
  // With the replacement failed, the thread must not fall back silently to the built-in providers
  // while its caller believes it is on a token; closing the session lifts the block.
  EXPECT_FALSE(HashSomething());
  pkcs11CloseSession();
  EXPECT_TRUE(HashSomething());
}

TEST_F(OnSoftToken, LoginSendsWindows1252WhenThatLosesNothing) {
  // Both characters of the first PIN exist in Windows-1252 and take a byte each, e9 80. In the
  // second, the Cyrillic letter does not, so the whole PIN goes as UTF-8 and the first letter
  // becomes c3 a9.
  for (const auto& [pin, sent] :
       {std::pair{L"é€", "e980"}, {L"éя", "c3a9d18f"}, {L"\U0001F511", "f09f9491"}}) {
    // None of these is the token's PIN, so each login fails; what counts is the bytes that C_Login
    // received.
    EXPECT_FALSE(pkcs11Login(pin, kUser));
    EXPECT_EQ(token.TakeCalls("C_Login").at(0).input, FromHex(sent));
  }
  EXPECT_TRUE(FailedWith(pkcs11Logout(), {70005, 71045}));
}

TEST_F(OnSoftToken, AProtectedPathIsSentNoPinAndMayRefuse) {
  token->Configure({.protectedPinPath = true});
  token->Inject({"C_Login", CKR_PIN_INCORRECT});
  EXPECT_TRUE(FailedWith(pkcs11Login(nullptr, kUser), {70004, 71026}));
  EXPECT_TRUE(Succeeded(pkcs11Login(L"not used", kUser)));
  EXPECT_TRUE(Succeeded(pkcs11Login(L"not used", kUser)));
  const auto logins = token.TakeCalls("C_Login");
  // Three logins but two C_Login calls: the refused one and the first that succeeded. The third
  // finds the user logged in and sends nothing.
  ASSERT_EQ(logins.size(), 2u);
  // The PIN passed by the caller is dropped, as the token asks for it by its own means.
  EXPECT_EQ(logins[1].input, Bytes());
  EXPECT_TRUE(Succeeded(pkcs11Logout()));

  // An empty PIN is accepted on a protected path, though a login with one is refused on the
  // SoftHSM token.
  EXPECT_TRUE(Succeeded(TryRequest(NewKeyParam(KeyKind::GostA, L""))));
  ExpectAtRest();
}

}  // namespace
