// File names that another program, or user, chose: FIFOs, devices, endless inputs, and the links and files
// that another user plants in a shared folder.
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"

namespace {

namespace fs = std::filesystem;

// Gives back only the status; the request itself is released with its buffer. The data is taken by
// value, so the pointer to it stays valid for the whole call.
int AskDvcs(int32_t service, DVCSDataInfo data) {
  const Zorv_DVCSRequestInfo info{.service = service, .data = &data};
  OutBuffer request;
  return CreateDVCSRequest(&info, &request.data, &request.size);
}

uid_t Nobody() {
  return getpwnam("nobody")->pw_uid;
}

gid_t NoGroup() {
  return getpwnam("nobody")->pw_gid;
}

/// Gives a link or file to `nobody`, as if that user had made it.
void Plant(const fs::path& path) {
  // Changes the link itself. A call that follows links would give away the target instead, and
  // would fail on a dangling link. Giving files away takes root's rights.
  if (lchown(path.c_str(), Nobody(), NoGroup()) != 0)
    throw std::runtime_error("cannot plant " + path.string());
}

/// A folder like /tmp, which the test (root) owns.
fs::path StickyFolder(const fs::path& path) {
  fs::create_directory(path);
  // Set in a step of its own, because the mode of a newly made folder is cut down by the umask.
  // The result is 01777.
  fs::permissions(path, fs::perms::all | fs::perms::sticky_bit);
  return fs::absolute(path);
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  // Does not follow links, so a link shows its own owner and mode and not those of its target.
  if (lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
  return status;
}

/// The exit status of a process that StopAtTheFirstRename ended.
constexpr int kStoppedAtARename = 77;

/// Ends this process, as a kill would, when it is about to rename anything.
void StopAtTheFirstRename() {
  // The kernel answers a filtered call with SIGSYS, and the handler leaves with _exit, so no
  // destructor or exit handler gets to tidy up, just as after a kill. The filter cannot be removed
  // again, so this belongs in a child process.
  struct sigaction stop {};
  stop.sa_handler = [](int) { _exit(kStoppedAtARename); };
  sigaction(SIGSYS, &stop, nullptr);
  // Not every architecture has the two older calls, so they are added only where the headers
  // define them.
  std::vector<unsigned> calls = {__NR_renameat2};
#ifdef __NR_renameat
  calls.push_back(__NR_renameat);
#endif
#ifdef __NR_rename
  calls.push_back(__NR_rename);
#endif
  std::vector<sock_filter> program = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (size_t i = 0; i < calls.size(); ++i) {
    // Past the checks that follow and the answer that allows the call.
    const auto skipped = static_cast<uint8_t>(calls.size() - i);
    // With three calls the program is: load, three checks, allow, trap. The first check skips 3
    // instructions, namely two checks and the allow, and the last one skips 1; both land on the
    // trap. A call that matches none falls through to the allow.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[i], skipped, 0));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // Without the first setting the kernel refuses a filter from a process that lacks the privilege
  // for it.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
    throw std::runtime_error("cannot filter the system calls");
}

// Hidden names are listed too, so a temporary file that starts with a dot shows up in the
// comparisons.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// A call on a named file; the codes tell what it recorded.
using NamedCall = std::function<int(const wchar_t* name)>;

// The time that a child gets. A call that hangs on a FIFO or an endless device thus becomes a
// failed test and does not block the run.
constexpr unsigned kPatienceSeconds = 20;

class HostileNames : public testing::Test {
 protected:
  // Writes the input files that the tests and the outputs below name by relative path. The members
  // are complete by then, since they are initialised before this body runs.
  HostileNames() {
    WriteFile("attached", Sign(signer, content));
    WriteFile("detached", Sign(signer, content, 0));
    WriteFile("data", content);
    WriteFile("attached-document", Sign(signer, document));
  }

  /// One of the outputs that take a file name. `begin` writes all but the end: the streamed ones take every
  /// chunk but the last, the others the whole call. Each answers 1 when it succeeds, and stops at a failure.
  struct Output {
    const char* name;
    std::function<int(const wchar_t* name)> begin;
    std::function<int()> end;
    // Tells what a reader of the output's name may find before `end` has run: content that is
    // still growing, nothing new until the whole is there, or already the finished output. The
    // tests on killed processes expect different things for each.
    enum class Seen {
      AsItGrows,
      WhenComplete,
      /// `begin` is the whole call.
      AtOnce,
    } seen;
  };

  std::vector<Output> Outputs() const {
    // These views point into the fixture's document: 299,000 bytes go into the first step and the
    // last 1,000 into the second. The outputs must therefore not outlive the fixture.
    const ByteView whole = document;
    const ByteView head = whole.first(whole.size() - 1000);
    const ByteView tail = whole.last(1000);
    // Builds a row from the Init call alone, so that the variants with and without a PIN share
    // their steps. The receiver is added anew for each envelope, before Init.
    const auto encode = [this, head, tail](auto init) {
      return Output{nullptr,
                    [this, head, init](const wchar_t* name) {
                      MustSucceed(AddReceiverCert(recipient.der.data(), recipient.der.size()));
                      return init(name) == 1 ? EncodeMessageUpdate(head.data(), head.size(), false) : 0;
                    },
                    [tail] { return EncodeMessageUpdate(tail.data(), tail.size(), true); },
                    Output::Seen::AsItGrows};
    };
    // Holds back the last 100 bytes of the envelope, so the decryption cannot finish in the first
    // step. The second step must also be able to name the certificate that opened it.
    const auto decode = [this](auto init) {
      return Output{nullptr,
                    [this, init](const wchar_t* name) {
                      const ByteView head = ByteView(envelope).first(envelope.size() - 100);
                      return init(name) == 1 ? DecodeMessageUpdate(head.data(), head.size(), false) : 0;
                    },
                    [this] {
                      const ByteView tail = ByteView(envelope).last(100);
                      OutBuffer cert;
                      return DecodeMessageUpdate(tail.data(), tail.size(), true) == 1
                                 ? GetDecodedCert(&cert.data, &cert.size)
                                 : 0;
                    },
                    Output::Seen::WhenComplete};
    };
    const auto sign = [this, head, tail](auto init) {
      return Output{nullptr,
                    [this, head, init](const wchar_t* name) {
                      return init(name) == 1 ? CryptMessageUpdate(head.data(), head.size(), false) : 0;
                    },
                    [tail] { return CryptMessageUpdate(tail.data(), tail.size(), true); },
                    Output::Seen::AsItGrows};
    };
    // Fills in the name that the three helpers above leave null.
    const auto named = [](const char* name, Output output) {
      output.name = name;
      return output;
    };
    return {
        named("InitCreateEds", sign([this](const wchar_t* name) {
                return InitCreateEds(signer.der.data(), signer.der.size(), name, nullptr, 0);
              })),
        named("InitCreateEdsWithPin", sign([this](const wchar_t* name) {
                return InitCreateEdsWithPin(signer.der.data(), signer.der.size(), name, nullptr, 0, nullptr);
              })),
        {"InitMsgConvertContext",
         [this, head](const wchar_t* name) {
           // The detached signature is given whole at the start and the content is streamed after
           // it. The last chunk does not complete the output; MsgConvertFinish does.
           return InitMsgConvertContext(name, detachedDocument.data(), detachedDocument.size()) == 1
                      ? MsgConvertUpdate(head.data(), head.size(), false)
                      : 0;
         },
         [tail] { return MsgConvertUpdate(tail.data(), tail.size(), true) == 1 ? MsgConvertFinish() : 0; },
         Output::Seen::AsItGrows},
        named("InitEncodeMessage", encode([](const wchar_t* name) { return InitEncodeMessage(name); })),
        named("InitEncodeMessageWithPin",
              encode([](const wchar_t* name) { return InitEncodeMessageWithPin(name, nullptr); })),
        named("InitDecodeMessage", decode([](const wchar_t* name) { return InitDecodeMessage(name); })),
        named("InitDecodeMessageWithPin",
              decode([](const wchar_t* name) { return InitDecodeMessageWithPin(name, nullptr); })),
        {"InitVerifyEds",
         [this](const wchar_t* name) {
           const ByteView head = ByteView(attachedDocument).first(attachedDocument.size() - 100);
           return InitVerifyEds(true, name, false) == 1
                      ? CryptMsgVerifyUpdate(head.data(), head.size(), false)
                      : 0;
         },
         [this] {
           const ByteView tail = ByteView(attachedDocument).last(100);
           uint32_t count = 0;
           const int result =
               CryptMsgVerifyUpdate(tail.data(), tail.size(), true) == 1 ? VerifyEdsSignature(&count) : 0;
           // The verification is freed on failure too, so the next row starts without one; the
           // result is kept from before.
           VerifyEdsFreeResource();
           return result;
         },
         Output::Seen::WhenComplete},
        {"GetDataFromSignFile",
         [](const wchar_t* name) { return GetDataFromSignFile(L"attached-document", name); },
         [] { return 1; }, Output::Seen::AtOnce},
        {"AddSignByHashJoinComponents",
         [this](const wchar_t* name) {
           OutBuffer hash;
           // Takes two calls: this one gives the digest that the new signer has to sign, and the
           // join below writes the output. Only the join sees the name under test, so an error
           // here is raised and not counted as a refusal.
           MustSucceed(InitAddSignByHash(L"detached", true, L"data", signer.der.data(), signer.der.size(),
                                         &hash.data, &hash.size));
           const Bytes signerCms = SignDigest(signer, hash.bytes());
           return AddSignByHashJoinComponents(signerCms.data(), signerCms.size(), name);
         },
         [] { return 1; }, Output::Seen::AtOnce},
    };
  }

  /// The whole output; 1 when it succeeds.
  static int Write(const Output& output, const fs::path& name) {
    // A failed first step skips the second, so the codes recorded last are those of the call that
    // refused the name.
    return output.begin(name.wstring().c_str()) == 1 ? output.end() : 0;
  }

  /// Fails unless `call` with `planted` fails at once, with the codes that `unopenable` gives.
  testing::AssertionResult FailsLike(const NamedCall& call, const fs::path& planted,
                                     const fs::path& unopenable) const {
    // Calls twice in one child: first with a name that surely cannot be opened, to learn the
    // expected codes, then with the planted one. No code is written down here, so the tests hold
    // for any export. A hang ends with the child's time limit.
    const Child child(
        [&] {
          const bool refused = call(unopenable.wstring().c_str()) == 0;
          const Codes expected = TakeErrors();
          const bool plantedRefused = call(planted.wstring().c_str()) == 0;
          const Codes codes = TakeErrors();
          if (refused && plantedRefused && codes == expected) return true;
          // Printed by the child, because the parent learns only whether it succeeded.
          std::cerr << testing::PrintToString(codes) << " instead of " << testing::PrintToString(expected)
                    << "\n";
          return false;
        },
        kPatienceSeconds);
    if (child.Succeeds()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "hung, succeeded or gave other codes";
  }

  // Only the status matters to the callers, so the digest is dropped. Which of the two names is
  // the hostile one depends on the test.
  int BeginByHash(const wchar_t* signature, bool detached, const wchar_t* data) {
    OutBuffer hash;
    return InitAddSignByHash(signature, detached, data, signer.der.data(), signer.der.size(), &hash.data,
                             &hash.size);
  }

  int Archive(const wchar_t* signature, bool detached, const wchar_t* data) {
    ArchiveTsParams params = {signature, 0, L"scratch", detached, data, L"http://127.0.0.1:9", L"archived"};
    FILETIME expiry{};
    return TimeStampingForArchiveOfSignature(&params, &expiry);
  }

  // Each of these members is built from earlier ones: the signers from the root, the messages from
  // a signer and the document, the envelope from the recipient. Moving one up would use an object
  // that does not exist yet.
  const TestCert root = TestCert::Root();
  const Signer signer{root};
  const Signer recipient{root, {.key = KeyKind::GostXchA, .install = true}};
  const Bytes content = SampleBytes(1000);
  /// Large enough that a streamed output has written much of it before its end.
  const Bytes document = SampleBytes(300'000, 2);
  const Bytes attachedDocument = Sign(signer, document);
  const Bytes detachedDocument = Sign(signer, document, 0);
  const Bytes envelope = [this] {
    // The receiver has to be registered before EncryptData, which takes only the content.
    MustSucceed(AddReceiverCert(recipient.der.data(), recipient.der.size()));
    OutBuffer sealed;
    MustSucceed(EncryptData(document.data(), document.size(), &sealed.data, &sealed.size));
    return sealed.bytes();
  }();
};

TEST_F(HostileNames, AFifoWithoutAWriterIsAnInputThatCannotBeOpened) {
  constexpr char kFifo[] = "input-fifo";
  ASSERT_EQ(mkfifo(kFifo, 0600), 0);
  bool detached = false;
  // In each row 0 stands for failure. GetEncodedFileType reports it with -1, so its row
  // translates. Where an export takes two names, it has a row for each, and the other name is a
  // file that exists.
  const std::pair<const char*, NamedCall> cases[] = {
      {"IsSignDetachedByFileName",
       [&](const wchar_t* name) { return IsSignDetachedByFileName(name, &detached); }},
      {"GetEncodedFileType", [](const wchar_t* name) { return GetEncodedFileType(name) == -1 ? 0 : 1; }},
      {"GetDataFromSignFile", [](const wchar_t* name) { return GetDataFromSignFile(name, L"out"); }},
      {"InitAddSignByHash, detached", [&](const wchar_t* name) { return BeginByHash(name, true, L"data"); }},
      {"InitAddSignByHash, attached",
       [&](const wchar_t* name) { return BeginByHash(name, false, L"scratch"); }},
      {"InitAddSignByHash, content",
       [&](const wchar_t* name) { return BeginByHash(L"detached", true, name); }},
      {"TimeStampingForArchiveOfSignature",
       [&](const wchar_t* name) { return Archive(name, false, L"data"); }},
      {"TimeStampingForArchiveOfSignature, content",
       [&](const wchar_t* name) { return Archive(L"detached", true, name); }},
      {"pkcs11OpenSession", [](const wchar_t* name) { return pkcs11OpenSession(name, 0); }},
      {"pkcs11OpenSessionOnToken", [](const wchar_t* name) { return pkcs11OpenSessionOnToken(name, "1"); }},
      {"CreateDVCSRequest",
       [](const wchar_t* name) {
         return AskDvcs(ZORV_DVCS_CPD, {ZORV_DVCS_FILE, name});
       }},
      {"CreateDVCSRequest, content",
       [](const wchar_t* name) {
         return AskDvcs(ZORV_DVCS_VSD,
                        {.kind = ZORV_DVCS_DETACHED_FILES, .path = L"detached", .contentPath = name});
       }},
      {"pkcs11EnumTokens",
       [](const wchar_t* name) {
         uint32_t count = 0;
         tokenInfo** tokens = nullptr;
         return pkcs11EnumTokens(name, &count, &tokens);
       }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    // Opening a FIFO to read normally waits for a writer, and none ever comes here. The export
    // must give up at once, with the same codes as for a file that is missing.
    EXPECT_TRUE(FailsLike(call, fs::absolute(kFifo), fs::absolute("missing")));
  }
}

TEST_F(HostileNames, AFifoWithoutAReaderIsAnOutputThatCannotBeOpened) {
  constexpr char kFifo[] = "output-fifo";
  ASSERT_EQ(mkfifo(kFifo, 0600), 0);
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.name);
    const NamedCall call = [&](const wchar_t* name) { return Write(output, name); };
    // Opening a FIFO to write normally waits for a reader. The name to compare with lies in a
    // folder that does not exist, since a merely missing file would be created and the call would
    // succeed.
    EXPECT_TRUE(FailsLike(call, fs::absolute(kFifo), fs::absolute("missing/out")));
  }
}

// The kernel's protection of sticky folders is off on many hosts, as here; the library applies it itself.
TEST_F(HostileNames, WhatAnotherUserPlantsInAStickyFolderSteersNoOutput) {
  const fs::path shared = StickyFolder("shared");
  WriteText("victim", "precious");
  fs::create_directory("victim-folder");
  int row = 0;
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.name);
    // A number of its own for each output keeps the planted names apart, as all outputs use the
    // same shared folder.
    const std::string n = std::to_string(row++);
    // Writes into a missing folder first, only for the codes. The refusal of the planted name must
    // look the same, so a caller sees an ordinary output that cannot be opened.
    const auto failsLikeAMissingFolder = [&](const fs::path& name) {
      Write(output, "missing/out");
      const Codes expected = TakeErrors();
      const bool refused = Write(output, name) != 1;
      const Codes codes = TakeErrors();
      return refused && codes == expected ? testing::AssertionSuccess()
                                          : testing::AssertionFailure() << testing::PrintToString(codes);
    };

    const fs::path link = shared / (n + "-link");
    // A link to a file that exists: following it would overwrite the victim, whose content is
    // checked after the loop.
    fs::create_symlink(fs::absolute("victim"), link);
    Plant(link);
    EXPECT_TRUE(failsLikeAMissingFolder(link));

    const fs::path dangling = shared / (n + "-dangling");
    // A link to a file that does not exist: following it would create that file in the working
    // directory.
    fs::create_symlink(fs::absolute("made-" + n), dangling);
    Plant(dangling);
    EXPECT_TRUE(failsLikeAMissingFolder(dangling));
    EXPECT_FALSE(fs::exists(fs::symlink_status("made-" + n)));

    const fs::path prepared = shared / (n + "-file");
    // A plain file that anyone may write. Opening it would work, but the output would then belong
    // to another user, so it has to be refused and left as it was.
    WriteText(prepared, "nobody's");
    fs::permissions(prepared, fs::perms(0666));
    Plant(prepared);
    EXPECT_TRUE(failsLikeAMissingFolder(prepared));
    EXPECT_EQ(ReadText(prepared), "nobody's");
    EXPECT_EQ(StatusOf(prepared).st_uid, Nobody());

    const fs::path folderLink = shared / (n + "-folder");
    // Here the link is not the last part of the path but a folder on the way to it, so checking
    // the final name alone would not be enough.
    fs::create_directory_symlink(fs::absolute("victim-folder"), folderLink);
    Plant(folderLink);
    EXPECT_TRUE(failsLikeAMissingFolder(folderLink / "out"));

    // A link of the user's own is written through, also to a file yet to be made.
    const fs::path own = shared / (n + "-own");
    fs::create_symlink(fs::absolute("own-" + n), own);
    EXPECT_TRUE(Succeeded(Write(output, own)));
    // Replacing the link by a new file would also give a readable output, so the link is checked
    // as well as its target.
    EXPECT_TRUE(fs::is_symlink(own));
    EXPECT_GT(fs::file_size("own-" + n), 0U);

    // Writing to a device stays allowed.
    EXPECT_TRUE(Succeeded(Write(output, "/dev/null")));
  }
  EXPECT_EQ(ReadText("victim"), "precious");
  EXPECT_TRUE(fs::is_empty("victim-folder"));
  // Nothing was made in the shared folder either.
  EXPECT_EQ(Entries(shared).size(), 5 * Outputs().size());
}

TEST_F(HostileNames, AnOutputNeverBelongsToAnotherUserNorTakesTheirMode) {
  fs::create_directory("nobodys");
  // The folder belongs to nobody but is not sticky, so unlike in the test above the outputs
  // succeed, by taking the place of what is there.
  ASSERT_EQ(chown("nobodys", Nobody(), NoGroup()), 0);
  // With this umask a new file gets at most mode 0600, which is easy to tell from the 0666 and
  // 0640 of the files prepared below.
  const mode_t usual = umask(077);
  int row = 0;
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.name);
    const std::string n = std::to_string(row++);
    // The test runs as root, so a file of our own has owner 0. The size shows that the content is
    // really the output and not the few bytes written in advance.
    const auto expectOurs = [](const fs::path& path, mode_t mode) {
      const struct stat status = StatusOf(path);
      EXPECT_EQ(status.st_uid, 0U) << path;
      EXPECT_EQ(status.st_mode & 07777, mode) << path;
      EXPECT_GT(status.st_size, 100) << path;
    };
    // Made in advance by nobody, for all to read.
    const fs::path prepared = fs::path("nobodys") / (n + "-prepared");
    WriteText(prepared, "nobody's");
    fs::permissions(prepared, fs::perms(0666));
    Plant(prepared);
    EXPECT_TRUE(Succeeded(Write(output, prepared)));
    // 0600 and not 0666: a mode taken over from the prepared file would let everyone read the
    // output.
    expectOurs(prepared, 0600);

    // Another name of nobody's file.
    const fs::path secret = fs::path("nobodys") / (n + "-secret");
    WriteText(secret, "nobody's");
    fs::permissions(secret, fs::perms(0640));
    Plant(secret);
    const fs::path hard = n + "-hard";
    // Both names lead to one file, so writing in place would change nobody's file as well. The
    // output must put a new file under this name and leave the other name alone.
    fs::create_hard_link(secret, hard);
    EXPECT_TRUE(Succeeded(Write(output, hard)));
    expectOurs(hard, 0600);
    EXPECT_EQ(ReadText(secret), "nobody's");
    EXPECT_EQ(StatusOf(secret).st_uid, Nobody());

    // A file of our own keeps its mode.
    const fs::path own = n + "-own";
    WriteText(own, "old");
    fs::permissions(own, fs::perms(0640));
    EXPECT_TRUE(Succeeded(Write(output, own)));
    // The umask would make a new file 0600, so 0640 shows that the mode was carried over from the
    // old one.
    expectOurs(own, 0640);
  }
  // The umask belongs to the process, so it is put back for the tests that follow.
  umask(usual);
}

