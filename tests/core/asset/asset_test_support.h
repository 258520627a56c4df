// Fake asset kinds with controllable loads, and a fixture with a fresh file
// tree (for the log and memory files) and the process's asset manager.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/base/thread_index.h"
#include "core/file/asset_map.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {

// What fake assets did, in the order they did it.
struct TFakeAssetLog {
  std::mutex mutex;
  std::vector<int> loadOrder;                       // ids, as loads begin
  std::vector<std::thread::id> destroyedOn;         // threads of the destructors

  void Loaded(int id) {
    std::lock_guard<std::mutex> lock(mutex);
    loadOrder.push_back(id);
  }
  size_t LoadCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return loadOrder.size();
  }
};

class TFakeAsset : public TAsset {
 public:
  explicit TFakeAsset(std::shared_ptr<TFakeAssetLog> log = nullptr, int id = 0) : mLog(std::move(log)), mId(id) {}
  ~TFakeAsset() override {
    if (mLog) {
      std::lock_guard<std::mutex> lock(mLog->mutex);
      mLog->destroyedOn.push_back(std::this_thread::get_id());
    }
  }
  static const void* GetClassId() { return reinterpret_cast<const void*>(&TFakeAsset::GetClassId); }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }

  bool Load() override {
    ++loads;
    loadThread = std::this_thread::get_id();
    if (mLog) mLog->Loaded(mId);
    return onLoad ? onLoad() : true;
  }

  std::function<bool()> onLoad;  // the load's result (true when unset)
  std::atomic<int> loads{0};
  std::thread::id loadThread;

 private:
  std::shared_ptr<TFakeAssetLog> mLog;
  int mId;
};

// Calls the step (the main thread's duties by default) every millisecond
// until done, for at most ten seconds; false on time-out.
inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (step) step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetCurrentThreadIndex(), 0) << "tests run on the main thread";
    ASSERT_EQ(GetAssetManager(), &mManager);
  }

  void TearDown() override {
    for (const char* extension : mRegistered) RegisterAssetCreator(extension, TAssetCreator());
  }

  // Registers a creator for the extension until the test ends.
  void Register(const char* extension, TAssetCreator creator) {
    RegisterAssetCreator(extension, std::move(creator));
    mRegistered.push_back(extension);
  }

  bool PollMainThread(const std::function<bool()>& done) {
    return PollUntil(done, [this] { mManager.ReleaseHeldAssets(); });
  }

  int LogLines(const char* text) const { return mTree.CountLogLines(text); }

  TFileTestTree mTree;
  TAssetManager mManager;
  std::vector<const char*> mRegistered;
};

}  // namespace TL50
