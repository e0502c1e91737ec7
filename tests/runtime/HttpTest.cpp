#include <optional>

#include "tests/runtime/TraceLog.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const uint8_t kNoBody = 0;

/// Nothing on a failure, which must have left the generic code alone and the outputs untouched.
std::optional<Bytes> Send(bool post, const std::string& url, ByteView body = {&kNoBody, 0}) {
  OutBuffer answer;
  if (SendHttpRequest(post, Wide(url).c_str(), body.data(), body.size(), &answer.data, &answer.size) == 1) {
    EXPECT_NE(answer.data, nullptr);
    return answer.bytes();
  }
  EXPECT_EQ(TakeErrors(), Codes{9001});
  EXPECT_EQ(answer.data, nullptr);
  return std::nullopt;
}

std::optional<Bytes> Get(const std::string& url) {
  return Send(false, url);
}

std::string WithUserInfo(std::string url, const std::string& userInfo) {
  return url.insert(std::string_view("http://").size(), userInfo + "@");
}

TEST(Http, GetAndPostCarryBinaryBodies) {
  HttpServer server;
  const Bytes content = SampleBytes(300'000);
  const std::string echo =
      server.Handle("/echo", [](const HttpRequest& request) { return HttpResponse{request.body}; });

  EXPECT_EQ(Get(server.Serve("/file", content)), content);
  EXPECT_EQ(Send(true, echo, content), content);
  EXPECT_EQ(Send(true, echo), Bytes());
  EXPECT_EQ(Send(false, echo, content), Bytes());

  auto requests = server.Requests();
  EXPECT_EQ(requests.at(0).headers["user-agent"], "libcurl-agent/1.0");
  EXPECT_EQ(requests.at(2).method, "POST");
  EXPECT_EQ(requests.at(3).method, "GET");
  EXPECT_THAT(ReadText(LogOf()),
              AllOf(HasSubstr("'debug_cbREQUEST: '"), HasSubstr("'debug_cbGET /file"),
                    HasSubstr("'debug_cbRESPONSE: HTTP/1.1 200"), HasSubstr("'debug_cbRECIEVED: "),
                    HasSubstr("'debug_cbTRANSMIT: "), HasSubstr("curl_easy_perform without proxy")));
}

TEST(Http, EveryNullArgumentIsRefused) {
  OutBuffer answer;
  const auto expectRefused = [](int result) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TakeErrors(), (Codes{9001, 1006}));
  };
  const wchar_t* url = L"http://127.0.0.1/";
  expectRefused(SendHttpRequest(0, url, nullptr, 0, &answer.data, &answer.size));
  expectRefused(SendHttpRequest(0, url, &kNoBody, 0, nullptr, &answer.size));
  expectRefused(SendHttpRequest(0, url, &kNoBody, 0, &answer.data, nullptr));
}

TEST(Http, OnlyStatus200SucceedsAndRedirectsAreNotFollowed) {
  HttpServer server;
  const std::string location = "Location: " + server.Serve("/elsewhere", {1});
  for (const int status : {201, 302, 404, 500}) {
    EXPECT_FALSE(Get(server.Handle("/", [&](const HttpRequest&) {
      return HttpResponse{{1}, status, {location}};
    })));
    EXPECT_THAT(ReadText(LogOf()), HasSubstr("Network error! HTTP CODE :: " + std::to_string(status) + "\n"));
  }
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(Http, OtherSchemesAreNeverOpened) {
  HttpServer server;
  const std::string address = server.Url().substr(std::string_view("http").size());
  const std::string urls[] = {"gopher" + address + "/_GET%20/%20HTTP/1.0%0d%0a", "dict" + address,
                              "file:///dev/zero"};
  for (const std::string& url : urls) EXPECT_FALSE(Get(url)) << url;
  EXPECT_THAT(server.Requests(), IsEmpty());
  EXPECT_EQ(Occurrences("\n Network error 1! Curl couldn't connect\n", ReadText(LogOf())), std::size(urls));
}

TEST(Http, UntrustedTlsServerIsRefused) {
  const TestCert cert = TestCert::Root({.key = KeyKind::Rsa, .extensions = "subjectAltName=IP:127.0.0.1\n"});
  const std::string address = HttpServer().Url().substr(std::string_view("http://").size());
  const Process server(
      {"openssl s_server -www -accept", address, "-cert", cert.certFile, "-key", cert.keyFile});

  // libcurl's result 7 means that the server is not listening yet, 60 that its certificate is not trusted.
  for (size_t tries = 1; tries < 1000; ++tries, std::this_thread::sleep_for(20ms)) {
    ASSERT_FALSE(Get("https://" + address));
    if (Occurrences("Network error 7!", ReadText(LogOf())) < tries) break;
  }
  EXPECT_THAT(ReadText(LogOf()), HasSubstr("Network error 60!"));
}

class HttpProxy : public testing::Test {
 protected:
  HttpProxy() {
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    proxy_.Handle("*", [](const HttpRequest& request) {
      const auto credentials = request.headers.find("proxy-authorization");
      if (credentials == request.headers.end())
        return HttpResponse{{}, 407, {"Proxy-Authenticate: Basic realm=\"r\""}};
      return HttpResponse{ToBytes(AsBytes(credentials->second))};
    });
  }

  /// "direct", or the credentials that the proxy got.
  std::string Route() const { return std::string(AsText(Get(url_).value_or(Bytes()))); }

  HttpServer proxy_;
  HttpServer origin_;
  std::string url_ = origin_.Serve("/", ToBytes(AsBytes("direct")));
};

TEST_F(HttpProxy, IsUsedOnlyBetweenSettingAndResetting) {
  for (const char* name : {"http_proxy", "all_proxy"}) setenv(name, proxy_.Url().c_str(), 1);
  unsetenv("HTTP_PROXY");
  SetProxyNameAndPassword(L"first", nullptr);
  setenv("HTTP_PROXY", proxy_.Url().c_str(), 1);
  EXPECT_EQ(Route(), "direct");

  SetProxyNameAndPassword(L"я", L"p@:ss");
  EXPECT_EQ(Route(), "Basic 0Y86cEA6c3M=");

  SetProxyNameAndPassword(L"", nullptr);
  EXPECT_EQ(Route(), "direct");
}

TEST_F(HttpProxy, NoCredentialsReachTheLog) {
  // libcurl names the user of each authentication it answers; the names are secret here too.
  url_ = WithUserInfo(url_, "secretsite:secret1");
  for (const std::string& address : {proxy_.Url(), WithUserInfo(proxy_.Url(), "secretenv:secret2"),
                                     std::string("odd://env:secret3@host"), std::string("env:secret4@[")}) {
    setenv("HTTP_PROXY", address.c_str(), 1);
    SetProxyNameAndPassword(L"secretuser", L"secret5");
    Route();
  }
  const auto requests = proxy_.Requests();
  ASSERT_TRUE(requests.at(1).headers.contains("proxy-authorization"));
  ASSERT_TRUE(requests.at(1).headers.contains("authorization"));
  EXPECT_THAT(ReadText(LogOf()),
              AllOf(HasSubstr("odd://***@host"), Not(HasSubstr("secret")), Not(HasSubstr("Authorization"))));
}

}  // namespace
