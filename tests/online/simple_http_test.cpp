// The web client against the loopback server: parameters and encoding,
// replies byte for byte in memory and in files for each framing, the
// outcome of broken, slow and hostile replies, certificates, and requests
// abandoned while the server holds them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/online/simple_http.h"
#include "tests/online/http_test_support.h"
#include "tools/loopback_server/test_certificates.h"

namespace TL50 {
namespace {

using TFraming = TLoopbackReply::TFraming;

// Bytes 0..255 over and over, with a NUL every 256 bytes.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 256) & 0xFF);
  return bytes;
}

// A port on which nobody listens.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class SimpleHttpTest : public THttpTestBase {};

TEST_F(SimpleHttpTest, StatusIsFailedUntilStartAndUrlEncodingEscapesTheListedCharacters) {
  TSimpleHttp http;
  EXPECT_EQ(http.GetStatus(), kHttpStatusFailed);
  http.Init("http://127.0.0.1:1/", false, "");
  EXPECT_EQ(http.GetStatus(), kHttpStatusFailed);
  EXPECT_EQ(http.GetData(), nullptr);
  EXPECT_STREQ(TSimpleHttp::UrlEncode(" \"#$%&+,/:;<=>?@[\\]^`{|}").CStr(),
               "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D");
  // Letters, digits, other punctuation, controls and other characters stay.
  EXPECT_STREQ(TSimpleHttp::UrlEncode("aZ09-_.!*'()~\t\xC3\xA9").CStr(), "aZ09-_.!*'()~\t\xC3\xA9");
}

TEST_F(SimpleHttpTest, ParametersGoIntoTheQueryOfAGetAndTheBodyOfAPost) {
  TLoopbackServer& server = Serve([](const TLoopbackRequest&) { return TLoopbackReply::Text("ok"); });
  TSimpleHttp get;
  get.Init((server.BaseUrl() + "/p").c_str(), false, "");
  get.AddParam("a", "x y");
  get.AddParam("b", "&");
  get.Start(1);
  ASSERT_EQ(WaitForStatus(get), kHttpStatusComplete);
  EXPECT_STREQ(get.GetData(), "ok");

  TSimpleHttp post;
  post.Init((server.BaseUrl() + "/form").c_str(), true, "");
  post.AddParam("a", "x y");
  post.AddParam("b", "&");
  post.AddParam("n", -12);
  post.Start(1);
  ASSERT_EQ(WaitForStatus(post), kHttpStatusComplete);

  // Bytes a URL may not hold are escaped when the request starts.
  TSimpleHttp raw;
  raw.Init((server.BaseUrl() + "/a b\xC3\xA9").c_str(), false, "");
  raw.Start(1);
  ASSERT_EQ(WaitForStatus(raw), kHttpStatusComplete);

  const std::vector<TLoopbackRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/p?a=x%20y&b=%26");
  EXPECT_EQ(requests[0].Header("User-Agent"), "hvlib");
  EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/form");
  EXPECT_EQ(requests[1].body, "a=x%20y&b=%26&n=-12");
  EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].Header("Pragma"), "no-cache");
  EXPECT_FALSE(requests[1].HasHeader("Expect"));
  EXPECT_EQ(requests[2].target, "/a%20b%C3%A9");
}

