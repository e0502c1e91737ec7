/*
 * Checks how failures are named, recorded and reported: the function name cut out of a compiler's
 * signature, the record of error codes, the texts for HTTP statuses and the layout of a log line.
 * The record belongs to a thread, and taking from it empties it, so tests that record codes also
 * take them.
 */
#include <gmock/gmock.h>

#include <thread>

#include "runtime/errors/Failure.h"
#include "runtime/errors/FunctionName.h"
#include "runtime/errors/ZorvTreskError.h"
#include "runtime/log/ZorvLogger.h"
#include "tests/runtime/TraceLog.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(FunctionName, IsFoundInTheSignaturesOfBothCompilers) {
  // Brackets in return types, template arguments and namespace names must not pass for the
  // parameter list. A lambda goes by the function around it, and operator< and operator() keep the
  // brackets that are part of their names.
  const std::pair<const char*, const char*> cases[] = {
      {"int Sign(const uint8_t*, uint32_t)", "Sign"},
      {"Sign(const uint8_t*, uint32_t)::<lambda()>", "Sign"},
      {"auto Sign(const uint8_t *, uint32_t)::(anonymous class)::operator()() const", "Sign"},
      {"static std::vector<unsigned char> {anonymous}::A::Read(T) [with T = int]", "Read"},
      {"const wchar_t *(anonymous namespace)::Read(int)", "Read"},
      {"std::function<void(std::span<int>)> Box<T>::Sink() [with T = void(int)]", "Sink"},
      {"Parse<Record, Step(int)::<lambda()> >(int)::<lambda()>", "Parse"},
      {"Name::~Name()", "~Name"},
      {"bool operator<(const Name&, const Name&)", "operator<"},
      {"void Step::operator()(int) const", "operator()"},
      {"Plain", "Plain"},
  };
  for (const auto& [signature, name] : cases) EXPECT_EQ(BareFunctionName(signature), name);
}

TEST(ErrorRouting, AWorkerThreadHandsItsCodesBack) {
  RecordError(Error::BadArgument);
  ErrorCodes fromWorker;
  std::jthread([&] {
    RecordError(Error::NetworkFailed);
    // The codes have to be taken on the worker itself, since the main thread cannot reach its
    // record; the join comes before they are read.
    fromWorker = ErrorRouting::TakeCodes();
  }).join();
  ErrorRouting::AppendCodes(fromWorker);
  // Newest first: the code appended last leads. Taking the messages clears the codes too, as the
  // next check shows.
  EXPECT_THAT(ErrorRouting::TakeMessages(), ElementsAre(ErrorRouting::GetTreskErrorInfo(Error::NetworkFailed),
                                                        ErrorRouting::GetTreskErrorInfo(Error::BadArgument)));
  EXPECT_THAT(ErrorRouting::PeekCodes(), ElementsAre());
}

TEST(ErrorRouting, AnIsolatedStepLeavesTheRecordAsItWas) {
  RecordError(Error::BadArgument);
  {
    // Starts with an empty record and, at the end of the scope, drops what was added and brings
    // the earlier codes back.
    const IsolatedErrors isolated;
    RecordError(Error::NetworkFailed);
    EXPECT_THAT(ErrorRouting::PeekCodes(), ElementsAre(Error::NetworkFailed));
  }
  EXPECT_THAT(ErrorRouting::TakeCodes(), ElementsAre(Error::BadArgument));
}

TEST(HttpStatusTexts, EachNamesItsOwnStatus) {
  size_t known = 0;
  for (uint32_t status = 0; status < 600; ++status) {
    const std::wstring text = ZorvTreskErrorClass::GetHTTPErrorCodeInfo(status);
    // This fallback text is the only sign of an unknown status, so rewording it would make all 600
    // numbers count as known.
    if (text == L"Неизвестная ошибка") continue;
    ++known;
    EXPECT_THAT(text, HasSubstr(L"код " + std::to_wstring(status)));
  }
  // Has to change whenever a status text is added or removed.
  EXPECT_EQ(known, 37u);
}

TEST(Logger, PadsTheLevelAndIgnoresAnUnknownKind) {
  zorvLogger.AddMessage(zorvLogType::Info, "known", L" kind");
  zorvLogger.AddMessage(static_cast<zorvLogType>(7), "unknown", L" kind");
  // The log still ends with the first message, so the unknown kind wrote nothing.
  EXPECT_THAT(ReadText(LogOf()), testing::EndsWith("] INFO  -'known kind' \n\n"));
}

}  // namespace
