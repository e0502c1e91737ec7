// What both store back ends must do alike.
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <thread>

#include "tests/support/Stores.h"

#include "tests/support/Chains.h"
#include "tests/support/Child.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Groups.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

namespace fs = std::filesystem;

using Crls = std::vector<Bytes>;

// Extensions given to `Crl` replace the default ones, so the rows that add one put this line
// first. Without it a CRL has no key identifier, and deleting it would find nothing.
const std::string kKeyId = "authorityKeyIdentifier=keyid\n";

// Returns the raw result and leaves the codes queued, since several tests expect it to fail.
int Delete(const wchar_t* store, ByteView cert) {
  return DeleteCertificate(0, store, cert.data(), cert.size());
}

class Stores : public OnBothStores {};
INSTANTIATE_ON_BOTH_STORES(Stores);

TEST_P(Stores, KeepOneCopyOfACertificateUntilItIsDeleted) {
  const TestCert root = TestCert::Root({.subject = "/CN=Root", .serial = "01"});
  // Same subject and serial number but another key: a store that told certificates apart by issuer
  // and serial number would keep only one of the two.
  const TestCert namesake = TestCert::Root({.subject = "/CN=Root", .serial = "01"});
  // The same certificate with its outer length written in the indefinite form. The bytes differ,
  // the content does not.
  DerNode reframed = DerNode::Parse(root.der);
  reframed.indefinite = true;
  Bytes padded = root.der;
  padded.push_back(0);

  // Five installations leave two certificates: the repeated, the reframed and the padded one all
  // count as `root`, which is listed in its original encoding.
  for (const Bytes& der : {root.der, namesake.der, root.der, reframed.Encode(), padded})
    InstallCert(L"ROOT", der);
  InstallCert(L"CA", root.der);
  EXPECT_THAT(StoredCerts(L"ROOT"), UnorderedElementsAre(root.der, namesake.der));
  EXPECT_THAT(StoredCerts(L"MY"), IsEmpty());

  // Deletion compares in the same way, so the reframed bytes remove the plain copy. The namesake
  // and the copy in CA stay.
  EXPECT_TRUE(Succeeded(Delete(L"ROOT", reframed.Encode())));
  EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(namesake.der));
  EXPECT_THAT(StoredCerts(L"CA"), ElementsAre(root.der));
  EXPECT_EQ(Delete(L"ROOT", root.der), 0);
  EXPECT_EQ(TakeErrors(), Codes{13019});
}

TEST_P(Stores, ACrlReplacesOnlyOneOfItsOwnSeries) {
  const TestCert ca = TestCert::Root({.subject = "/CN=CA"});
  const Bytes first = ca.Crl();
  const struct {
    const char* name;
    Bytes crl;
    // True where `first` gives way to the row's CRL; false where both must be kept, since dropping
    // `first` would lose revocations that the other does not cover.
    bool replaces;
  } cases[] = {
      {"the same again", first, true},
      {"the next", ca.Crl({.revoked = {{"05"}}, .number = 2}), true},
      {"a delta", ca.Crl({.extensions = kKeyId + "2.5.29.27=critical,DER:020101\n"}), false},
      {"a delta with a broken indicator", ca.Crl({.extensions = kKeyId + "2.5.29.27=DER:0500\n"}), false},
      {"a partition", ca.Crl({.extensions = kKeyId + "2.5.29.28=critical,DER:30038101FF\n"}), false},
      {"of another key", TestCert::Root({.subject = "/CN=CA"}).Crl(), false},
      {"of another name", TestCert::Root({.subject = "/CN=Other", .keyFile = ca.keyFile}).Crl(), false},
  };
  // The last two rows change one thing each: another key under the same name, and another name
  // with the same key file. Both issuer name and key thus belong to what makes a series.
  for (const auto& [name, crl, replaces] : cases) {
    SCOPED_TRACE(name);
    // Brings every row to the same start, `first` alone: an earlier row has left either that or an
    // empty store.
    ASSERT_TRUE(Succeeded(InstallCRLToStore(first.data(), first.size())));
    InstallCrl(crl);
    EXPECT_THAT(StoredCrls(), testing::UnorderedElementsAreArray(replaces ? Crls{crl} : Crls{first, crl}));

    EXPECT_TRUE(Succeeded(DeleteCrl(0, L"CA", crl.data(), crl.size())));
    EXPECT_EQ(StoredCrls(), replaces ? Crls{} : Crls{first});
    // Where `first` is still stored, this also shows that a delta, a partition or a foreign CRL
    // cannot delete it.
    EXPECT_EQ(DeleteCrl(0, L"CA", crl.data(), crl.size()), 0);
  }
}

