#include <gtest/gtest.h>

#include "core/asset/loader.h"
#include "tests/core/asset/asset_test_support.h"

namespace TL50 {
namespace {

// A kind whose load ends with device work on the main thread.
class TDeviceAsset : public TFakeAsset {
 public:
  bool NeedsMainThreadFinish() const override { return true; }
  bool FinishOnMainThread() override {
    finishThread = std::this_thread::get_id();
    ++finishes;
    return finishResult;
  }
  std::thread::id finishThread;
  int finishes = 0;
  bool finishResult = true;
};

class LoaderTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    mManager.ReleaseHeldAssets();  // start-up: makes the loader
    mLoader = mManager.GetLoader();
    ASSERT_NE(mLoader, nullptr);
    ASSERT_EQ(TLoader::GetInstance(), mLoader);
  }

  // Blocks the loader thread in the asset's load until Open.
  void Gate(TFakeAsset& asset) {
    asset.onLoad = [this] {
      mGateReached = true;
      return PollUntil([this] { return mGateOpen.load(); }, nullptr);
    };
  }
  void Open() { mGateOpen = true; }

  TLoader* mLoader = nullptr;
  std::atomic<bool> mGateReached{false};
  std::atomic<bool> mGateOpen{false};
};

TEST_F(LoaderTest, WaitedAssetIsServedNextAndHeldAssetsDieOnTheMainThread) {
  auto log = std::make_shared<TFakeAssetLog>();
  auto waited = std::make_shared<TFakeAsset>(log, 20);
  std::vector<TAssetWeakHandle> queued;
  {
    auto first = std::make_shared<TFakeAsset>(log, 0);
    // Finishes only once the waiting request has taken the priority slot.
    first->onLoad = [this] {
      return PollUntil([this] { return mLoader->GetPriorityAsset() != nullptr; }, nullptr);
    };
    first->RequestLoad(false);
    queued.push_back(first);
    ASSERT_TRUE(PollUntil([&] { return log->LoadCount() == 1; }, nullptr));
    for (int id = 1; id < 20; ++id) {
      auto asset = std::make_shared<TFakeAsset>(log, id);
      asset->RequestLoad(false);
      queued.push_back(asset);
    }
    waited->RequestLoad(false);  // also queued: the wait takes it out of the queue
  }  // only the loader keeps the queued assets now

  waited->LoadNow();
  EXPECT_EQ(waited->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(waited->loads, 1);
  {
    std::lock_guard<std::mutex> lock(log->mutex);
    ASSERT_GE(log->loadOrder.size(), 2u);
    EXPECT_EQ(log->loadOrder[0], 0);
    EXPECT_EQ(log->loadOrder[1], 20);
  }

  ASSERT_TRUE(PollMainThread([&] {
    for (const TAssetWeakHandle& weak : queued) {
      if (!weak.expired()) return false;
    }
    return true;
  }));
  EXPECT_EQ(log->LoadCount(), 21u);
  waited.reset();
  std::lock_guard<std::mutex> lock(log->mutex);
  ASSERT_EQ(log->destroyedOn.size(), 21u);
  for (const std::thread::id& thread : log->destroyedOn) EXPECT_EQ(thread, std::this_thread::get_id());
}

// Waits that overlap (several threads calling LoadNow while the loader is
// busy) each take the priority slot in turn; every waiter still gets its
// asset.
TEST_F(LoaderTest, OverlappingWaitsAllEnd) {
  auto busy = std::make_shared<TFakeAsset>();
  Gate(*busy);
  busy->RequestLoad(false);
  ASSERT_TRUE(PollUntil([this] { return mGateReached.load(); }, nullptr));
  std::vector<std::shared_ptr<TFakeAsset>> waited;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waited.push_back(std::make_shared<TFakeAsset>());
    waiters.emplace_back([asset = waited.back()] { asset->LoadNow(); });
    ASSERT_TRUE(PollUntil([&] { return mLoader->GetPriorityAsset() == waited.back(); }, nullptr));
  }
  Open();
  const bool allLoaded = PollUntil(
      [&] {
        for (const auto& asset : waited) {
          if (asset->GetLoadState() != kAssetLoaded) return false;
        }
        return true;
      },
      nullptr);
  EXPECT_TRUE(allLoaded);
  if (!allLoaded) {
    for (const auto& asset : waited) asset->RequestLoad(false);  // frees a waiter left polling
  }
  for (std::thread& waiter : waiters) waiter.join();
}

