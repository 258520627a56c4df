// What the web client's tests share: a fixture with a file tree (the user
// folder for output files, the log), no proxies, and a clean HTTP state on
// both ends (the process's bounds and trusted authorities restored, every
// worker ended).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/file/folders.h"
#include "core/online/http_runtime.h"
#include "core/online/simple_http.h"
#include "tests/core/file/file_test_tree.h"
#include "tools/loopback_server/loopback_server.h"

namespace TL50 {

class THttpTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearProxies();
    mTree = std::make_unique<TFileTestTree>();
    mTree->MakeFolder("user");
    SetDataFolders(mTree->Path("user").c_str(), "", "");
    mLimits = GetHttpLimits();
  }
  void TearDown() override {
    for (auto& server : mServers) server->Stop();
    EXPECT_TRUE(WaitForHttpWorkers(20000)) << "requests still running after the test";
    SetHttpLimits(mLimits);
    SetHttpTrustedCertificates("");
    mServers.clear();
    mTree.reset();
    ClearProxies();
  }

  // No proxy from the environment, before and after each test.
  static void ClearProxies() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY"}) {
      unsetenv(name);
    }
  }

  // A started server with this handler (HTTPS with an identity).
  TLoopbackServer& Serve(TLoopbackHandler handler) {
    mServers.push_back(std::make_unique<TLoopbackServer>(std::move(handler)));
    EXPECT_TRUE(mServers.back()->Start());
    return *mServers.back();
  }
  TLoopbackServer& ServeTls(TLoopbackHandler handler, const TTlsIdentity& identity) {
    mServers.push_back(std::make_unique<TLoopbackServer>(std::move(handler), identity));
    EXPECT_TRUE(mServers.back()->Start());
    return *mServers.back();
  }

  // Waits for the request to end (bounded; the bounds of the request end
  // it long before).
  static int32_t WaitForStatus(const TSimpleHttp& http, int waitMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (uint64_t ended = GetEndedHttpWorkers();
         http.GetStatus() == kHttpStatusRunning && std::chrono::steady_clock::now() < end;
         ended = GetEndedHttpWorkers()) {
      WaitForEndedHttpWorkers(ended, 50);
    }
    return http.GetStatus();
  }

  std::unique_ptr<TFileTestTree> mTree;
  std::vector<std::unique_ptr<TLoopbackServer>> mServers;
  THttpLimits mLimits;
};

}  // namespace TL50
