// The game server's exit endpoints, faked for the tests and the demo: the
// settings request ("/servlet/postSettings") answers a settings reply, the
// metrics request ("/servlet/exitStats") is read as its form fields and
// kept.
//
// Its handler runs on the server's connection threads; every member is
// guarded by one lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tools/loopback_server/form_fields.h"
#include "tools/loopback_server/loopback_server.h"

namespace TL50 {

class TFakeExitService {
 public:
  static const char kSettingsPath[];
  static const char kMetricsPath[];

  // The settings reply from now on (default: one that suspends nothing).
  void SetSettingsReply(TLoopbackReply reply);

  // Answers the two paths; false for any other (the reply is then left).
  bool Handle(const TLoopbackRequest& request, TLoopbackReply* reply);
  TLoopbackHandler Handler();

  // The metrics posts as their fields, in order of arrival.
  std::vector<TFormFields> MetricsPosts() const;
  int SettingsRequests() const;

 private:
  mutable std::mutex mMutex;
  TLoopbackReply mSettingsReply = TLoopbackReply::Text("<settings></settings>");
  std::vector<TFormFields> mPosts;
  int mSettingsRequests = 0;
};

}  // namespace TL50