TEST_F(SimpleHttpTest, RepliesArriveByteForByteInMemoryAndInFilesForEachFraming) {
  const std::string body = Pattern(100 * 1024);
  TLoopbackServer& server = Serve([&](const TLoopbackRequest& request) {
    TLoopbackReply reply;
    reply.body = body;
    reply.chunkSize = 3000;
    if (request.path == "/chunked") reply.framing = TFraming::kChunked;
    if (request.path == "/close") reply.framing = TFraming::kClose;
    return reply;
  });
  struct TCase {
    const char* path;
    bool toFile;
  };
  const std::vector<TCase> cases = {{"/length", false}, {"/chunked", false}, {"/close", false},
                                    {"/length", true},  {"/chunked", true},  {"/close", true}};
  std::vector<std::unique_ptr<TSimpleHttp>> requests;
  for (size_t i = 0; i < cases.size(); ++i) {
    requests.push_back(std::make_unique<TSimpleHttp>());
    const std::string file = cases[i].toFile ? "user:reply" + std::to_string(i) + ".bin" : "";
    requests.back()->Init((server.BaseUrl() + cases[i].path).c_str(), false, file.c_str());
    requests.back()->Start(1);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].path) + (cases[i].toFile ? " to a file" : " in memory"));
    ASSERT_EQ(WaitForStatus(*requests[i]), kHttpStatusComplete);
    if (cases[i].toFile) {
      EXPECT_EQ(requests[i]->GetData(), nullptr);
      EXPECT_EQ(ReadWholeFile(mTree->Path("user/reply" + std::to_string(i) + ".bin")), body);
    } else {
      ASSERT_NE(requests[i]->GetData(), nullptr);
      EXPECT_EQ(std::string(requests[i]->GetData(), size_t(requests[i]->GetDataLength())), body);
    }
  }
  // No temporary file stays behind.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(mTree->Path("user"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 3u);
}

// Each case: what the server does, where the reply goes, and the outcome;
// a file reply that is not a whole 2xx one leaves the old file alone.
TEST_F(SimpleHttpTest, BrokenSlowAndHostileRepliesEndAsTheirStatusAndKeepTheOldFile) {
  const TTestCertificates certificates = MakeTestCertificates();
  SetHttpTrustedCertificates(certificates.authorityPem);
  TLoopbackServer* plainServer = nullptr;
  TLoopbackHandler handler = [&](const TLoopbackRequest& request) {
    const std::string& path = request.path;
    TLoopbackReply reply = TLoopbackReply::Text("<html>page</html>");
    if (path == "/404") reply.status = 404;
    if (path == "/500") reply.status = 500;
    if (path == "/stall") reply.hold = true;
    if (path == "/cut") reply.cutAfter = 5;
    if (path == "/cutchunked") {
      reply.framing = TFraming::kChunked;
      reply.chunkSize = 4;
      reply.cutAfter = 8;
    }
    if (path == "/lying") reply.declaredLength = 1000;
    if (path == "/trickle") {
      reply.body = std::string(200, 't');
      reply.trickleBytes = 1;
      reply.trickleMs = 50;
    }
    if (path == "/big") reply.body = std::string(5000, 'b');
    if (path == "/bigchunked") {
      reply.body = std::string(5000, 'b');
      reply.framing = TFraming::kChunked;
    }
    if (path == "/tofile") reply = TLoopbackReply::Redirect("file:///etc/passwd");
    if (path == "/downgrade") reply = TLoopbackReply::Redirect(plainServer->BaseUrl() + "/ok");
    if (path == "/loop") reply = TLoopbackReply::Redirect("/loop");
    if (path == "/moved") reply = TLoopbackReply::Redirect("/ok", 303);
    // A redirect's body counts against the bound like any other.
    if (path == "/bigredirect") {
      reply = TLoopbackReply::Redirect("/ok");
      reply.body = std::string(20000, 'r');
      reply.framing = TFraming::kChunked;
    }
    // A last 3xx without a place to go is the reply, body and all.
    if (path == "/nowhere") reply.status = 302;
    if (path == "/ok") reply = TLoopbackReply::Text("<settings/>");
    return reply;
  };
  TLoopbackServer& plain = Serve(handler);
  plainServer = &plain;
  TLoopbackServer& secure = ServeTls(handler, certificates.good);
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";

  THttpLimits quick;
  quick.idleMs = 1000;
  quick.memoryBytes = 4096;
  quick.fileBytes = 4096;
  THttpLimits brief = quick;
  brief.idleMs = 20000;
  brief.totalMs = 1500;

  struct TCase {
    std::string url;
    THttpLimits limits;
    int32_t status;
    std::string data;  // memory replies that complete
  };
  const std::string p = plain.BaseUrl();
  const std::vector<TCase> cases = {
      {p + "/404", quick, kHttpStatusComplete, "<html>page</html>"},
      {p + "/500", quick, kHttpStatusComplete, "<html>page</html>"},
      {p + "/moved", quick, kHttpStatusComplete, "<settings/>"},
      {p + "/nowhere", quick, kHttpStatusComplete, "<html>page</html>"},
      {p + "/bigredirect", quick, kHttpStatusFailed, ""},
      {refused, quick, kHttpStatusFailed, ""},
      {p + "/stall", quick, kHttpStatusFailed, ""},
      {p + "/cut", quick, kHttpStatusFailed, ""},
      {p + "/cutchunked", quick, kHttpStatusFailed, ""},
      {p + "/lying", quick, kHttpStatusFailed, ""},
      {p + "/trickle", brief, kHttpStatusFailed, ""},
      {p + "/big", quick, kHttpStatusFailed, ""},
      {p + "/bigchunked", quick, kHttpStatusFailed, ""},
      {p + "/tofile", quick, kHttpStatusFailed, ""},
      {secure.BaseUrl() + "/downgrade", quick, kHttpStatusFailed, ""},
      {p + "/loop", quick, kHttpStatusFailed, ""},
  };
  // Every case twice, in memory and to a file, all at once.
  std::vector<std::unique_ptr<TSimpleHttp>> requests;
  for (size_t i = 0; i < cases.size() * 2; ++i) {
    const bool toFile = i >= cases.size();
    const TCase& c = cases[i % cases.size()];
    if (toFile) mTree->Write("user/kept" + std::to_string(i) + ".xml", "-1");
    SetHttpLimits(c.limits);
    requests.push_back(std::make_unique<TSimpleHttp>());
    requests.back()->Init(c.url.c_str(), true, toFile ? ("user:kept" + std::to_string(i) + ".xml").c_str() : "");
    requests.back()->AddParam("game", "x");
    requests.back()->Start(1);
  }
  for (size_t i = 0; i < requests.size(); ++i) {
    const bool toFile = i >= cases.size();
    const TCase& c = cases[i % cases.size()];
    SCOPED_TRACE(c.url + (toFile ? " to a file" : " in memory"));
    EXPECT_EQ(WaitForStatus(*requests[i]), c.status);
    if (!toFile) {
      EXPECT_EQ(requests[i]->GetData() != nullptr ? std::string(requests[i]->GetData()) : "", c.data);
      continue;
    }
    EXPECT_EQ(requests[i]->GetData(), nullptr);
    const std::string expected = c.data == "<settings/>" ? c.data : "-1";
    EXPECT_EQ(ReadWholeFile(mTree->Path("user/kept" + std::to_string(i) + ".xml")), expected);
  }
}