TEST_P(Stores, TakeNoCrlWhileCachingIsInhibited) {
  const TestCert root = TestCert::Root();
  const Bytes crl = root.Crl();
  Trust(root);

  InhibitCachingCRL(true);
  EXPECT_EQ(InstallCrlToStore(crl.data(), crl.size(), 0, L"CA"), 0);
  EXPECT_EQ(TakeErrors(), Codes{13026});
  EXPECT_THAT(StoredCrls(), IsEmpty());

  // The setting outlasts the call, so it has to be cleared before the CRL can be stored.
  InhibitCachingCRL(false);
  InstallCrl(crl);
  EXPECT_THAT(StoredCrls(), ElementsAre(crl));
}

TEST_P(Stores, SurviveIntoANewProcess) {
  // The test starts itself again, and this is the part that the second process runs. It must
  // return before the code below, which would make another root and start yet another process.
  if (std::getenv("SECOND_PROCESS")) {
    EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(ReadFile("root")));
    EXPECT_THAT(StoredCrls(), ElementsAre(ReadFile("crl")));
    InstallCert(L"CA", ReadFile("root"));
    return;
  }
  const TestCert root = TestCert::Root();
  // Plain files carry the expected bytes to the second process, which shares no memory with this
  // one.
  WriteFile("root", root.der);
  WriteFile("crl", root.Crl());
  Trust(root);
  InstallCrl(ReadFile("crl"));
  // Reads CA while it is empty on purpose: if that result were kept in memory, the certificate
  // that the other process adds would be missing from the last check.
  EXPECT_THAT(StoredCerts(L"CA"), IsEmpty());

  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  // The filter is the full name of the running test, parameter included, so the second process
  // runs this one test on the same back end.
  const ProcessResult second =
      RunProcess({std::filesystem::read_symlink("/proc/self/exe"),
                  std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
                 {.environment = {"SECOND_PROCESS=1"}});
  EXPECT_TRUE(second.ok()) << second;
  EXPECT_THAT(StoredCerts(L"CA"), ElementsAre(root.der));
}

TEST_P(Stores, AKilledWriterLosesNothingThatWasStored) {
  const TestCert root = TestCert::Root();
  const TestCert passing = TestCert::Root();
  const Crls series = {root.Crl(), root.Crl({.number = 2})};
  // The writer never touches this certificate, so it must be there after every kill.
  InstallCert(L"CA", root.der);
  InstallCrl(series[0]);

  // Replaces the CRL and adds and removes a certificate, until it is killed.
  const auto write = [&] {
    // Has no way out but a failed call; the kill is meant to end it.
    for (size_t round = 1;; ++round) {
      // Round 1 takes `series[1]`, round 2 `series[0]`, and so on. As `series[0]` is stored at the
      // start, the first round already replaces one CRL by the other.
      const Bytes& crl = series[round % 2];
      if (!Succeeded(InstallCrlToStore(crl.data(), crl.size(), 0, L"CA")) ||
          !Succeeded(InstallCertToStore(passing.der.data(), passing.der.size(), 0, L"CA")) ||
          !Succeeded(DeleteCertificate(0, L"CA", passing.der.data(), passing.der.size())))
        return false;
    }
  };
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE(round);
    const Child writer(write);
    // Waits from 1.7 ms in the first round to 17 ms in the tenth, so that the kills fall on
    // different points of the writer's work.
    std::this_thread::sleep_for(round * 1700us);
    ASSERT_TRUE(writer.Kill());
    // Not an exact match, as `passing` may or may not be there at the moment of the kill.
    EXPECT_THAT(StoredCerts(L"CA"), testing::Contains(root.der));
    const Crls crls = StoredCrls();
    // Both CRLs may be present if the writer died between storing the new one and removing the
    // old. None at all, or one that is not whole, would be a loss.
    EXPECT_FALSE(crls.empty());
    for (const Bytes& crl : crls) EXPECT_THAT(series, testing::Contains(crl));
  }
  // The store is neither locked nor left with two of one series.
  InstallCrl(series[1]);
  // One complete installation clears up what a killed writer left, so a single CRL of the series
  // remains.
  EXPECT_THAT(StoredCrls(), ElementsAre(series[1]));
  Delete(L"CA", passing.der);  // whether the last writer left it or not
  TakeErrors();
  EXPECT_THAT(StoredCerts(L"CA"), ElementsAre(root.der));
}