// A kill -9 after each output's first step. What appears whole appears only at its end, so until then no
// name holds any of it, and neither does the old file lose its content.
TEST_F(HostileNames, AKilledCallLeavesNoContentUnderAnyName) {
  int row = 0;
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.name);
    const fs::path folder = "killed-" + std::to_string(row++);
    fs::create_directory(folder);
    WriteText(folder / "old", "old");
    int begun[2];
    ASSERT_EQ(pipe(begun), 0);
    const Child child([&] {
      // One output is finished and a second, over an existing file, is left after its first step.
      // The child reports through the pipe and then pauses, so the kill finds it in exactly this
      // state.
      const bool written = Write(output, folder / "new") == 1;
      const bool begunOld = output.begin((folder / "old").wstring().c_str()) == 1;
      char step = written && begunOld ? '1' : '0';
      ::write(begun[1], &step, 1);
      pause();
      return false;
    });
    char step = 0;
    // Waits for the child's report; without it the folder might be looked at before the second
    // output was begun.
    ASSERT_EQ(read(begun[0], &step, 1), 1);
    close(begun[0]);
    close(begun[1]);
    ASSERT_EQ(step, '1');
    const auto expectOnlyTheOutputs = [&] {
      // Checked while the child still lives and again after the kill. So the unfinished content
      // may neither show under a temporary name meanwhile nor stay behind later.
      EXPECT_EQ(Entries(folder), (std::set<std::string>{"new", "old"}));
      EXPECT_GT(fs::file_size(folder / "new"), 100U);
      // The other kinds have already written to the old name by now, so the old content is
      // expected only where the output appears when complete.
      if (output.seen == Output::Seen::WhenComplete) {
        EXPECT_EQ(ReadText(folder / "old"), "old");
      }
    };
    expectOnlyTheOutputs();
    EXPECT_TRUE(child.Kill());
    expectOnlyTheOutputs();
  }
}

