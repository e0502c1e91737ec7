/*
 * Checks the two limits on a download, the size of the answer and the time without progress,
 * against a local server.
 */
#include <gtest/gtest.h>

#include <latch>

#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"
#include "tests/support/HttpServer.h"

namespace {

const Bytes kEarlier = {42};

bool Fetch(const std::string& url, const HttpLimits& limits) {
  Bytes response = kEarlier;
  const bool fetched = HttpDownloader(false, FromUtf8(url)).perform(response, limits);
  // The buffer starts with a marker byte that must survive a failed download and be replaced by a
  // successful one.
  EXPECT_EQ(response == kEarlier, !fetched);
  return fetched;
}

TEST(HttpLimits, AnOversizedAnswerFailsWhetherOrNotItIsAnnounced) {
  HttpServer server;
  const std::string announced = server.Serve("/announced", Bytes(32));
  const std::string chunked = server.Handle("/chunked", [](const HttpRequest&) {
    // Chunk sizes are hexadecimal, so "10" is 16 bytes and two chunks make 32. No total is
    // announced, so the limit can only be applied as data arrives. 32 passes and 31 fails: the
    // limit is inclusive.
    const std::string chunk = "10\r\n" + std::string(16, 'x') + "\r\n";
    return HttpResponse{ToBytes(AsBytes(chunk + chunk + "0\r\n\r\n")), 200, {"Transfer-Encoding: chunked"}};
  });
  for (const std::string& url : {announced, chunked}) {
    EXPECT_TRUE(Fetch(url, {.answerSize = 32})) << url;
    EXPECT_FALSE(Fetch(url, {.answerSize = 31})) << url;
  }
}

TEST(HttpLimits, ASilentServerIsGivenUp) {
  // Declared before the server so that it outlives it, since the handler waits on it.
  std::latch givenUp(1);
  HttpServer server;
  const std::string url = server.Handle("/", [&](const HttpRequest&) {
    givenUp.wait();
    return HttpResponse{};
  });
  EXPECT_FALSE(Fetch(url, {.withoutProgress = std::chrono::seconds(1)}));
  // Releases the handler, which would otherwise wait for ever.
  givenUp.count_down();
}

}  // namespace
