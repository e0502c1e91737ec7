// File names that another program, or user, chose: FIFOs, devices and endless inputs.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"

namespace {

namespace fs = std::filesystem;

int AskDvcs(int32_t service, DVCSDataInfo data) {
  const Zorv_DVCSRequestInfo info{.service = service, .data = &data};
  OutBuffer request;
  return CreateDVCSRequest(&info, &request.data, &request.size);
}

/// A call on a named file; the codes tell what it recorded.
using NamedCall = std::function<int(const wchar_t* name)>;

constexpr unsigned kPatienceSeconds = 20;

class HostileNames : public testing::Test {
 protected:
  HostileNames() {
    WriteFile("attached", Sign(signer, content));
    WriteFile("detached", Sign(signer, content, 0));
    WriteFile("data", content);
  }

  /// Fails unless `call` with `planted` fails at once, with the codes that `unopenable` gives.
  testing::AssertionResult FailsLike(const NamedCall& call, const fs::path& planted,
                                     const fs::path& unopenable) const {
    const Child child(
        [&] {
          const bool refused = call(unopenable.wstring().c_str()) == 0;
          const Codes expected = TakeErrors();
          const bool plantedRefused = call(planted.wstring().c_str()) == 0;
          const Codes codes = TakeErrors();
          if (refused && plantedRefused && codes == expected) return true;
          std::cerr << testing::PrintToString(codes) << " instead of " << testing::PrintToString(expected)
                    << "\n";
          return false;
        },
        kPatienceSeconds);
    if (child.Succeeds()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "hung, succeeded or gave other codes";
  }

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

  const TestCert root = TestCert::Root();
  const Signer signer{root};
  const Bytes content = SampleBytes(1000);
};

TEST_F(HostileNames, AFifoWithoutAWriterIsAnInputThatCannotBeOpened) {
  constexpr char kFifo[] = "input-fifo";
  ASSERT_EQ(mkfifo(kFifo, 0600), 0);
  bool detached = false;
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
    EXPECT_TRUE(FailsLike(call, fs::absolute(kFifo), fs::absolute("missing")));
  }
}

TEST_F(HostileNames, AFifoWithoutAReaderIsAnOutputThatCannotBeOpened) {
  constexpr char kFifo[] = "output-fifo";
  ASSERT_EQ(mkfifo(kFifo, 0600), 0);
  const TestCert recipient = root.Issue();
  const auto encode = [&](auto init) {
    return [&recipient, init](const wchar_t* name) {
      MustSucceed(AddReceiverCert(recipient.der.data(), recipient.der.size()));
      return init(name);
    };
  };
  const Bytes detachedSignature = ReadFile("detached");
  const std::pair<const char*, NamedCall> cases[] = {
      {"InitCreateEds",
       [&](const wchar_t* name) {
         return InitCreateEds(signer.der.data(), signer.der.size(), name, nullptr, 0);
       }},
      {"InitCreateEdsWithPin",
       [&](const wchar_t* name) {
         return InitCreateEdsWithPin(signer.der.data(), signer.der.size(), name, nullptr, 0, nullptr);
       }},
      {"InitMsgConvertContext",
       [&](const wchar_t* name) {
         return InitMsgConvertContext(name, detachedSignature.data(), detachedSignature.size());
       }},
      {"InitEncodeMessage", encode([](const wchar_t* name) { return InitEncodeMessage(name); })},
      {"InitEncodeMessageWithPin",
       encode([](const wchar_t* name) { return InitEncodeMessageWithPin(name, nullptr); })},
      {"InitDecodeMessage", [](const wchar_t* name) { return InitDecodeMessage(name); }},
      {"InitDecodeMessageWithPin",
       [](const wchar_t* name) { return InitDecodeMessageWithPin(name, nullptr); }},
      {"InitVerifyEds", [](const wchar_t* name) { return InitVerifyEds(true, name, false); }},
      {"GetDataFromSignFile", [](const wchar_t* name) { return GetDataFromSignFile(L"attached", name); }},
      {"AddSignByHashJoinComponents",
       [&](const wchar_t* name) {
         OutBuffer hash;
         MustSucceed(InitAddSignByHash(L"detached", true, L"data", signer.der.data(), signer.der.size(),
                                       &hash.data, &hash.size));
         const Bytes signerCms = SignDigest(signer, hash.bytes());
         return AddSignByHashJoinComponents(signerCms.data(), signerCms.size(), name);
       }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(FailsLike(call, fs::absolute(kFifo), fs::absolute("missing/out")));
  }
}

/// Peak memory of this process in KiB.
long PeakKibibytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// A regression would fill the memory, so it runs in a child whose address space is capped well above the
// bound; what counts is that the call fails without coming near it.
TEST_F(HostileNames, AnEndlessOrHugeFileLoadedWholeFailsAtOnce) {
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
          limit.rlim_cur = static_cast<rlim_t>(size) * 1024 + kRoom;
          setrlimit(RLIMIT_AS, &limit);
          std::ofstream("/proc/self/clear_refs") << "5";  // the peak, as this process has it now
          const long before = PeakKibibytes();
          const auto start = std::chrono::steady_clock::now();
          const bool refused = BeginByHash(input.wstring().c_str(), true, L"data") == 0;
          const Codes codes = TakeErrors();
          const auto seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          const long growth = PeakKibibytes() - before;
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
