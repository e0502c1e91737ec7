// The directory store as files.
#include <sys/resource.h>
#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

#include "tests/support/Chains.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Groups.h"
#include "tests/support/Stores.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// An empty `relative` gives the root of the whole store, "pkcs11/" itself, which the tests use to
// check that nothing, or nothing but folders, was made.
fs::path Folder(const std::string& relative) {
  return DataDirectory() / "pkcs11" / relative;
}

/// All but the lock file.
std::vector<fs::path> FilesIn(const std::string& relative) {
  // Takes one level only and does not look at the kind of entry, so folders, FIFOs and hidden
  // temporary files count as well. The iterator throws if the folder does not exist.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(Folder(relative))) {
    if (entry.path().filename() != ".lock") files.push_back(entry.path());
  }
  return files;
}

class DirectoryStore : public testing::Test {
 protected:
  // Members are initialised before this body runs, so `root` is made while the flag still has its
  // former value. The destructor sets the flag back to 0 for the tests that follow.
  DirectoryStore() { SetLocalStoreFlag(1); }
  ~DirectoryStore() override { SetLocalStoreFlag(0); }

  // Hands back the raw result, 0 for a refusal, and leaves the error codes queued, so that a test
  // can expect either outcome.
  int InstallRootInto(const wchar_t* store) {
    return InstallCertToStore(root.der.data(), root.der.size(), 0, store);
  }

  const TestCert root = TestCert::Root();
};

TEST_F(DirectoryStore, TheFirstInstallationMakesTheFolders) {
  // Has to come before `Trust`: reading makes no folders and throws as long as there are none.
  EXPECT_ANY_THROW(StoredCerts(L"ROOT"));
  Trust(root);

  // One certificate put into ROOT is enough for all four folders to appear in both trees, the one
  // for CRLs included.
  for (const std::string kind : {"certs/", "crl/"}) {
    EXPECT_THAT(FilesIn(kind),
                testing::UnorderedElementsAre(Folder(kind + "MY"), Folder(kind + "ROOT"), Folder(kind + "CA"),
                                              Folder(kind + "ADDRESSBOOK")));
  }
  const auto files = FilesIn("certs/ROOT");
  ASSERT_THAT(files, SizeIs(1));
  EXPECT_THAT(files[0].filename().string(), testing::MatchesRegex("zorv-[-0-9a-f]{36}"));
  EXPECT_EQ(ReadFile(files[0]), root.der);

  // File names are case-sensitive here: the folder made above is "ADDRESSBOOK", so this spelling
  // finds no store. Once a folder of exactly this name exists, the same call succeeds, which shows
  // that a store is looked up by its folder and not in a fixed list.
  EXPECT_EQ(InstallRootInto(L"AddressBook"), 0);
  fs::create_directory(Folder("certs/AddressBook"));
  EXPECT_TRUE(Succeeded(InstallRootInto(L"AddressBook")));
}

TEST_F(DirectoryStore, ANameCannotLeadOutOfItsFolder) {
  // An unpaired surrogate, dropped on the way to UTF-8, would leave the dots alone.
  for (const wchar_t* name : {L".", L"..", L"MY/../ROOT", L"/tmp", L"\xD800", L".\xD800.", L"..\xDC00"}) {
    // With the surrogate dropped, L".\xD800." and L"..\xDC00" would both become "..", and
    // L"\xD800" alone would become an empty name, which is the folder of all stores.
    EXPECT_EQ(InstallRootInto(name), 0);
    EXPECT_ANY_THROW(StoredCerts(name));
  }
  // Unlike `FilesIn`, this walk also sees lock files, so a refused call must not leave even one of
  // those. The walk throws without the folder, so the refused calls must still have made the empty
  // tree.
  for (const auto& entry : fs::recursive_directory_iterator(Folder("")))
    EXPECT_TRUE(entry.is_directory()) << entry;
}