// A request that carries a password goes over https, or over plain http to
// this machine only, and follows no redirect to another server; others go
// as they always did.
TEST_F(SimpleHttpTest, APasswordGoesToNoOtherServerAndNotInTheClearOffThisMachine) {
  TLoopbackServer* other = nullptr;
  TLoopbackServer& server = Serve([&](const TLoopbackRequest& request) {
    if (request.path == "/same") return TLoopbackReply::Redirect("/ok", 307);
    if (request.path == "/port") return TLoopbackReply::Redirect(other->BaseUrl() + "/ok", 307);
    if (request.path == "/name") return TLoopbackReply::Redirect(
        "http://localhost:" + std::to_string(other->Port()) + "/ok", 308);
    return TLoopbackReply::Text("ok");
  });
  TLoopbackServer& otherServer = Serve([](const TLoopbackRequest&) { return TLoopbackReply::Text("other"); });
  other = &otherServer;
  THttpLimits quick;
  quick.connectMs = 2000;
  SetHttpLimits(quick);

  struct TCase {
    std::string url;
    bool secret;
    int32_t status;
    const char* data;
  };
  const std::string p = server.BaseUrl();
  const std::vector<TCase> cases = {
      {p + "/same", true, kHttpStatusComplete, "ok"},
      {p + "/port", true, kHttpStatusFailed, ""},
      {p + "/name", true, kHttpStatusFailed, ""},
      {p + "/port", false, kHttpStatusComplete, "other"},
      {"http://localhost:" + std::to_string(server.Port()) + "/ok", true, kHttpStatusComplete, "ok"},
      // Not this machine, in the clear: refused before connecting.
      {"http://192.0.2.1:9/go/hiscore", true, kHttpStatusFailed, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.url + (c.secret ? " with a password" : ""));
    const size_t otherBefore = otherServer.RequestCount();
    TSimpleHttp http;
    http.Init(c.url.c_str(), true, "");
    http.AddParam("password", "secret");
    if (c.secret) http.MarkSecret();
    http.Start(1);
    ASSERT_EQ(WaitForStatus(http), c.status);
    EXPECT_EQ(http.GetData() != nullptr ? std::string(http.GetData()) : "", c.data);
    if (c.secret) EXPECT_EQ(otherServer.RequestCount(), otherBefore);
  }
  EXPECT_EQ(mTree->CountLogLines("carries a password"), 3);
}

