// Engine services for the platform tests: every call is written down as a
// short text, in order; the answers are fields the test sets.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_data.h"

namespace TL50 {

// Plays the engine's platform services for tests. Each action appends a short text to calls, such
// as "RootScreen 640x480" or "Device Lost". The queries answer from hasWindowManager and
// mouseBlocked, or, for the cursor, from the platform data given at construction. That data is
// held by pointer and read on every GetCursorPosition, so it must outlive this object.
// CallsStartingWith lets a test pick out one family of calls and keep them in order.
class TRecordingServices : public IPlatformServices {
 public:
  explicit TRecordingServices(TPlatformData* data) : mData(data) {}

  std::vector<std::string> calls;
  bool hasWindowManager = true;
  bool mouseBlocked = false;

  // The calls that start with prefix, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      // compare over the leading prefix.size() characters fails for a call shorter than the
      // prefix, and an empty prefix matches every call.
      if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    }
    return found;
  }

  bool HasWindowManager() override { return hasWindowManager; }
  bool IsMouseInputBlocked() override { return mouseBlocked; }
  void StopWindowScriptMovie() override { calls.push_back("StopMovie"); }
  void EnsureRootScreen(int32_t width, int32_t height) override {
    calls.push_back("RootScreen " + std::to_string(width) + "x" + std::to_string(height));
  }
  // Works the position out through GameCursorPosition on the shared data rather than from a field
  // the test sets.
  TPoint GetCursorPosition() override { return GameCursorPosition(*mData); }
  void ToggleStatsDisplay() override { calls.push_back("ToggleStats"); }
  void EnsureRenderer() override { calls.push_back("EnsureRenderer"); }
  void SetRendererOption(const TString& key, const TString& value) override {
    calls.push_back(std::string("Option ") + key.CStr() + "=" + value.CStr());
  }
  void ReplaceTopClipRect(const TRect& rect) override {
    // Only the right and bottom edges are written, so TRect(0, 0, 640, 480) records "Clip
    // 640x480".
    calls.push_back("Clip " + std::to_string(rect.right) + "x" + std::to_string(rect.bottom));
  }
  void SetRendererScreenSize(int32_t width, int32_t height) override {
    calls.push_back("ScreenSize " + std::to_string(width) + "x" + std::to_string(height));
  }
  void ResetAppliedRenderState() override { calls.push_back("ResetState"); }
  void HandleDeviceEvent(TDeviceEvent event) override {
    static const char* const kNames[] = {"ResetDone", "Reset", "Created", "Destroyed", "Lost"};
    // kNames is indexed by the event's integer value, so its order has to follow the numbering of
    // TDeviceEvent.
    calls.push_back(std::string("Device ") + kNames[int(event)]);
  }
  void LockRenderer() override { calls.push_back("Lock"); }
  void UnlockRenderer() override { calls.push_back("Unlock"); }
  bool SelectTextureFormats(int32_t, uint32_t, TDeviceFormat) override {
    calls.push_back("SelectFormats");
    // Always reports success, whatever formats are asked for.
    return true;
  }
  void ReapplyCursor() override { calls.push_back("Cursor"); }
  void EnsureTextRasteriser() override { calls.push_back("EnsureRasteriser"); }
  void CalibrateText() override { calls.push_back("Calibrate"); }
  void ReleaseAllAssets() override { calls.push_back("ReleaseAll"); }
  void RestoreAllAssets() override { calls.push_back("RestoreAll"); }
  void DiscardCurrentLoad() override { calls.push_back("Discard"); }
  void SetSoundSuspended(bool suspended) override {
    calls.push_back(suspended ? "Sound suspended" : "Sound resumed");
  }
  void UpdateSound() override { calls.push_back("SoundUpdate"); }
  void NotifySoundCloseListeners() override { calls.push_back("SoundClose"); }
  void SetGameStateInt(const TString& key, int32_t value) override {
    calls.push_back(std::string("State ") + key.CStr() + "=" + std::to_string(value));
  }
  void RedrawChildWindows() override { calls.push_back("RedrawChildren"); }

 private:
  TPlatformData* mData;
};

}  // namespace TL50