// Such a name would reach the folder of "ROOT" past the process cache of "ROOT".
TEST_F(DirectoryStore, ANameWithAnUnpairedSurrogateNamesNoStore) {
  // A second certificate makes a wrong hit visible: if one of the names reached ROOT, `other`
  // would turn up in the last listing, or `root` would be gone from it.
  const TestCert other = TestCert::Root();
  Trust(root);
  for (const wchar_t* name : {L"ROOT\xD800", L"\xDC00ROOT", L"RO\xD800OT"}) {
    EXPECT_EQ(InstallCertToStore(other.der.data(), other.der.size(), 0, name), 0);
    EXPECT_EQ(DeleteCertificate(0, name, root.der.data(), root.der.size()), 0);
    EXPECT_ANY_THROW(StoredCerts(name));
  }
  TakeErrors();
  EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
}

TEST_F(DirectoryStore, ListsOnlyObjectsAndDeletesEveryCopy) {
  Trust(root);
  const fs::path folder = Folder("certs/ROOT");
  // One byte after the end of the certificate. The listing must still give the bytes of `root`
  // alone, so the object is cut out of the file and not taken as the file's whole content.
  Bytes padded = root.der;
  padded.push_back('\n');
  // Neither name has the form that an installation gives, so a file counts by its content, as long
  // as it is not hidden.
  WriteFile(folder / "copy", root.der);
  WriteFile(folder / "padded", padded);
  // Five entries to be passed over. The hidden one holds a perfectly good certificate, so its
  // leading dot is the sole thing that can exclude it; reading the FIFO in the ordinary way would
  // wait for a writer.
  const fs::path others[] = {folder / "pem", folder / "empty", folder / ".zorv-tmp-1-0", folder / "sub",
                             folder / "fifo"};
  fs::copy_file(root.certFile, others[0]);
  WriteText(others[1], "");
  WriteFile(others[2], root.der);
  fs::create_directory(others[3]);
  mkfifo(others[4].c_str(), 0600);
  // Three files hold the certificate: the installed one, "copy" and "padded". The listing does not
  // merge them.
  EXPECT_EQ(StoredCerts(L"ROOT"), std::vector(3, root.der));

  // A single call removes all three, also "padded", whose bytes differ from those passed in.
  EXPECT_TRUE(Succeeded(DeleteCertificate(0, L"ROOT", root.der.data(), root.der.size())));
  EXPECT_THAT(StoredCerts(L"ROOT"), IsEmpty());
  // Deletion must leave alone what the listing passes over, the hidden file with the same
  // certificate included.
  EXPECT_THAT(FilesIn("certs/ROOT"), testing::UnorderedElementsAreArray(others));
}

TEST_F(DirectoryStore, AFailedWriteLosesNothing) {
  const Bytes crl = root.Crl();
  // Belongs to the same series as `crl`, so that a successful installation would replace it. That
  // makes the old one the thing at risk when the write breaks off.
  const Bytes next = root.Crl({.number = 2});
  Trust(root);
  InstallCrl(crl);

  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  // A limit of 50 bytes is less than either object needs, so a write breaks off part way. The hard
  // limit is kept, since lowering it could keep the process from going back to `usual`.
  const rlimit tiny{50, usual.rlim_max};
  // By default this signal ends the process. When it is ignored, the write that passes the limit
  // fails with an error that the store can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  // Both results are kept and judged after the limit is lifted, because it holds for every file
  // the process writes, including test output sent to a file.
  const int certResult = InstallRootInto(L"ROOT");
  const int crlResult = InstallCRLToStore(next.data(), next.size());
  setrlimit(RLIMIT_FSIZE, &usual);

  EXPECT_EQ(certResult, 0);
  EXPECT_EQ(crlResult, 0);
  EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
  EXPECT_THAT(StoredCrls(), ElementsAre(crl));
  // A half-written temporary file would be counted here, because `FilesIn` hides nothing but the
  // lock.
  EXPECT_THAT(FilesIn("crl/CA"), SizeIs(1));
}