// Where the file system names a finished temporary file before it takes the output's name, a kill in between
// leaves it behind: it must stay private until then, whatever mode the output is to have.
TEST_F(HostileNames, AKillJustBeforeAnOutputIsInPlaceLeavesNothingForOthersToRead) {
  // An ordinary new file would get 0644 under this umask, so a temporary file with 0600 must have
  // been made private explicitly.
  const mode_t usual = umask(022);
  int row = 0;
  for (const Output& output : Outputs()) {
    SCOPED_TRACE(output.name);
    const fs::path folder = "stopped-" + std::to_string(row++);
    fs::create_directory(folder);
    const Child child([&] {
      StopAtTheFirstRename();
      Write(output, folder / "new");
      // Reached only when nothing was renamed. The exit status is then not the one of the handler,
      // and the check below fails.
      return false;
    });
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStoppedAtARename) << status;
    std::vector<struct stat> temporaries;
    for (const std::string& name : Entries(folder)) {
      if (name.starts_with(".zorv-tmp-")) temporaries.push_back(StatusOf(folder / name));
    }
    ASSERT_EQ(temporaries.size(), 1U);
    EXPECT_EQ(temporaries[0].st_mode & 07777, 0600U);
    // Whole, unless the output is seen as it grows and took its place at once.
    EXPECT_EQ(temporaries[0].st_size > 100, output.seen != Output::Seen::AsItGrows);
  }
  umask(usual);
}

