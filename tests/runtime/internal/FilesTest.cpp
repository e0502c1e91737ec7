/*
 * Checks reading, writing and replacing files against the real file system, with the faults a disk
 * can show. The main promise is that of OutputFile: new content goes through Open, Write or Sink,
 * and Commit, and a replacement that was not committed leaves the old file as it was and no stray
 * files beside it. Faults come from special devices, a limit on file size and a table of kernel
 * calls that fail on request. Tests work with relative names in the current directory.
 */
#include "tests/support/Files.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <thread>

#include "base/FileDescriptor.h"
#include "base/ScopeExit.h"
#include "base/WriteBack.h"
#include "certdata/Common.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/IniFile.h"
#include "runtime/files/InputFile.h"
#include "runtime/files/OutputFile.h"
#include "runtime/files/Paths.h"

namespace {

namespace fs = std::filesystem;

Bytes BytesOf(std::string_view text) {
  return ToBytes(AsBytes(text));
}

// Counts the entries of the current directory, so that a leftover temporary file shows as a
// difference.
auto CountFiles() {
  return std::distance(fs::directory_iterator("."), {});
}

/// As on a disk that is full after `size` bytes of any file.
auto LimitFileSize(rlim_t size) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Without this the signal would end the process; ignored, it lets the write fail with an error
  // instead.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, because an ordinary process could not raise the hard one
  // again.
  const rlimit limited{size, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
  // The caller must keep the result in a variable, or the limit is lifted at once.
  return ScopeExit([old] { setrlimit(RLIMIT_FSIZE, &old); });
}

TEST(File, ReadsByLinePieceAndRest) {
  Zorv_file file;
  ASSERT_TRUE(file.open(L"файл", "w+b"));
  EXPECT_EQ(file.readAll(), Bytes());
  ASSERT_TRUE(file.write(AsBytes("abcdef\nghij")));
  // Read through a second handle while the first is still open, so write must not leave data in a
  // buffer.
  EXPECT_EQ(ReadText("файл"), "abcdef\nghij");

  EXPECT_EQ(file.getFileSize(), 11);
  // As with fgets, the size counts a terminator: 5 gives at most four bytes. A line longer than
  // that comes in parts, and only the last part holds the newline.
  EXPECT_EQ(file.getLine(5), BytesOf("abcd"));
  EXPECT_EQ(file.getLine(5), BytesOf("ef\n"));
  EXPECT_EQ(file.read(1), BytesOf("g"));
  // Four bytes, three and one have been read.
  EXPECT_EQ(file.getpos(), 8);
  EXPECT_EQ(file.readLastData(), BytesOf("hij"));
  // At the end of the file a line is empty, which differs from the missing value of a failed read.
  EXPECT_EQ(file.getLine(5), Bytes());
  // Reads from the start, wherever the position was.
  EXPECT_EQ(file.readAll(), BytesOf("abcdef\nghij"));
}

TEST(File, RemovalIsAnnouncedOnlyForAName) {
  WriteText("файл", "");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Zorv_file::remove(nullptr));
  EXPECT_TRUE(Zorv_file::remove(L"файл"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "try delete файл\n");
  EXPECT_FALSE(Zorv_file::remove(L"файл"));
}

TEST(File, AReadErrorIsNotTheEndOfTheFile) {
  Zorv_file directory;
  // Linux opens a directory for reading and fails only at the read, which gives a read error
  // without a broken disk.
  ASSERT_TRUE(directory.open(L".", "rb"));
  EXPECT_FALSE(directory.readAll());
  EXPECT_FALSE(directory.getLine(10));
  for (const wchar_t* path : {L".", L"missing", L"", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_FALSE(LoadFile(path, FileForm::Raw));
    EXPECT_FALSE(LoadFile(path, FileForm::DerOrBase64));
  }
}

TEST(File, AFullDeviceFailsTheWrite) {
  Zorv_file file;
  // This device opens normally and refuses each write for lack of space. A single byte would fit
  // in a buffer, so write must push it out before it can report success.
  ASSERT_TRUE(file.open(L"/dev/full", "wb"));
  EXPECT_FALSE(file.write(AsBytes("x")));
  EXPECT_FALSE(Common::WriteDataToFile(L"/dev/full", AsBytes("x")));
  EXPECT_TRUE(Common::WriteDataToFile(L"/dev/null", AsBytes("x")));
}

TEST(OutputFile, AFullDiskLeavesTheOldContent) {
  WriteText("target", "old");
  const auto files = CountFiles();
  {
    // Four bytes let the file be opened and begun, but not finished. The inner scope ends both the
    // limit and the output before the result is inspected.
    const auto limit = LimitFileSize(4);
    OutputFile output;
    ASSERT_TRUE(output.Open(L"target"));
    // The sink reports failure by throwing, where Write returns false. A commit after that must
    // refuse, or half the content would replace the old.
    EXPECT_THROW(output.Sink()(AsBytes("too long")), Failure);
    EXPECT_FALSE(output.Commit());
    EXPECT_FALSE(Common::WriteDataToFile(L"target", AsBytes("too long")));
    EXPECT_FALSE(CIniFile::Save("target", {{.section = "too long"}}));
  }
  EXPECT_EQ(ReadText("target"), "old");
  EXPECT_EQ(CountFiles(), files);
}

TEST(OutputFile, LeavesNothingWithoutACommit) {
  const auto files = CountFiles();
  {
    OutputFile output;
    ASSERT_TRUE(output.Open(L"target") && output.Write(AsBytes("new")));
    // The name is taken at once, and stays empty until the commit.
    EXPECT_EQ(ReadText("target"), "");
  }
  EXPECT_EQ(CountFiles(), files);
}

TEST(OutputFile, ReplacesItsOwnInputThroughALinkAndKeepsThePermissions) {
  // Several pieces long, so the input is still being read after output has been written. Writing
  // straight into the target would destroy what is yet to be read.
  const Bytes content = SampleBytes(3 * InputFile::kPieceSize);
  WriteFile("target", content);
  chmod("target", 0640);
  fs::create_symlink("target", "link");
  EXPECT_TRUE(IsSameFile(L"link", L"./target"));
  EXPECT_FALSE(IsSameFile(L"target", L"."));
  // Two names that lead to no file are not the same file, even when they are spelled alike.
  EXPECT_FALSE(IsSameFile(L"missing", L"missing"));

  OutputFile output;
  ASSERT_TRUE(output.Open(L"link") && output.Write(AsBytes("!")));
  ASSERT_TRUE(StreamFile(L"target", FileForm::Raw, output.Sink()) && output.Commit());
  EXPECT_TRUE(ReadText("target") == "!" + std::string(AsText(content)));
  // The file behind the link was replaced, not the link.
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(fs::status("target").permissions(), fs::perms(0640));
}

// Such a link leads to an open file, which has no folder to make a file beside: it is written in place.
TEST(OutputFile, WritesThroughTheLinksOfProc) {
  WriteText("target", "old content");
  // Open for reading only: the output opens the file anew through the link and does not write to
  // this descriptor.
  const FileDescriptor file(open("target", O_RDONLY | O_CLOEXEC));
  const std::wstring name = L"/proc/self/fd/" + std::to_wstring(file.get());
  EXPECT_TRUE(Common::WriteDataToFile(name.c_str(), AsBytes("new")));
  // Shorter than the old content, so writing in place must also cut off the rest.
  EXPECT_EQ(ReadText("target"), "new");
  fs::create_symlink("/dev/null", "device");
  EXPECT_TRUE(Common::WriteDataToFile(L"device", AsBytes("x")));
}

TEST(OutputFile, RefusesWhatCannotBeAFile) {
  fs::create_symlink("loop", "loop");
  for (const wchar_t* path :
       {L".", L"missing/", L"missing/file", L"loop", L"", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_FALSE(OutputFile().Open(path));
  }
}

/// The kernel's write-back calls, counted, with one of them failing as a disk would.
struct FaultyWriteBack {
  enum Fault { None, Starting, Waiting, Flushing, LosingTheFlush, NoAsynchronousIo };

  static inline Fault fault = None;
  static inline int setups = 0;
  static inline int flushes = 0;

  static constexpr WriteBackCalls kCalls = {
      [](int file, off_t offset, off_t count, unsigned flags) {
        // A call with just this flag starts the writing of a stretch; any other flags count as
        // waiting for it.
        const Fault failing = flags == SYNC_FILE_RANGE_WRITE ? Starting : Waiting;
        return fault == failing ? (errno = EIO, -1)
                                : kKernelWriteBackCalls.syncRange(file, offset, count, flags);
      },
      [](unsigned events, aio_context_t* context) {
        ++setups;
        return fault == NoAsynchronousIo ? (errno = ENOSYS, -1L)
                                         : kKernelWriteBackCalls.setup(events, context);
      },
      kKernelWriteBackCalls.destroy,
      [](aio_context_t context, long count, iocb** requests) {
        // Only flushes are counted, told apart by the opcode of the first request.
        flushes += requests[0]->aio_lio_opcode == IOCB_CMD_FDSYNC;
        return kKernelWriteBackCalls.submit(context, count, requests);
      },
      [](aio_context_t context, long least, long most, io_event* events, timespec* timeout) {
        const long got = kKernelWriteBackCalls.getEvents(context, least, most, events, timeout);
        // The call itself succeeds here and the error lies in the event's result, so both must be
        // checked.
        if (got == 1 && fault == Flushing) events[0].res = -EIO;
        // The event has really been collected, but the caller is told that the collection failed
        // and so cannot know how the flush ended.
        return got == 1 && fault == LosingTheFlush ? (errno = EINVAL, -1L) : got;
      },
  };
};

// An output of three stretches, written in pieces that end within pages, from each of the three places that
// write one: a replacement that appears when committed, one that appears as written, and the old file itself.
TEST(OutputFile, AWriteBackThatFailsAtAnyStepFailsTheCommit) {
  const Bytes content = SampleBytes(size_t{25} << 20 | 100);
  // Seven bytes over a mebibyte shift each piece's end further off the page boundary. The content
  // takes 25 writes.
  constexpr size_t kPiece = (size_t{1} << 20) + 7;
  WriteBack::calls = &FaultyWriteBack::kCalls;
  // The table is shared by the whole process, so it has to be put back even if an assertion ends
  // the test early.
  const auto restore = ScopeExit([] { WriteBack::calls = &kKernelWriteBackCalls; });
  using enum FaultyWriteBack::Fault;
  using enum OutputFile::Appears;
  const std::pair<OutputFile::Appears, bool> places[] = {
      {WhenCommitted, false}, {AsWritten, false}, {WhenCommitted, true}};
  for (const auto fault : {None, Starting, Waiting, Flushing, LosingTheFlush, NoAsynchronousIo}) {
    for (const auto& [appears, inPlace] : places) {
      SCOPED_TRACE(testing::Message() << "fault " << fault << ", appears " << static_cast<int>(appears)
                                      << (inPlace ? ", in place" : ""));
      WriteText("target", "old");
      // Made before the output opens, this descriptor gives the in-place case a path under /proc
      // to the old file.
      const FileDescriptor old(open("target", O_RDONLY | O_CLOEXEC));
      const std::wstring path = inPlace ? L"/proc/self/fd/" + std::to_wstring(old.get()) : L"target";
      FaultyWriteBack::fault = fault;
      FaultyWriteBack::setups = FaultyWriteBack::flushes = 0;
      bool committed = false;
      // On a thread of its own, which keeps no context of the kernel's yet.
      std::thread([&] {
        OutputFile output;
        ASSERT_TRUE(output.Open(path.c_str(), appears));
        for (size_t at = 0; at < content.size(); at += kPiece) {
          // Some faults already show in a write, others only in the commit; either way the commit
          // has to report failure.
          if (!output.Write(ByteView(content).subspan(at, std::min(content.size() - at, kPiece)))) break;
        }
        committed = output.Commit();
        if (fault == None) {
          // The thread kept the context for its next output.
          EXPECT_TRUE(Common::WriteDataToFile(L"second", content));
          EXPECT_EQ(FaultyWriteBack::setups, 1);
        }
      }).join();
      // A kernel without asynchronous I/O is no failure: the output must then finish by other
      // means.
      const bool healthy = fault == None || fault == NoAsynchronousIo;
      EXPECT_EQ(committed, healthy);
      if (fault == NoAsynchronousIo) {
        EXPECT_EQ(FaultyWriteBack::flushes, 0);
      } else if (fault != Starting && fault != Waiting) {
        // After a failed start or wait it is left open whether a flush is still tried.
        EXPECT_GE(FaultyWriteBack::flushes, 1);
      }
      if (healthy) {
        EXPECT_TRUE(ReadFile("target") == content);
      } else if (appears == WhenCommitted && !inPlace) {
        EXPECT_EQ(ReadText("target"), "old");
      }
    }
  }
}

TEST(Paths, TheDataDirectoryIsNamedAfterTheProgramAndMadeOnDemand) {
  // Tied to the name of the test program: renaming that means changing this.
  const fs::path expected = fs::current_path() / ".runtime_internal_test";
  fs::remove_all(expected);
  EXPECT_EQ(Narrow(getPath()), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(getdir("/a/b/c"), "/a/b");
  EXPECT_EQ(getdir("c"), "");
}

TEST(Paths, IdentifiersAreFresh) {
  EXPECT_THAT(Narrow(getUID()), testing::MatchesRegex("zorv-[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
  EXPECT_NE(getUID(), getUID());
}

}  // namespace