TEST_F(DirectoryStore, ACrlIsMatchedOnlyThroughItsKeyIdentifier) {
  // Replaces the default extensions by none, so this CRL carries no key identifier.
  const Bytes anonymous = root.Crl({.extensions = ""});
  const Bytes next = root.Crl({.number = 2});
  InstallCrl(anonymous);
  InstallCrl(root.Crl());

  // Even its own exact bytes do not find it, since matching goes through the identifier that it
  // lacks.
  EXPECT_EQ(DeleteCrl(0, L"CA", anonymous.data(), anonymous.size()), 0);
  // `next` was never installed. It still deletes the stored CRL of its series, so neither the
  // bytes nor the number take part in the match.
  EXPECT_TRUE(Succeeded(DeleteCrl(0, L"CA", next.data(), next.size())));
  EXPECT_THAT(StoredCrls(), ElementsAre(anonymous));
}

TEST_F(DirectoryStore, LiesWhereTheConfigurationSays) {
  // A name outside ASCII also checks that the path survives the way through the configuration
  // file.
  fs::create_directory("хранилище");
  const fs::path config = DataDirectory() / "pkcs11config.ini";
  WriteText(config, "[certificates]\npath=" + fs::absolute("хранилище").string());
  Trust(root);

  // `is_empty` throws for a missing path, so this checks both that the folder exists and that it
  // holds the certificate.
  EXPECT_FALSE(fs::is_empty("хранилище/pkcs11/certs/ROOT"));
  EXPECT_FALSE(fs::exists(Folder("")));

  // Unless someone else may have written the configuration.
  ASSERT_EQ(chown(config.c_str(), getpwnam("nobody")->pw_uid, static_cast<gid_t>(-1)), 0);
  // The store does not fall back to its usual place when the configuration belongs to someone
  // else: reading and installing both fail, and the last line finds no default folder.
  EXPECT_ANY_THROW(StoredCerts(L"ROOT"));
  EXPECT_EQ(InstallRootInto(L"CA"), 0);
  TakeErrors();
  EXPECT_TRUE(fs::is_empty("хранилище/pkcs11/certs/CA"));
  EXPECT_FALSE(fs::exists(Folder("")));
}

