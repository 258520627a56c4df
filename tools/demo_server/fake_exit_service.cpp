/*
 * Fakes the exit endpoints behind one mutex. Handle answers settings requests from the stored
 * reply and records metrics POSTs, and the getters return copies.
 */
#include "tools/demo_server/fake_exit_service.h"

namespace TL50 {

const char TFakeExitService::kSettingsPath[] = "/servlet/postSettings";
const char TFakeExitService::kMetricsPath[] = "/servlet/exitStats";

void TFakeExitService::SetSettingsReply(TLoopbackReply reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSettingsReply = std::move(reply);
}

bool TFakeExitService::Handle(const TLoopbackRequest& request, TLoopbackReply* reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (request.path == kSettingsPath) {
    // The settings path is answered and counted for any method.
    ++mSettingsRequests;
    *reply = mSettingsReply;
    return true;
  }
  // A metrics request made with any other method falls through to false.
  if (request.path == kMetricsPath && request.method == "POST") {
    mPosts.push_back(ParseFormFields(request.body));
    *reply = TLoopbackReply::Text("OK");
    return true;
  }
  return false;
}

TLoopbackHandler TFakeExitService::Handler() {
  // Captures this, so the service must outlive the handler. Other paths keep the preset 404.
  return [this](const TLoopbackRequest& request) {
    TLoopbackReply reply = TLoopbackReply::Text("not found", 404);
    Handle(request, &reply);
    return reply;
  };
}

std::vector<TFormFields> TFakeExitService::MetricsPosts() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPosts;
}

int TFakeExitService::SettingsRequests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSettingsRequests;
}

}  // namespace TL50