// The folder is polled all along, as a reader who is not the user could.
TEST_F(HostileNames, AStreamedDecryptionKilledMidwayLeavesNoPlaintextAndShowsNoneToOthers) {
  constexpr size_t kChunk = 64 << 10;
  // 16 MiB make about 256 chunks. With a pause of a millisecond after each, the decryption is
  // still running when the kill comes.
  const Bytes plaintext = SampleBytes(16 << 20, 3);
  MustSucceed(AddReceiverCert(recipient.der.data(), recipient.der.size()));
  OutBuffer sealed;
  MustSucceed(EncryptData(plaintext.data(), plaintext.size(), &sealed.data, &sealed.size));
  fs::create_directory("plain");
  int fed[2];
  ASSERT_EQ(pipe(fed), 0);
  const Child child([&] {
    if (InitDecodeMessage(L"plain/out") != 1) return false;
    // The condition leaves out the last chunk, so the message never ends and no output can be
    // completed.
    for (size_t at = 0; at + kChunk < sealed.size; at += kChunk) {
      if (DecodeMessageUpdate(sealed.data + at, kChunk, false) != 1) return false;
      // Reports after the ninth chunk, when 576 KiB have been fed, so the parent does not kill the
      // child before there is plaintext to leak.
      if (at == 8 * kChunk) ::write(fed[1], "8", 1);
      usleep(1000);
    }
    pause();
    return false;
  });
  size_t polls = 0;
  uintmax_t mostBytesSeen = 0;
  std::set<std::string> shownToOthers;
  const auto poll = [&] {
    ++polls;
    for (const auto& entry : fs::directory_iterator("plain")) {
      struct stat status {};
      // A file may vanish between the listing and this call, which is no failure.
      if (lstat(entry.path().c_str(), &status) != 0) continue;
      mostBytesSeen = std::max<uintmax_t>(mostBytesSeen, static_cast<uintmax_t>(status.st_size));
      // Any permission for group or others counts, but only once the file holds something: an
      // empty file gives nothing away.
      if (status.st_size > 0 && (status.st_mode & 077) != 0) shownToOthers.insert(entry.path().filename());
    }
  };
  // Makes read return at once while the pipe is empty, so the loop keeps polling until the child's
  // report arrives.
  fcntl(fed[0], F_SETFL, O_NONBLOCK);
  char signal = 0;
  while (read(fed[0], &signal, 1) != 1) poll();
  // Polls on for a while after the report, during which the child goes on decrypting.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < until) poll();
  EXPECT_TRUE(child.Kill());
  close(fed[0]);
  close(fed[1]);
  std::cerr << polls << " polls; the largest file seen held " << mostBytesSeen << " bytes\n";
  // Without a fair number of polls, an empty list of exposed files would prove nothing.
  EXPECT_GT(polls, 10U);
  EXPECT_TRUE(shownToOthers.empty()) << testing::PrintToString(shownToOthers);
  // After the kill, looks through the whole working directory, as a temporary file could have been
  // made elsewhere. The output's own name may exist, but must be empty.
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    EXPECT_FALSE(entry.path().filename().native().starts_with(".zorv-tmp")) << entry.path();
    if (entry.path().parent_path().filename() == "plain") {
      EXPECT_EQ(entry.file_size(), 0U) << entry.path();
    }
  }
}