// Outside HOME the way is judged from "/" down, and a sticky folder that all may write lets anyone put a
// folder or link of their own where the store's folder would be.
/// `path` as another user would have made it.
void GiveAway(const fs::path& path) {
  const passwd* nobody = getpwnam("nobody");
  // `lchown` changes a link itself, where `chown` would follow it and give away the target. Giving
  // a file to another user takes root's rights, so the tests that call this have to run as root.
  if (!nobody || lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
    throw std::runtime_error("cannot give away " + path.string());
}

// The mode is set in a second step because the umask does not cut it there. It goes to the last
// folder only; parents made on the way keep the default mode.
fs::path MakeFolder(const fs::path& path, fs::perms mode) {
  fs::create_directories(path);
  fs::permissions(path, mode);
  return path;
}

// Judged from "/" down, every hop: what the kernel protects is trusted, and so is a sticky folder such as
// /tmp, where no one but an entry's owner, the folder's owner or root may rename or remove the entry; what
// another user made, or may rename, is not. The store is named by the configuration, so that it may lie
// anywhere.
TEST_F(DirectoryStore, TrustsWhatTheKernelProtectsAndNothingThatAnotherUserSteers) {
  // `kAccepted` marks a row whose store must work. The others are error codes that a refused
  // installation has to report.
  constexpr int kAccepted = 0, kNotTheirs = 13042, kSharedGroup = 13043, kOpenToAll = 13044;
  const fs::path work = fs::absolute("trust");
  const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
  const fs::perms own = fs::perms::owner_all;
  // Lives outside the table because the group is made while a row is being set up and must last
  // until that row's calls are done.
  std::optional<TestGroup> group;
  const struct {
    const char* name;
    // Builds the row's folders and returns the path to be written into the configuration. It runs
    // inside the loop, not when the table is made.
    std::function<fs::path(const fs::path& row)> place;
    int reason;
  } cases[] = {
      {"the user's folder below a root-owned sticky folder",
       [&](const fs::path& row) { return MakeFolder(MakeFolder(row / "sticky", sticky) / "mine", own); },
       kAccepted},
      {"the user's folder below the system's temporary folder",
       [&](const fs::path&) {
         // `mkdtemp` replaces the six X in place, so it needs a writable string, and `below` then
         // holds the name of the folder it made.
         std::string below = fs::temp_directory_path() / "zorv-store-XXXXXX";
         if (!mkdtemp(below.data())) throw std::runtime_error("mkdtemp");
         return fs::path(below);
       },
       kAccepted},
      {"a link of the user's, in a private folder, to the user's folder in a sticky folder",
       [&](const fs::path& row) {
         const fs::path mine = MakeFolder(MakeFolder(row / "sticky", sticky) / "mine", own);
         fs::create_directory_symlink(mine, MakeFolder(row / "private", own) / "link");
         return row / "private" / "link";
       },
       kAccepted},
      {"a root-owned folder whose group has no member",
       [&](const fs::path& row) {
         const fs::path shared =
             MakeFolder(row / "staff", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                           fs::perms::others_exec);
         group.emplace(std::vector<std::string>{});
         group->Own(shared);
         return MakeFolder(shared / "store", own);
       },
       kAccepted},
      {"a link that another user planted in a sticky folder",
       [&](const fs::path& row) {
         // The target is the user's own private folder, so the owner of the link is the one thing
         // wrong on this way.
         const fs::path folder = MakeFolder(row / "sticky", sticky);
         fs::create_directory_symlink(MakeFolder(row / "mine", own), folder / "planted");
         GiveAway(folder / "planted");
         return folder / "planted";
       },
       kNotTheirs},
      {"a link that another user planted as a folder on the way",
       [&](const fs::path& row) {
         const fs::path folder = MakeFolder(row / "sticky", sticky);
         fs::create_directory_symlink(MakeFolder(row / "mine", own), folder / "planted");
         GiveAway(folder / "planted");
         // Here the link is a hop in the middle, and "store" does not exist behind it yet;
         // following the link would make the folder where the other user pointed.
         return folder / "planted" / "store";
       },
       kNotTheirs},
      {"a file that another user planted in a sticky folder",
       [&](const fs::path& row) {
         const fs::path file = MakeFolder(row / "sticky", sticky) / "planted";
         WriteText(file, "");
         GiveAway(file);
         return file;
       },
       kNotTheirs},
      {"a FIFO that another user planted in a sticky folder",
       [&](const fs::path& row) {
         const fs::path fifo = MakeFolder(row / "sticky", sticky) / "planted";
         if (mkfifo(fifo.c_str(), 0666) != 0) throw std::runtime_error("mkfifo");
         GiveAway(fifo);
         return fifo;
       },
       kNotTheirs},
      {"a name that another user took first in a sticky folder",
       [&](const fs::path& row) {
         const fs::path taken = MakeFolder(MakeFolder(row / "sticky", sticky) / "store", fs::perms::all);
         // Takes back the write permission for everyone, leaving 0755. With it the row could be
         // refused as open to all, and the owner would go untested.
         fs::permissions(taken, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         GiveAway(taken);
         return taken;
       },
       kNotTheirs},
      {"a sticky folder that another user owns",
       [&](const fs::path& row) {
         const fs::path theirs = MakeFolder(row / "sticky", sticky);
         // The owner of a sticky folder may rename any entry in it, so "mine" is not protected
         // although it belongs to the user.
         GiveAway(theirs);
         return MakeFolder(theirs / "mine", own);
       },
       kNotTheirs},
      {"a folder that anyone may write, without the sticky bit",
       [&](const fs::path& row) {
         return MakeFolder(MakeFolder(row / "open", fs::perms::all) / "mine", own);
       },
       kOpenToAll},
      // Nothing above the home is taken on trust either.
      {"a home in a folder that anyone may write, without the sticky bit",
       [&](const fs::path& row) {
         const fs::path home = MakeFolder(MakeFolder(row / "open", fs::perms::all) / "home", own);
         // Moves HOME for this row alone; the end of the loop sets it back.
         setenv("HOME", home.c_str(), 1);
         return MakeFolder(home / "store", own);
       },
       kOpenToAll},
      {"a folder that a group with another member may write",
       [&](const fs::path& row) {
         const fs::path shared = MakeFolder(row / "shared", own);
         group.emplace(std::vector<std::string>{"root", "nobody"});
         group->Own(shared);
         return MakeFolder(shared / "store", own);
       },
       kSharedGroup},
  };
  // A copy, since `setenv` may invalidate the pointer that `getenv` returned.
  const std::string home = std::getenv("HOME");
  const fs::path configuration = DataDirectory() / "pkcs11config.ini";
  int number = 0;
  for (const auto& [name, place, reason] : cases) {
    SCOPED_TRACE(name);
    // Each row gets a folder of its own, trust/1, trust/2 and so on, so that what one row planted
    // cannot decide the next.
    const fs::path row = MakeFolder(work / std::to_string(++number), own);
    const fs::path store = place(row);
    WriteText(configuration, "[certificates]\npath=" + store.string());
    const fs::path stored = store / "pkcs11/certs/ROOT";
    if (reason == kAccepted) {
      EXPECT_TRUE(Succeeded(InstallRootInto(L"ROOT")));
      EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
      // A new leaf chains to a root that is found in this store, so validity shows that the store
      // is used for trust and not merely listed.
      EXPECT_TRUE(ChainOf(root.Issue().der).valid);
    } else {
      EXPECT_EQ(InstallRootInto(L"ROOT"), 0);
      // `Contains`, because the reason may come with codes of the calls around it.
      EXPECT_THAT(TakeErrors(), testing::Contains(reason));
      EXPECT_FALSE(ChainOf(root.Issue().der).valid);
      std::error_code absent;
      // The folder may be missing or empty, but must not hold the certificate. The error code
      // keeps `is_directory` from throwing on a path that cannot be examined.
      EXPECT_TRUE(!fs::is_directory(stored, absent) || fs::is_empty(stored));
    }
    setenv("HOME", home.c_str(), 1);
    group.reset();
    // One row makes its folder in the system's temporary folder, outside `work`, so it is removed
    // here.
    if (store.string().starts_with(fs::temp_directory_path().string() + "/zorv-store-"))
      fs::remove_all(store);
  }
}

TEST_F(DirectoryStore, AFifoInPlaceOfTheConfigurationKeepsNoCallWaiting) {
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here.
  ASSERT_EQ(mkfifo((DataDirectory() / "pkcs11config.ini").c_str(), 0600), 0);
  // The call runs in a child process, so that one that never returns fails this test instead of
  // stalling the whole run.
  const Child child(
      [&] {
        const bool refused = InstallRootInto(L"ROOT") == 0;
        TakeErrors();
        return refused;
      },
      20);
  EXPECT_TRUE(child.Succeeds());
}

TEST_F(DirectoryStore, WhatItMakesIsClosedToOthersWhateverTheUmask) {
  // With a umask of 0 nothing is masked out, so files and folders get exactly the mode they were
  // asked for.
  const mode_t usual = umask(0);
  // Whatever was made earlier under the usual umask has to go, or its modes would be judged below.
  fs::remove_all(DataDirectory());
  Trust(root);
  InstallCrl(root.Crl());
  FreePtrMemory(nullptr);
  umask(usual);

  EXPECT_TRUE(fs::exists(DataDirectory() / "pkcs11config.ini"));
  EXPECT_TRUE(fs::exists(DataDirectory() / "zorvLog.log"));
  EXPECT_THAT(FilesIn("crl/CA"), SizeIs(1));
  const fs::perms shared = fs::perms::group_all | fs::perms::others_all;
  // Checked apart from the loop, since the iterator yields what is in the folder but not the
  // folder itself.
  EXPECT_EQ(fs::status(DataDirectory()).permissions() & shared, fs::perms::none);
  for (const auto& entry : fs::recursive_directory_iterator(DataDirectory()))
    EXPECT_EQ(entry.status().permissions() & shared, fs::perms::none) << entry.path();
}

}  // namespace