/// The folder that holds a store's certificates.
fs::path CertFolderOf(StoreBackEnd backEnd, const std::string& store) {
  // The two back ends differ in naming: the directory store uses the bare store name, the system
  // store adds a hyphen and more, so its folder is searched for by prefix. Either must exist
  // already, hence the calls to `Trust` before this one.
  if (backEnd == StoreBackEnd::Directory) return DataDirectory() / "pkcs11" / "certs" / store;
  for (const auto& entry : fs::directory_iterator(".local/share/zorv/stores")) {
    // Made absolute because the folder is used as the place and target of links and compared with
    // the log.
    if (entry.path().filename().string().starts_with(store + "-")) return fs::absolute(entry.path());
  }
  throw std::runtime_error("no folder for " + store);
}

void ChangeOwner(const fs::path& path, uid_t owner) {
  // An owner alone is changed; -1 leaves the group as it is. `chown` follows links, so the tests
  // change the target before they put a link to it in place.
  if (chown(path.c_str(), owner, static_cast<gid_t>(-1)) != 0) throw std::runtime_error("cannot chown");
}

// Another user who could write a store's folder, or plant a folder or file in its place, would choose the
// trusted roots.
TEST_P(Stores, TrustNoFolderOrFileThatAnotherUserMayHaveWritten) {
  const TestCert root = TestCert::Root();
  const TestCert leaf = root.Issue();
  Trust(root);
  const fs::path folder = CertFolderOf(GetParam(), "ROOT");
  const fs::path home = std::getenv("HOME");
  std::optional<TestGroup> group;
  // The directory store finds no root at all where it cannot trust its configuration.
  const auto storedOrNone = [] {
    try {
      return StoredCerts(L"ROOT");
    } catch (const std::runtime_error&) {
      return std::vector<Bytes>();
    }
  };
  std::vector<fs::path> objects;
  // Leaves out hidden entries such as the lock file, so that what remains is the stored
  // certificate.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with(".")) objects.push_back(entry.path());
  }
  ASSERT_THAT(objects, testing::SizeIs(1));
  const fs::path object = objects[0];
  const fs::path elsewhere = fs::absolute("elsewhere");
  const uid_t nobody = getpwnam("nobody")->pw_uid;
  const fs::path sticky = fs::absolute("sticky");
  fs::create_directory(sticky);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  // Changes the moved folder and what lies directly in it, so that no file of the user's own is
  // left behind the link.
  const auto chownAll = [&](uid_t owner) {
    ChangeOwner(elsewhere, owner);
    for (const auto& entry : fs::directory_iterator(elsewhere)) ChangeOwner(entry.path(), owner);
  };
  // Returns the action instead of doing it, for use in the table. The arguments are copied into it
  // because they are gone when it runs; `group` is taken by reference and must outlive the table's
  // use.
  const auto groupOf = [&](std::vector<std::string> members, bool primaryOfAnother, const fs::path& path) {
    return [&, members, primaryOfAnother, path] {
      group.emplace(members, primaryOfAnother);
      group->Own(path);
    };
  };
  const auto dropGroup = [&](const fs::path& path) {
    return [&, path] {
      // The path is taken from the group first, and only then does the group itself go.
      TestGroup::Disown(path);
      group.reset();
    };
  };
  constexpr int kNotTheirs = 13042, kSharedGroup = 13043, kOpenToAll = 13044;
  const struct {
    const char* name;
    std::function<void()> plant;
    // Has to restore exactly what `plant` changed, because all rows work on the same folder and
    // file.
    std::function<void()> undo;
    // False where just the certificate's file is at fault: the folder is still good, so a refused
    // installation is not expected and not tried.
    bool folderRefused;
    int reason;
  } cases[] = {
      {"a folder that others may write",
       [&] { fs::permissions(folder, fs::perms::others_write, fs::perm_options::add); },
       [&] { fs::permissions(folder, fs::perms::others_write, fs::perm_options::remove); }, true, kOpenToAll},
      {"a folder that a group with another member may write", groupOf({"root", "nobody"}, false, folder),
       dropGroup(folder), true, kSharedGroup},
      {"a folder that the primary group of another user may write", groupOf({"root"}, true, folder),
       dropGroup(folder), true, kSharedGroup},
      {"a folder above it that others may write",
       [&] { fs::permissions(folder.parent_path(), fs::perms::others_write, fs::perm_options::add); },
       [&] { fs::permissions(folder.parent_path(), fs::perms::others_write, fs::perm_options::remove); },
       true, kOpenToAll},
      {"a home that others may write",
       [&] { fs::permissions(home, fs::perms::others_write, fs::perm_options::add); },
       [&] { fs::permissions(home, fs::perms::others_write, fs::perm_options::remove); }, true, kOpenToAll},
      {"a home that a group with another member may write", groupOf({"root", "nobody"}, false, home),
       dropGroup(home), true, kSharedGroup},
      {"a link to another user's folder",
       [&] {
         // The folder is moved away with its content, so the link leads to a store that looks the
         // same and differs in its owner.
         fs::rename(folder, elsewhere);
         chownAll(nobody);
         fs::create_directory_symlink(elsewhere, folder);
       },
       [&] {
         // Removes the link, not what it points to. It must be gone before the folder can take its
         // old name again.
         fs::remove(folder);
         chownAll(0);
         fs::rename(elsewhere, folder);
       },
       true, kNotTheirs},
      // In a sticky folder anyone may make a name first; only what the user or root owns there is theirs.
      {"a link to a folder that another user made in a sticky folder",
       [&] {
         fs::rename(folder, sticky / "ROOT");
         ChangeOwner(sticky / "ROOT", nobody);
         fs::create_directory_symlink(sticky / "ROOT", folder);
       },
       [&] {
         fs::remove(folder);
         ChangeOwner(sticky / "ROOT", 0);
         fs::rename(sticky / "ROOT", folder);
       },
       true, kNotTheirs},
      // Whoever may write the folder that holds the link may point it elsewhere after it was judged.
      {"a link to the user's own folder, in a folder that others may write",
       [&] {
         // Owner and mode of the target stay good, so the refusal can come from nothing but the
         // folder that holds the link.
         fs::rename(folder, elsewhere);
         fs::create_directory_symlink(elsewhere, folder);
         fs::permissions(folder.parent_path(), fs::perms::others_write, fs::perm_options::add);
       },
       [&] {
         fs::permissions(folder.parent_path(), fs::perms::others_write, fs::perm_options::remove);
         fs::remove(folder);
         fs::rename(elsewhere, folder);
       },
       true, kOpenToAll},
      {"a file of another user", [&] { ChangeOwner(object, nobody); }, [&] { ChangeOwner(object, 0); }, false,
       kNotTheirs},
      {"a file that others may write",
       [&] { fs::permissions(object, fs::perms::others_write, fs::perm_options::add); },
       [&] { fs::permissions(object, fs::perms::others_write, fs::perm_options::remove); }, false,
       kOpenToAll},
      {"a file that a group with another member may write", groupOf({"root", "nobody"}, false, object),
       dropGroup(object), false, kSharedGroup},
  };
  for (const auto& [name, plant, undo, folderRefused, reason] : cases) {
    SCOPED_TRACE(name);
    plant();
    EXPECT_THAT(storedOrNone(), IsEmpty());
    // The leaf's root is still on disk, so a valid chain here would mean that the refused store
    // was used all the same.
    EXPECT_FALSE(ChainOf(leaf.der).valid);
    // A call that fails for want of the store says why.
    EXPECT_EQ(Delete(L"ROOT", root.der), 0);
    EXPECT_THAT(TakeErrors(), testing::Contains(reason));
    if (folderRefused) {
      // Installs the leaf and not the root, so that a write that got through would show up as a
      // second entry after `undo`.
      EXPECT_EQ(InstallCertToStore(leaf.der.data(), leaf.der.size(), 0, L"ROOT"), 0);
      EXPECT_THAT(TakeErrors(), testing::Contains(reason));
    }
    undo();
    // Nothing is installed again: the refusal must not have deleted or changed the root, and must
    // not be remembered once the cause is gone.
    EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
    EXPECT_TRUE(ChainOf(leaf.der).valid);
  }
  EXPECT_THAT(ReadText(DataDirectory() / "zorvLog.log"),
              testing::HasSubstr(" passed over, since others may have written " + folder.string()));
}

