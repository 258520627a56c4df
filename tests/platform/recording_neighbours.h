// Neighbour services for the engine-object tests: every call (and the
// destruction of every service) is written down in order, with a snapshot
// of the engine's state at that moment.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_neighbours.h"
#include "platform/game_state/game_state_handler.h"

namespace TL50 {

// Stands in for the engine's neighbour services in tests, writing each call's name into calls in
// order and keeping in seen what snapshot returned the first time each name was recorded. The
// window manager and string table it hands out are nested fakes that hold a pointer back to it, so
// their calls and their destruction land in the same list; they must therefore be destroyed before
// this object. Answers the tests steer come from the public flags. Set snapshot before the engine
// runs, since records made while it is empty store an empty string.
class TRecordingNeighbours : public TEngineNeighbours {
 public:
  // What the state looked like: set by the test, called at every record.
  std::function<std::string()> snapshot;
  // Every record, repeats included, so a test can check both the order and the count of each call.
  std::vector<std::string> calls;
  // The snapshot at the first record of each call.
  std::map<std::string, std::string> seen;

  bool metricsEnabled = false;   // the answer to PostSettings(false)
  bool postMetrics = true;       // the answer to PostSettings(true)
  bool stringsLoad = true;       // the answer to the string table's Load

  // Appends every call but fills seen only on a name's first record: recording "CloseAll" twice
  // keeps the snapshot taken the first time.
  void Record(const std::string& call) {
    calls.push_back(call);
    if (seen.count(call) == 0) seen[call] = snapshot ? snapshot() : std::string();
  }

  std::unique_ptr<IEngineWindowManager> CreateWindowManager() override {
    Record("CreateWindowManager");
    return std::make_unique<TWindowManagerFake>(this);
  }
  std::unique_ptr<IEngineStringTable> CreateStringTable() override {
    Record("CreateStringTable");
    return std::make_unique<TStringTableFake>(this);
  }
  void EnsureTextRasteriser() override { Record("EnsureTextRasteriser"); }
  void CalibrateText() override { Record("CalibrateText"); }
  void DestroyTextRasteriser() override { Record("DestroyTextRasteriser"); }
  void FreeSilhouetteBuffers() override { Record("FreeSilhouetteBuffers"); }
  void StartOrcaBridge() override { Record("StartOrcaBridge"); }
  void StartVireoBridge() override { Record("StartVireoBridge"); }
  void InstallPortalHandler() override { Record("InstallPortalHandler"); }
  // Answers without recording, so this call never appears in calls or seen.
  uint32_t GetHostPausedTime() override { return 0; }
  TGameStateHandler* CreateVanguardHandler() override {
    Record("CreateVanguardHandler");
    // Hands back a fresh handler that answers no message; after its creation is recorded, the
    // handler itself records nothing.
    return new TVanguardFake();
  }
  bool PostSettings(bool post) override {
    Record(post ? "PostSettings(true)" : "PostSettings(false)");
    // PostSettings(true) answers postMetrics and PostSettings(false) answers metricsEnabled, each
    // recorded under its own name.
    return post ? postMetrics : metricsEnabled;
  }
  void PostMetrics() override { Record("PostMetrics"); }

 private:
  class TWindowManagerFake : public IEngineWindowManager {
   public:
    explicit TWindowManagerFake(TRecordingNeighbours* owner) : mOwner(owner) {}
    // Recording the destruction lets a test place the window manager's teardown among the other
    // calls, with a snapshot of that moment.
    ~TWindowManagerFake() override { mOwner->Record("~WindowManager"); }
    void CreateWindowScript() override { mOwner->Record("CreateWindowScript"); }
    lua_State* GetWindowScriptState() override { return nullptr; }
    void CloseAll() override { mOwner->Record("CloseAll"); }
    bool IsMouseInputBlocked() override { return false; }
    void StopWindowScriptMovie() override { mOwner->Record("StopMovie"); }
    void EnsureRootScreen(int32_t, int32_t) override { mOwner->Record("EnsureRootScreen"); }
    void SetScriptInitMode(bool on) override {
      mOwner->Record(on ? "SetScriptInitMode(true)" : "SetScriptInitMode(false)");
    }
    void Invalidate() override { mOwner->Record("Invalidate"); }
    bool GetScreenRect(TRect&) override { return false; }

   private:
    TRecordingNeighbours* mOwner;
  };

  class TStringTableFake : public IEngineStringTable {
   public:
    explicit TStringTableFake(TRecordingNeighbours* owner) : mOwner(owner) {}
    ~TStringTableFake() override { mOwner->Record("~StringTable"); }
    bool Load(const TString& name) override {
      // The table name goes into the record, so each distinct name gets its own entry in seen.
      mOwner->Record(std::string("Load ") + name.CStr());
      return mOwner->stringsLoad;
    }
    bool LoadFile(const TString& name) override {
      mOwner->Record(std::string("LoadFile ") + name.CStr());
      return true;
    }
    TStringTable* GetTable() override { return nullptr; }

   private:
    TRecordingNeighbours* mOwner;
  };

  class TVanguardFake : public TGameStateHandler {
   public:
    bool HandleMessage(const char*, const char*) override { return false; }
  };
};

}  // namespace TL50
