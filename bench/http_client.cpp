// The web client against the loopback server.
//
// Frames: 600 frames of fixed work with no request, with 16 requests
// trickling in all along, and starting a request each frame (abandoning the
// last) against a server that holds every request: the longest frame of
// each run against the first's (goal: within 1.1x).
//
// Throughput: 1,000 GETs of 2 KiB replies and 1,000 POSTs of a submission's
// size, connections closed, one and 8 at a time, against curl's
// command-line tool doing the same from one config file in the same run
// (goal: 0.7x curl's rate one at a time, 0.8x at 8). The tool is
// TRELLIS_BENCH_CURL, else "curl" on the PATH (tools/bench_http.sh installs
// Debian's); without it those rows are skipped.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/online/http_runtime.h"
#include "core/online/simple_http.h"
#include "tools/loopback_server/loopback_server.h"

namespace TL50 {
namespace {

using TClock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr int kRequests = 1000;

double Milliseconds(TClock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// About 2 ms of arithmetic, the same every frame.
double FixedWork() {
  volatile double sum = 0;
  for (int i = 1; i < 400000; ++i) sum = sum + std::sqrt(double(i));
  return sum;
}

// The loopback server of the whole run: "/get" answers 2 KiB, "/post" a
// short reply, "/trickle" 64 bytes a byte every 50 ms, "/held" nothing
// until the server stops.
TLoopbackServer& Server() {
  static TLoopbackServer* server = [] {
    auto* made = new TLoopbackServer([](const TLoopbackRequest& request) {
      TLoopbackReply reply = TLoopbackReply::Text(std::string(request.path == "/get" ? 2048 : 64, 'x'));
      if (request.path == "/trickle") {
        reply.trickleBytes = 1;
        reply.trickleMs = 50;
      }
      reply.hold = request.path == "/held";
      return reply;
    });
    if (!made->Start()) std::abort();
    return made;
  }();
  return *server;
}

// A form body of a score submission's size.
const std::string& SubmissionBody() {
  static const std::string body = [] {
    std::string text = "lang=en&ver=1.0&game=ambervale&action=submit&score=";
    text.append(600, 'Q');
    return text;
  }();
  return body;
}

void Frames(benchmark::State& state) {
  const int mode = int(state.range(0));  // 0 none, 1 sixteen trickling, 2 a new held request each frame
  const std::string base = Server().BaseUrl();
  std::vector<std::unique_ptr<TSimpleHttp>> trickling;
  TSimpleHttp each;
  double longest = 0, total = 0;
  for (auto _ : state) {
    if (mode == 1) {
      for (int i = 0; i < 16; ++i) {
        trickling.push_back(std::make_unique<TSimpleHttp>());
        trickling.back()->Init((base + "/trickle").c_str(), false, "");
        trickling.back()->Start(1);
      }
    }
    for (int frame = 0; frame < kFrames; ++frame) {
      const TClock::time_point start = TClock::now();
      benchmark::DoNotOptimize(FixedWork());
      for (auto& http : trickling) {
        if (http->GetStatus() != kHttpStatusRunning) http->Start(1);
      }
      if (mode == 2) {
        each.Init((base + "/held").c_str(), true, "");
        each.AddParam("frame", frame);
        each.Start(1);
        benchmark::DoNotOptimize(each.GetStatus());
      }
      const double spent = Milliseconds(TClock::now() - start);
      longest = std::max(longest, spent);
      total += spent;
    }
    trickling.clear();
    each.Init("", false, "");
  }
  state.counters["longest_ms"] = longest;
  state.counters["mean_ms"] = total / kFrames;
  // The abandoned requests end at their next progress check.
  Server().ReleaseHeld();
  WaitForHttpWorkers(30000);
}
BENCHMARK(Frames)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Requests per second through our client, `parallel` at a time.
double OurRate(bool post, int parallel) {
  const std::string url = Server().BaseUrl() + (post ? "/post" : "/get");
  std::vector<TSimpleHttp> requests(static_cast<size_t>(parallel));
  std::vector<bool> busy(size_t(parallel), false);
  int started = 0, done = 0;
  const TClock::time_point start = TClock::now();
  while (done < kRequests) {
    const uint64_t ended = GetEndedHttpWorkers();
    bool waiting = false;
    for (size_t i = 0; i < requests.size(); ++i) {
      if (busy[i]) {
        const int32_t status = requests[i].GetStatus();
        if (status == kHttpStatusRunning) {
          waiting = true;
          continue;
        }
        if (status != kHttpStatusComplete) std::abort();
        busy[i] = false;
        ++done;
      }
      if (started < kRequests) {
        requests[i].Init(url.c_str(), post, "");
        if (post) {
          requests[i].AddParam("lang", "en");
          requests[i].AddParam("action", "submit");
          requests[i].AddParam("score", TString(SubmissionBody().substr(52).c_str()));
        }
        requests[i].Start(1);
        busy[i] = true;
        ++started;
        waiting = true;
      }
    }
    if (waiting) WaitForEndedHttpWorkers(ended, 100);
  }
  return kRequests / std::chrono::duration<double>(TClock::now() - start).count();
}

std::string CurlTool() {
  const char* given = std::getenv("TRELLIS_BENCH_CURL");
  if (given != nullptr && given[0] != 0) return given;
  return access("/usr/bin/curl", X_OK) == 0 ? "/usr/bin/curl" : "";
}

// Requests per second through curl's tool from one config file.
double CurlRate(const std::string& curl, bool post, int parallel) {
  char folder[] = "/tmp/bench_http.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 0;
  const std::string config = std::string(folder) + "/requests.cfg";
  const std::string body = std::string(folder) + "/body";
  std::ofstream(body) << SubmissionBody();
  {
    std::ofstream out(config);
    const std::string url = Server().BaseUrl() + (post ? "/post" : "/get");
    for (int i = 0; i < kRequests; ++i) {
      out << "url = \"" << url << "\"\noutput = \"/dev/null\"\nsilent\nuser-agent = \"hvlib\"\n";
      if (post) out << "data-binary = \"@" << body << "\"\n";
      if (i + 1 < kRequests) out << "next\n";
    }
  }
  std::string command = curl + " --silent -K " + config;
  if (parallel > 1) command += " --parallel --parallel-immediate --parallel-max " + std::to_string(parallel);
  command += " >/dev/null 2>&1";
  const TClock::time_point start = TClock::now();
  const int result = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
  std::remove(config.c_str());
  std::remove(body.c_str());
  rmdir(folder);
  return result == 0 ? kRequests / seconds : 0;
}

void Throughput(benchmark::State& state) {
  const bool post = state.range(0) != 0;
  const int parallel = int(state.range(1));
  const std::string curl = CurlTool();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    ours = OurRate(post, parallel);
    theirs = curl.empty() ? 0 : CurlRate(curl, post, parallel);
  }
  state.counters["client_per_s"] = ours;
  if (theirs > 0) {
    state.counters["curl_per_s"] = theirs;
    state.counters["ratio"] = ours / theirs;
  } else {
    state.SetLabel("no curl tool: client only");
  }
}
BENCHMARK(Throughput)
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->ArgNames({"post", "parallel"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace TL50