// On a system where each user has a group of its own, a umask of 002 makes folders that this group may
// write; they are as safe as the user's own.
TEST_P(Stores, TrustWhatOnlyTheOwnersPrivateGroupMayWrite) {
  const TestCert root = TestCert::Root();
  Trust(root);
  const fs::path folder = CertFolderOf(GetParam(), "ROOT");
  const fs::path home = std::getenv("HOME");
  // Each level that the test changes is listed: the home, the folder above the stores, the store
  // and, from the next line, its files with the lock.
  std::vector<fs::path> paths = {home, folder.parent_path(), folder};
  for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path());
  // Issues a new leaf each time, so that every case needs a chain built afresh.
  const auto expectTrusted = [&] {
    EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
    EXPECT_TRUE(ChainOf(root.Issue().der).valid);
  };
  {
    SCOPED_TRACE("root's own group, of which root is the only member");
    for (const fs::path& path : paths) fs::permissions(path, fs::perms::group_write, fs::perm_options::add);
    expectTrusted();
    // Undone before the next block, which hands the same paths to another group.
    for (const fs::path& path : paths) TestGroup::Disown(path);
  }
  {
    SCOPED_TRACE("a group that lists root alone");
    const TestGroup group({"root"});
    for (const fs::path& path : paths) group.Own(path);
    expectTrusted();
    // Must come before the end of the block, where `group` goes out of scope.
    for (const fs::path& path : paths) TestGroup::Disown(path);
  }
  {
    // Such as root's staff on older systems: no one may act as that group, so no one else may write.
    SCOPED_TRACE("a group without members");
    const TestGroup group({});
    for (const fs::path& path : paths) group.Own(path);
    expectTrusted();
    for (const fs::path& path : paths) TestGroup::Disown(path);
  }
}