// A file that the administrator made for the user, writable, in a folder of root's: a shell's redirection
// writes it, and so does every output.
TEST_F(HostileNames, AnOutputInAFolderThatTheUserCannotWriteIsWrittenInPlace) {
  constexpr uid_t kUser = 4242;
  // Longer than the 300,000 bytes of the document, so that even an output with all of it is
  // shorter than what stood there before.
  const std::string old(400'000, 'x');
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms(0755));
  fs::create_directory("own");
  const std::vector<Output> outputs = Outputs();
  std::vector<ino_t> inodes;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const fs::path path = fs::path("locked") / std::to_string(i);
    WriteText(path, old);
    ASSERT_EQ(chown(path.c_str(), kUser, kUser), 0);
    // Remembered because an unchanged inode number shows later that the file was written in place
    // and not replaced.
    inodes.push_back(StatusOf(path).st_ino);
  }
  const Child user([&] {
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      // The user gets all but the folder "locked" itself: its files are writable, but no name in
      // it can be added, removed or replaced.
      if (entry.path() != "./locked" && lchown(entry.path().c_str(), kUser, kUser) != 0) return false;
    }
    // The user ID comes last, because the process gives up with it the right to change its groups.
    if (lchown(".", kUser, kUser) != 0 || setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 ||
        setresuid(kUser, kUser, kUser) != 0)
      return false;
    // Goes on after a failure, so one run reports every output that cannot write there.
    bool all = true;
    for (size_t i = 0; i < outputs.size(); ++i) {
      // Also in a folder of the user's own, where the new content is made beside the old.
      for (const fs::path folder : {"locked", "own"}) {
        if (Write(outputs[i], folder / std::to_string(i)) == 1) continue;
        std::cerr << outputs[i].name << " in " << folder << ": " << testing::PrintToString(TakeErrors())
                  << "\n";
        all = false;
      }
    }
    return all;
  });
  EXPECT_TRUE(user.Succeeds());
  for (size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(outputs[i].name);
    const fs::path path = fs::path("locked") / std::to_string(i);
    const struct stat status = StatusOf(path);
    EXPECT_EQ(status.st_ino, inodes[i]);
    EXPECT_EQ(status.st_uid, kUser);
    EXPECT_GT(status.st_size, 100);
    EXPECT_NE(ReadText(path), old);
    const fs::path own = fs::path("own") / std::to_string(i);
    EXPECT_EQ(StatusOf(own).st_uid, kUser);
    EXPECT_GT(fs::file_size(own), 100U);
  }
  // One entry for each output: nothing temporary was left in either folder.
  EXPECT_EQ(Entries("locked").size(), outputs.size());
  EXPECT_EQ(Entries("own").size(), outputs.size());
}

