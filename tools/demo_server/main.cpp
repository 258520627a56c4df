// The demo's game server: serves the game's high-score requests on
// 127.0.0.1 at a port the system picks, with two categories of 23 rows, and
// prints the URL to put in "hiscoreserver.txt"; on the same port it answers
// the settings and metrics requests the game sends at exit (with
// "options=postmetrics=1&site=127.0.0.1:PORT") and prints the six fields of
// each metrics post. Runs until interrupted.
//
//   demo_server [SETTINGS.xml]   (the key is the file's "encryptionkey";
//                                 default: the demo tree's settings)
#include <signal.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/demo_server/fake_exit_service.h"
#include "tools/demo_server/fake_hiscore_service.h"

namespace {

volatile sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

std::string ReadKey(const char* settingsPath) {
  TiXmlDocument document;
  if (!document.LoadFile(settingsPath)) return "";
  const TiXmlElement* root = document.RootElement();
  const TiXmlElement* key = root != nullptr ? root->FirstChildElement("encryptionkey") : nullptr;
  return key != nullptr && key->GetText() != nullptr ? key->GetText() : "";
}

}  // namespace

int main(int argc, char** argv) {
  const char* settings = argc > 1 ? argv[1] : TRELLIS_DEMO_DIR "/settings.xml";
  const std::string key = ReadKey(settings);
  if (key.empty()) {
    std::fprintf(stderr, "demo_server: %s holds no encryptionkey\n", settings);
    return 1;
  }
  TL50::TFakeHiscoreService service(key);
  service.AddDemoTables();
  TL50::TFakeExitService exitService;
  TL50::TLoopbackServer server([&](const TL50::TLoopbackRequest& request) {
    TL50::TLoopbackReply reply;
    if (exitService.Handle(request, &reply)) return reply;
    return service.Handle(request);
  });
  if (!server.Start()) return 1;
  std::printf("%s%s\n", server.BaseUrl().c_str(), TL50::TFakeHiscoreService::kPath);
  std::fflush(stdout);
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  size_t seen = 0;
  size_t postsSeen = 0;
  while (!gStop) {
    // Each request is told on stderr as it comes: what the game sends, and when.
    server.WaitForRequests(seen + 1, 200);
    const auto requests = server.Requests();
    for (; seen < requests.size(); ++seen) {
      std::fprintf(stderr, "%s %s (%zu bytes)\n", requests[seen].method.c_str(), requests[seen].target.c_str(),
                   requests[seen].body.size());
    }
    const auto posts = exitService.MetricsPosts();
    for (; postsSeen < posts.size(); ++postsSeen) {
      for (const auto& field : posts[postsSeen]) {
        std::fprintf(stderr, "  %s = %s\n", field.first.c_str(), field.second.c_str());
      }
    }
  }
  server.Stop();
  return 0;
}