// A sparse file of 3 GiB must not make the process take as much memory.
TEST_P(Stores, PassOverAFileTooLargeToLoad) {
  const TestCert root = TestCert::Root();
  Trust(root);
  const bool inDirectory = GetParam() == StoreBackEnd::Directory;
  // The name fits the back end, so that the file is taken for a stored object. The log line
  // checked at the end shows that it was indeed looked at and passed over.
  const fs::path huge =
      CertFolderOf(GetParam(), "ROOT") / (inDirectory ? "huge" : std::string(64, 'f') + ".cert1");
  std::ofstream(huge).close();
  // Growing an empty file leaves a hole, so it takes hardly any disk space. `3ULL` is needed
  // because 3 shifted by 30 is 3221225472, more than a 32-bit int holds.
  fs::resize_file(huge, 3ULL << 30);

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_THAT(StoredCerts(L"ROOT"), ElementsAre(root.der));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // `ru_maxrss` is the peak so far, in KiB on Linux, so memory freed again still counts. The bound
  // is 262144 KiB, or 256 MiB, where loading the file would take 3145728 KiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "KiB";
  EXPECT_THAT(ReadText(DataDirectory() / "zorvLog.log"),
              testing::HasSubstr(" passed over, since it is too large to be read whole: " + huge.string()));
}