TEST_F(HostileNames, ADeviceAsContentThatIsHashedFailsAtOnce) {
  const std::pair<const char*, NamedCall> cases[] = {
      {"InitAddSignByHash, content",
       [&](const wchar_t* name) { return BeginByHash(L"detached", true, name); }},
      {"InitAddSignByHash, attached",
       [&](const wchar_t* name) { return BeginByHash(name, false, L"scratch"); }},
      {"TimeStampingForArchiveOfSignature, content",
       [&](const wchar_t* name) { return Archive(L"detached", true, name); }},
      {"CreateDVCSRequest, content",
       [](const wchar_t* name) {
         return AskDvcs(ZORV_DVCS_VSD,
                        {.kind = ZORV_DVCS_DETACHED_FILES, .path = L"detached", .contentPath = name});
       }},
  };
  for (const auto& [name, call] : cases) {
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
      SCOPED_TRACE(std::string(name) + " " + device);
      // These devices never end, so hashing to the end would never return. The refusal must come
      // within the child's time limit and look like that of a missing file.
      EXPECT_TRUE(FailsLike(call, device, fs::absolute("missing")));
    }
  }
}

/// Peak memory of this process in KiB.
long PeakKibibytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The line reads like "VmHWM:   1234 kB": six characters are the label, and stol skips the
    // blanks before the number and stops after it.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// A regression would fill the memory, so it runs in a child whose address space is capped well above the
