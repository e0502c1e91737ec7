#include <pthread.h>

#include <latch>
#include <set>
#include <thread>

#include "tests/support/Files.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Results.h"

namespace {

int Get(const wchar_t* url) {
  const uint8_t body = 0;
  OutBuffer answer;
  return SendHttpRequest(0, url, &body, 1, &answer.data, &answer.size);
}

TEST(ErrorRecord, SurvivesTheHelpersAndIsHandedOutOnce) {
  ASSERT_EQ(Get(nullptr), 0);
  WriteText("kept", "content");
  GetZorvTreskErrorString(1006);
  FreePtrMemory(nullptr);
  GetZorvErrorInfo(nullptr);
  SetProxyNameAndPassword(nullptr, nullptr);
  EXPECT_EQ(SecureDeleteFile(L"kept"), 0);
  EXPECT_EQ(ReadText("kept"), "content");
  EXPECT_EQ(TakeErrors(), (Codes{9001, 1006}));

  ZorvErrorInfo untouched{.systemError = 7, .count = 7};
  GetZorvErrorInfo(&untouched);
  EXPECT_EQ(untouched.systemError, 7);
  EXPECT_EQ(untouched.count, 7u);
}

TEST(ErrorRecord, BelongsToTheLastCall) {
  HttpServer server;
  Get(nullptr);
  Get(Wide(server.Url("/missing")).c_str());
  EXPECT_EQ(TakeErrors(), Codes{9001});
  Get(nullptr);
  ASSERT_EQ(Get(Wide(server.Serve("/", {})).c_str()), 1);
  EXPECT_EQ(TakeErrors(), Codes{});
}

TEST(ErrorRecord, IsSeparateForEachThread) {
  std::latch bothFailed(2);
  const auto failAndRead = [&](const wchar_t* url, const Codes& expected) {
    Get(url);
    bothFailed.arrive_and_wait();
    EXPECT_EQ(TakeErrors(), expected);
  };
  std::thread other(failAndRead, L"unknown://host", Codes{9001});
  failAndRead(nullptr, Codes{9001, 1006});
  other.join();
}

TEST(ErrorMessages, CoverTheCatalogueAndNothingElse) {
  const std::wstring unknown = L"Неизвестная ошибка";
  std::multiset<std::wstring> messages;
  for (uint32_t code = 0; code < 100'000; ++code) {
    if (const wchar_t* message = GetZorvTreskErrorString(code); message != unknown) messages.insert(message);
  }
  EXPECT_EQ(messages.size(), 481u);
  EXPECT_EQ(std::set(messages.begin(), messages.end()).size(), 480u);
  EXPECT_STREQ(GetZorvTreskErrorString(9001), L"Ошибка сетевого обращения.");
  EXPECT_EQ(GetZorvTreskErrorString(13041)[0], L'C');
  for (const uint32_t gap : {0u, 7027u, 13020u, 71055u, UINT32_MAX})
    EXPECT_EQ(GetZorvTreskErrorString(gap), unknown);
}

TEST(Slots, AreDistinctAndEmptyAfterLoad) {
  const std::set keys{tlsHashingFileClassIndex, tlsZorvTreskErrorClassIndex,    tlsCreateEDSClassIndex,
                      tlsVerifyEDSClassIndex,   tlsMsgConvertContextClassIndex, tlsEncryptClassIndex,
                      tlsDecryptClassIndex,     tlsAddSignByHashClassIndex,     tlsCachingContainerClassIndex,
                      tlsHardwareEDSClassIndex, tlsCryptoSystemTypeIndex,       tlsCreateXAdESClassIndex};
  EXPECT_EQ(keys.size(), 12u);
  for (const uint32_t key : keys) EXPECT_EQ(pthread_getspecific(key), nullptr);
}

}  // namespace