// A request that carries a password in the clear (to this machine) goes
// straight to its server, redirects included, whatever proxy the
// environment names: a proxy would read the password. Other requests still
// take the proxy.
TEST_F(SimpleHttpTest, APasswordInTheClearNeverGoesByWayOfAProxy) {
  TLoopbackServer& server = Serve([](const TLoopbackRequest& request) {
    if (request.path == "/same") return TLoopbackReply::Redirect("/ok", 307);
    return TLoopbackReply::Text("direct");
  });
  // Answers every request itself, as a proxy that reads them could.
  TLoopbackServer& proxy = Serve([](const TLoopbackRequest&) { return TLoopbackReply::Text("proxy"); });
  struct TCase {
    const char* variable;
    const char* path;
    bool secret;
    const char* data;
  };
  const TCase cases[] = {
      {"http_proxy", "/ok", true, "direct"},  {"http_proxy", "/same", true, "direct"},
      {"http_proxy", "/ok", false, "proxy"},  {"all_proxy", "/same", true, "direct"},
      {"all_proxy", "/ok", false, "proxy"},   {"ALL_PROXY", "/same", true, "direct"},
      {"ALL_PROXY", "/ok", false, "proxy"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.path + (c.secret ? " with a password" : ""));
    setenv(c.variable, proxy.BaseUrl().c_str(), 1);
    const size_t proxied = proxy.RequestCount();
    TSimpleHttp http;
    http.Init((server.BaseUrl() + c.path).c_str(), true, "");
    http.AddParam("password", "secret");
    if (c.secret) http.MarkSecret();
    http.Start(1);
    const int32_t status = WaitForStatus(http);
    unsetenv(c.variable);
    ASSERT_EQ(status, kHttpStatusComplete);
    EXPECT_EQ(http.GetData() != nullptr ? std::string(http.GetData()) : "", c.data);
    EXPECT_EQ(proxy.RequestCount() - proxied, c.secret ? 0u : 1u);
  }
}

TEST_F(SimpleHttpTest, AFileThatCannotBeWrittenIsAFileError) {
  TLoopbackServer& server = Serve([](const TLoopbackRequest&) { return TLoopbackReply::Text("<x/>"); });
  mTree->MakeFolder("user/locked");
  chmod(mTree->Path("user/locked").c_str(), 0500);
  TSimpleHttp http;
  http.Init((server.BaseUrl() + "/").c_str(), false, "user:locked/reply.xml");
  http.Start(1);
  // Root writes anywhere: the folder's mode stops only other users.
  const int32_t expected = geteuid() == 0 ? kHttpStatusComplete : kHttpStatusFileError;
  EXPECT_EQ(WaitForStatus(http), expected);
  // A folder that does not exist stops everyone.
  http.Init((server.BaseUrl() + "/").c_str(), false, "user:missing/reply.xml");
  http.Start(1);
  EXPECT_EQ(WaitForStatus(http), kHttpStatusFileError);
  chmod(mTree->Path("user/locked").c_str(), 0700);
}