// bound; what counts is that the call fails without coming near it.
TEST_F(HostileNames, AnEndlessOrHugeFileLoadedWholeFailsAtOnce) {
  // 64 MiB in KiB, the unit of PeakKibibytes. Loading the huge file would add about 2,097,152 KiB,
  // far more than these 65,536.
  constexpr long kGrowthKibibytes = 64 << 10;
  constexpr rlim_t kRoom = rlim_t{3} << 30;
  const fs::path huge = fs::absolute("huge");
  WriteText(huge, "");
  fs::resize_file(huge, (uintmax_t{1} << 31) - 1);  // sparse: one byte past the bound
  const fs::path inputs[] = {"/dev/zero", "/dev/urandom", huge};
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input);
    const Child child(
        [&] {
          std::ifstream mappings("/proc/self/status");
          rlimit limit{};
          getrlimit(RLIMIT_AS, &limit);
          std::string line;
          long size = 0;
          while (std::getline(mappings, line)) {
            if (line.starts_with("VmSize:")) size = std::stol(line.substr(7));
          }
          // The limit is set relative to the present size, since the child starts with all that
          // its parent had mapped. VmSize is in KiB and the limit in bytes, hence the factor.
          limit.rlim_cur = static_cast<rlim_t>(size) * 1024 + kRoom;
          setrlimit(RLIMIT_AS, &limit);
          // Without this reset an earlier, higher peak would hide the growth that the call causes.
          std::ofstream("/proc/self/clear_refs") << "5";  // the peak, as this process has it now
          const long before = PeakKibibytes();
          const auto start = std::chrono::steady_clock::now();
          // The name is given as the signature, which is loaded whole, unlike the content, which
          // is hashed.
          const bool refused = BeginByHash(input.wstring().c_str(), true, L"data") == 0;
          const Codes codes = TakeErrors();
          const auto seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          const long growth = PeakKibibytes() - before;
          // Made only after the peak was read, so that this second call cannot add to the growth
          // measured for the first.
          BeginByHash(L"missing", true, L"data");
          const Codes expected = TakeErrors();
          std::cerr << "grew by " << growth << " KiB in " << seconds << " s\n";
          return refused && codes == expected && growth < kGrowthKibibytes;
        },
        kPatienceSeconds);
    EXPECT_TRUE(child.Succeeds());
  }
}

}  // namespace