// During a cut-scene no input arrives: the frame step alone lets finished
// assets go, on the main thread.
TEST_F(LoaderTest, FrameStepDropsFinishedAssets) {
  auto log = std::make_shared<TFakeAssetLog>();
  TAssetWeakHandle weak;
  {
    auto asset = std::make_shared<TFakeAsset>(log, 1);
    asset->RequestLoad(false);
    weak = asset;
  }
  ASSERT_TRUE(PollUntil([&] { return weak.expired(); }, [this] { mManager.RunMainThreadUploads(); }));
  std::lock_guard<std::mutex> lock(log->mutex);
  ASSERT_EQ(log->destroyedOn.size(), 1u);
  EXPECT_EQ(log->destroyedOn[0], std::this_thread::get_id());
}

TEST_F(LoaderTest, LoadCutByAResetIsRedoneWithoutAnotherRequest) {
  auto asset = std::make_shared<TFakeAsset>();
  Gate(*asset);
  asset->RequestLoad(false);
  ASSERT_TRUE(PollUntil([this] { return mGateReached.load(); }, nullptr));
  mLoader->SetResetPending();
  Open();
  // No further request: the re-queued load must still run.
  ASSERT_TRUE(PollMainThread([&] { return asset->GetLoadState() == kAssetLoaded; }));
  EXPECT_EQ(asset->loads, 2);
}

TEST_F(LoaderTest, WaitingWhilePausedGivesUpAndLoadsAfterResume) {
  auto asset = std::make_shared<TFakeAsset>();
  mLoader->Pause();
  asset->LoadNow();  // returns instead of waiting for a device that cannot come back
  EXPECT_EQ(asset->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(asset->loads, 0);
  EXPECT_EQ(LogLines("TLoader::Request: loading is paused"), 1);
  EXPECT_EQ(mLoader->GetPriorityAsset(), asset);
  mLoader->Resume();
  ASSERT_TRUE(PollMainThread([&] { return asset->GetLoadState() == kAssetLoaded; }));
}

TEST_F(LoaderTest, DevicePartRunsOnTheMainThread) {
  // Queued: the state stays 0 until the main thread has run the device part.
  auto queued = std::make_shared<TDeviceAsset>();
  queued->RequestLoad(false);
  ASSERT_TRUE(PollUntil([&] { return queued->IsAwaitingMainThread(); }, nullptr));
  EXPECT_EQ(queued->GetLoadState(), kAssetNotLoaded);
  ASSERT_TRUE(PollUntil([&] { return queued->GetLoadState() == kAssetLoaded; },
                        [this] { mManager.RunMainThreadUploads(); }));
  EXPECT_NE(queued->loadThread, std::this_thread::get_id());
  EXPECT_EQ(queued->finishThread, std::this_thread::get_id());

  // Waited for: the wait runs the device part; a failing one marks the load failed.
  auto waited = std::make_shared<TDeviceAsset>();
  waited->finishResult = false;
  waited->LoadNow();
  EXPECT_EQ(waited->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(waited->finishThread, std::this_thread::get_id());

  // Loading again after a success runs both parts again, once each.
  queued->LoadNow();
  EXPECT_EQ(queued->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(queued->loads, 2);
  EXPECT_EQ(queued->finishes, 2);
}

TEST_F(LoaderTest, RequestsThatDoNotWaitOrMayNotWait) {
  // Queued twice: the second step finds it loaded and only moves it on.
  auto twice = std::make_shared<TFakeAsset>();
  mLoader->Request(twice, false);
  mLoader->Request(twice, false);
  ASSERT_TRUE(PollMainThread([&] { return twice->GetLoadState() == kAssetLoaded; }));

  // A failed load is not retried by a queued copy; RequestLoad retries it.
  auto failing = std::make_shared<TFakeAsset>();
  failing->onLoad = [] { return false; };
  failing->LoadNow();
  EXPECT_EQ(failing->GetLoadState(), kAssetLoadFailed);
  failing->onLoad = nullptr;
  failing->LoadNow();
  EXPECT_EQ(failing->GetLoadState(), kAssetLoaded);

  // A waiting request made on the loader thread returns at once.
  auto inner = std::make_shared<TFakeAsset>();
  auto outer = std::make_shared<TFakeAsset>();
  outer->onLoad = [&] {
    inner->LoadNow();
    return true;
  };
  outer->LoadNow();
  EXPECT_EQ(outer->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(inner->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(inner->loads, 0);
  EXPECT_EQ(twice->loads, 1);
}

}  // namespace
}  // namespace TL50