// Only the user or root can make a FIFO there, but no reader may wait for ever.
TEST(SystemStores, ALockThatIsNoFileKeepsNoCallWaiting) {
  const TestCert root = TestCert::Root();
  Trust(root);
  const fs::path lock = CertFolderOf(StoreBackEnd::System, "ROOT") / ".lock";
  // `remove` returns false if there was nothing to remove, so this also checks that `Trust` left a
  // lock file at this path.
  ASSERT_TRUE(fs::remove(lock));
  ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
  const TestCert other = TestCert::Root();
  const Child child(
      [&] {
        // Reading must work without the lock, while the installation, which needs it, must be
        // refused with 13015 as the first code.
        const bool listed = StoredCerts(L"ROOT") == std::vector<Bytes>{root.der};
        const bool refused = InstallCertToStore(other.der.data(), other.der.size(), 0, L"ROOT") == 0;
        const bool said = TakeErrors().at(0) == 13015;
        return listed && refused && said;
      },
      20);
  EXPECT_TRUE(child.Succeeds());
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  // `lstat` describes a link itself, so a link in place of the lock file would not pass for its
  // target.
  if (lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
  return status;
}

/// Runs as nobody, who locks each of `paths` that this user may open, and holds on until killed.
std::unique_ptr<Child> LockAsNobody(const std::vector<fs::path>& paths) {
  // The child writes one byte when its locks are held, so the caller cannot go on before there is
  // something to wait for.
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("cannot make a pipe");
  auto holder = std::make_unique<Child>([&] {
    const passwd* nobody = getpwnam("nobody");
    // The order matters: groups and group ID can be given up only while the process is still root.
    // Real, effective and saved IDs are all set, so nothing of root's rights remains.
    if (setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
      return false;
    for (const fs::path& path : paths) {
      // Read access is enough for `flock`, which is why a file that others may merely read
      // matters. `O_NONBLOCK` lets the open of a FIFO return at once. A path that nobody may not
      // open is skipped, not a failure.
      const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (file >= 0 && flock(file, LOCK_EX) != 0) return false;
    }
    ::write(ready[1], "1", 1);
    // Keeps the descriptors open, and with them the locks, which the kernel drops when the process
    // is killed.
    pause();
    return false;
  });
  char step = 0;
  const bool started = read(ready[0], &step, 1) == 1;
  close(ready[0]);
  close(ready[1]);
  if (!started) throw std::runtime_error("nobody locked nothing");
  return holder;
}

// A store's folder that all may read is trusted, and so is a lock file of this user's that they may read,
// or one that root put there for another. Whoever may open what a call locks, or plants it behind a link,
// could keep every call on the store waiting: none may wait, none follows the link, and the lock file that
// a call makes is private.
TEST_P(Stores, AnotherUserKeepsNoCallWaiting) {
  const TestCert root = TestCert::Root();
  const TestCert other = TestCert::Root();
  Trust(root);
  const fs::path folder = CertFolderOf(GetParam(), "ROOT");
  const fs::path lock = folder / ".lock";
  const fs::path home = std::getenv("HOME");
  // Opens every level from the store's folder up to and including the home, so that nobody can
  // reach the folder and lock it.
  for (fs::path path = folder; path != home.parent_path(); path = path.parent_path())
    fs::permissions(path, fs::perms(0755));
  const passwd* nobody = getpwnam("nobody");
  const fs::path nobodys = fs::absolute("nobodys");
  WriteText(nobodys, "");
  ASSERT_EQ(chown(nobodys.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  // Must never come into being: if it exists after a call, the call has created its lock file
  // through the planted link.
  const fs::path nowhere = fs::absolute("made-through-a-link");
  // Clears away the lock of the row before, then plants the new one. `plant` is copied, since the
  // argument is a temporary that is gone when the action runs.
  const auto replaceLock = [&](const std::function<void()>& plant) {
    return [&, plant] {
      fs::remove(lock);
      plant();
    };
  };
  const struct {
    const char* name;
    std::function<void()> plant;
    // Whether installing and deleting must succeed. Where the lock cannot be used they must be
    // refused, but the listing has to work in every row.
    bool changes;
  } cases[] = {
      {"the folder itself", [] {}, true},
      {"a lock file that all may read", replaceLock([&] {
         WriteText(lock, "");
         fs::permissions(lock, fs::perms(0644));
       }),
       false},
      {"a lock file of another user's", replaceLock([&] {
         WriteText(lock, "");
         ASSERT_EQ(chown(lock.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
         fs::permissions(lock, fs::perms(0600));
       }),
       false},
      {"a link to a file of another user's", replaceLock([&] { fs::create_symlink(nobodys, lock); }), false},
      {"a link to where nothing is", replaceLock([&] { fs::create_symlink(nowhere, lock); }), false},
      {"a FIFO", replaceLock([&] { ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0); }), false},
  };
  for (const auto& [name, plant, changes] : cases) {
    SCOPED_TRACE(name);
    plant();
    // Started after `plant`, so that it locks what the row put there and not the file before it.
    const auto holder = LockAsNobody({folder, lock});
    // `changes` is a structured binding, and capturing it under its own name makes an ordinary
    // variable of it for the lambda.
    const Child caller(
        [&, changes = changes] {
          const bool listed = StoredCerts(L"ROOT") == std::vector<Bytes>{root.der};
          const int installed = InstallCertToStore(other.der.data(), other.der.size(), 0, L"ROOT");
          // If the installation succeeded, this takes `other` out again and the next row starts
          // with `root` alone. Otherwise it asks for `root`, which is there, so the refusal cannot
          // be for want of the certificate.
          const int deleted = Delete(L"ROOT", changes ? other.der : root.der);
          const Codes codes = TakeErrors();
          // The results are compared with a bool, so success has to be exactly 1. Codes must be
          // queued if the calls were refused, and none if they succeeded.
          if (listed && installed == changes && deleted == changes && codes.empty() == changes) return true;
          // The child hands back no more than true or false, so the details go to the error
          // stream.
          std::cerr << "listed " << listed << ", installed " << installed << ", deleted " << deleted << ", "
                    << testing::PrintToString(codes) << "\n";
          return false;
        },
        10);
    EXPECT_TRUE(caller.Succeeds());
    // Ends the holder before the next row, as it would wait for ever otherwise.
    EXPECT_TRUE(holder->Kill());
    EXPECT_FALSE(fs::exists(nowhere));
  }
  // The last row left a FIFO here; with it gone, the installation has to make a lock file of its
  // own, whose mode and owner are then checked.
  fs::remove(lock);
  EXPECT_TRUE(Succeeded(InstallCertToStore(other.der.data(), other.der.size(), 0, L"ROOT")));
  const struct stat made = StatusOf(lock);
  // The mask keeps all permission bits and the three special ones and drops the file type.
  EXPECT_EQ(made.st_mode & 07777, 0600U);
  EXPECT_EQ(made.st_uid, geteuid());
}

TEST_P(Stores, RefuseBadArguments) {
  const TestCert root = TestCert::Root();
  const Bytes crlBytes = root.Crl();
  const uint8_t* cert = root.der.data();
  const uint8_t* crl = crlBytes.data();
  const uint32_t certSize = root.der.size();
  const uint32_t crlSize = crlBytes.size();
  CertificateExtendedInfo** certs = nullptr;
  CRLInfo** crls = nullptr;
  OutBuffer out;
  const DeviceInfo unnamed{L"Zorv GOST Provider", nullptr, nullptr};
  // Each row pairs a call with the exact list of codes it must leave. The code of the outer call
  // comes first and the cause after it: a certificate cut short by one byte gives 13015, 13009,
  // 14001.
  const std::pair<std::function<bool()>, Codes> cases[] = {
      {[&] { return InstallCertToStore(nullptr, 1, 0, L"CA"); }, {13015, 1006}},
      {[&] { return InstallCertToStore(cert, certSize, 0, nullptr); }, {13015, 1006}},
      {[&] { return InstallCertToStore(cert, 0, 0, L"CA"); }, {13015, 13009, 14001}},
      {[&] { return InstallCertToStore(cert, certSize - 1, 0, L"CA"); }, {13015, 13009, 14001}},
      {[&] { return InstallCertToStore(cert, certSize, 0, L""); }, {13015}},
      {[&] { return InstallCertToStoreWithPrivateKeyRef(cert, certSize, 0, nullptr); }, {1006}},
      {[&] { return InstallCertToStoreWithPrivateKeyRef(crl, crlSize, 0, L"MY"); }, {13009, 14001}},
      {[&] { return InstallCertToStoreWithPrivateKeyRef(cert, certSize, 0, L"MY"); }, {13018}},
      {[&] { return DeleteCertificate(0, L"CA", cert, 0); }, {1006}},
      {[&] { return DeleteCertificate(0, L"CA", crl, crlSize); }, {13009, 14001}},
      {[&] { return InstallCRLToStore(crl, 0); }, {13026, 1006}},
      {[&] { return InstallCRLToStore(cert, certSize); }, {13026, 13025, 14001}},
      {[&] { return InstallCrlToStore(crl, crlSize, 0, L""); }, {13026}},
      {[&] { return DeleteCrl(0, nullptr, crl, crlSize); }, {1006}},
      {[&] { return DeleteCrl(0, L"CA", cert, certSize); }, {13025, 14001}},
      {[&] { return DeleteCrl(0, L"CA", crl, crlSize); }, {7000}},
      {[&] { return GetCertInfosFromStore(0, L"CA", &certs, nullptr); }, {13021, 1006}},
      {[&] { return GetCertInfosFromStore(0, L"", &certs, &out.size); }, {13021}},
      {[&] { return GetCRLInfosFromStore(nullptr, &crls, &out.size); }, {11035, 1006}},
      {[&] { return GetCRLInfosFromStore(L"", &crls, &out.size); }, {11035}},
      {[&] { return GetCertFromDevice(nullptr, &out.data, &out.size); }, {17002, 1006}},
      {[&] { return InstallCertToDevice(cert, 0, &unnamed); }, {13100, 1006}},
      {[&] { return InstallCertToDevice(crl, crlSize, &unnamed); }, {13100, 13009, 14001}},
      {[&] { return DeleteContainer(&unnamed); }, {17003, 1006}},
      {[&] { return GetOIDByCertAndType(cert, certSize, 0) != nullptr; }, {1007, 1006}},
      {[&] { return PfxExportCert(cert, certSize, L"password", &out.data, &out.size); }, {13031}},
  };
  for (int row = 0; const auto& [call, codes] : cases) {
    // Rows have no names, so the trace gives their position, counted from 0.
    SCOPED_TRACE(row++);
    EXPECT_FALSE(call());
    // Taking the codes also empties the queue, so a row cannot see those of the row before.
    EXPECT_EQ(TakeErrors(), codes);
  }
  // The output variables are shared by all rows and start out empty, so this one check shows that
  // no failed call wrote to them.
  EXPECT_FALSE(certs || crls || out.data || out.size);
}

}  // namespace