TEST_F(SimpleHttpTest, CertificatesAreAlwaysChecked) {
  const TTestCertificates certificates = MakeTestCertificates();
  ASSERT_FALSE(certificates.authorityPem.empty());
  SetHttpTrustedCertificates(certificates.authorityPem);
  auto ok = [](const TLoopbackRequest&) { return TLoopbackReply::Text("secret"); };
  struct TCase {
    const char* name;
    const TTlsIdentity* identity;
    int32_t status;
  };
  const std::vector<TCase> cases = {{"trusted", &certificates.good, kHttpStatusComplete},
                                    {"untrusted", &certificates.untrusted, kHttpStatusFailed},
                                    {"wrong name", &certificates.wrongName, kHttpStatusFailed},
                                    {"expired", &certificates.expired, kHttpStatusFailed}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLoopbackServer& server = ServeTls(ok, *c.identity);
    TSimpleHttp http;
    http.Init((server.BaseUrl() + "/").c_str(), true, "");
    http.Start(1);
    EXPECT_EQ(WaitForStatus(http), c.status);
    EXPECT_EQ(server.RequestCount(), c.status == kHttpStatusComplete ? 1u : 0u);
  }
}

// Nothing the caller does waits for the network: while the server holds
// the requests, Init, Start, GetStatus and the destructor all return, and
// the abandoned workers end by themselves.
TEST_F(SimpleHttpTest, AbandonedRequestsNeverBlockTheCallerAndAreNeverDelivered) {
  TLoopbackServer& server = Serve([](const TLoopbackRequest& request) {
    TLoopbackReply reply = TLoopbackReply::Text(request.path == "/held" ? "first" : "second");
    reply.hold = request.path == "/held";
    return reply;
  });
  const std::string held = server.BaseUrl() + "/held";
  {
    TSimpleHttp http;
    http.Init(held.c_str(), false, "");
    http.Start(1);
    ASSERT_TRUE(server.WaitForRequests(1, 20000));
    EXPECT_EQ(http.GetStatus(), kHttpStatusRunning);
    EXPECT_EQ(http.GetData(), nullptr);
    http.Init(held.c_str(), true, "user:never.xml");
    EXPECT_EQ(http.GetStatus(), kHttpStatusFailed);
    http.Start(1);
    ASSERT_TRUE(server.WaitForRequests(2, 20000));
    // A new request abandons the held one: only its own reply arrives.
    http.Init((server.BaseUrl() + "/free").c_str(), false, "");
    http.Start(1);
    ASSERT_EQ(WaitForStatus(http), kHttpStatusComplete);
    EXPECT_STREQ(http.GetData(), "second");
    TSimpleHttp another;
    another.Init(held.c_str(), false, "");
    another.Start(1);
    ASSERT_TRUE(server.WaitForRequests(4, 20000));
  }  // destructors abandon while the server still holds
  EXPECT_TRUE(WaitForHttpWorkers(20000));
  EXPECT_FALSE(std::filesystem::exists(mTree->Path("user/never.xml")));
  server.ReleaseHeld();
}

TEST_F(SimpleHttpTest, FailuresAreLoggedWithoutUserInfoOrQuery) {
  const std::string refused = "http://ann:secret@127.0.0.1:" + std::to_string(ClosedPort());
  TSimpleHttp http;
  http.Init((refused + "/go/hiscore?key=secret").c_str(), true, "");
  http.AddParam("password", "secret");
  http.Start(1);
  EXPECT_EQ(WaitForStatus(http), kHttpStatusFailed);
  const std::string log = ReadWholeFile(mTree->Path("log/logfile.txt"));
  EXPECT_NE(log.find("Error creating connection (POST) 7: http://127.0.0.1:"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  // No server address: nothing is sent, and the status says so at once.
  http.Init("", true, "");
  http.Start(1);
  EXPECT_EQ(http.GetStatus(), kHttpStatusFailed);
}

}  // namespace
}  // namespace TL50
