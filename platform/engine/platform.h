// The engine object: the one process-wide object through which the engine
// and the game reach the platform. It owns the platform data and forwards
// most of its operations to it or to the services it holds.
//
// Its constructor is the engine's start-up once the platform data and its
// folders exist (settings, random seed, window script, computer identifier,
// data folders, pre-release handler, asset-name map, string tables, version
// line, loader thread); its destructor is the shut-down, which deletes the
// services in a fixed order and sends the settings and metrics requests.
// GetInstance answers the object from early in its construction until late
// in its destruction, null before and after. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/sound/sound_manager.h"
#include "core/texture/texture.h"
#include "platform/game_state/game_state.h"
#include "platform/platform_data.h"
#include "platform/platform_services.h"

namespace TL50 {

class TPlatform : public IPlatformServices, public IGameStateHost {
 public:
  explicit TPlatform(std::unique_ptr<TPlatformData> data);
  ~TPlatform() override;
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  static TPlatform* GetInstance();

  TPlatformData* GetData() const { return mData.get(); }
  // Null once the shut-down has deleted it.
  IEngineWindowManager* GetWindowManager() const;
  TAssetManager* GetAssetManager() const;
  IEngineStringTable* GetStringTable() const;
  // The platform task list, owned by the platform data.
  TTaskList* GetTaskList() const;
  void AddTask(TTask* task);
  bool RemoveTask(TTask* task);

  // The sound manager is made by the main entry after the renderer, on the
  // platform's sound device (SDL's audio output, or none).
  void CreateSoundManager();
  TSoundManager* GetSoundManager() const { return mSoundManager.get(); }

  uint32_t GetTimer() const { return mData->GetTimer(); }
  static void Sleep(uint32_t milliseconds);
  // Ends the frame loop (the code is not the process's exit code).
  void Quit(int32_t exitCode);
  void OpenUrl(const TString& target) { mData->OpenUrl(target); }
  bool StringToClipboard(const TString& text) { return mData->StringToClipboard(text); }
  TString GetClipboardText() { return mData->GetClipboardText(); }
  void ShowCursor(bool show) { mData->ShowCursor(show); }
  // A texture not loaded yet is loaded first.
  void SetCursor(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY);
  bool IsDeviceReady() { return mData->IsDeviceReady(); }

  void SetDisplay(int32_t width, int32_t height, bool fullscreen, bool letterbox,
                  int32_t multisample);
  bool SetFullscreen(bool on) { return mData->SetFullscreen(on); }
  bool IsFullscreen() { return mData->IsFullscreen(); }
  bool SetLetterbox(bool on) { return mData->SetLetterbox(on); }
  bool IsLetterbox() const { return mData->letterbox; }
  void GetDisplayMode(int32_t* width, int32_t* height, bool* fullscreen, bool* letterbox = nullptr,
                      int32_t* multisample = nullptr) {
    mData->GetDisplayMode(width, height, fullscreen, letterbox, multisample);
  }
  bool IsWindowedAllowed() { return mData->IsWindowedAllowed(); }
  void SetDialogBoxMode(bool on) { mData->SetDialogBoxMode(on); }
  int32_t GetMouseMode() const { return mData->mouseMode; }
  // Called when the device runs out of video memory; nothing to do.
  void OnOutOfVideoMemory() {}

  // The platform's random numbers: an integer in [a, b] (a <= b), and a
  // float in [0, 1).
  int32_t RandRange(int32_t a, int32_t b);
  float RandFloat();

  // ---- IPlatformServices ----
  bool HasWindowManager() override;
  bool IsMouseInputBlocked() override;
  void StopWindowScriptMovie() override;
  void EnsureRootScreen(int32_t width, int32_t height) override;
  TPoint GetCursorPosition() override;
  void ToggleStatsDisplay() override;
  void EnsureRenderer() override;
  void SetRendererOption(const TString& key, const TString& value) override;
  void ReplaceTopClipRect(const TRect& rect) override;
  void SetRendererScreenSize(int32_t width, int32_t height) override;
  void ResetAppliedRenderState() override;
  void HandleDeviceEvent(TDeviceEvent event) override;
  void LockRenderer() override;
  void UnlockRenderer() override;
  bool SelectTextureFormats(int32_t adapter, uint32_t deviceType,
                            TDeviceFormat adapterFormat) override;
  void ReapplyCursor() override;
  void EnsureTextRasteriser() override;
  void CalibrateText() override;
  void ReleaseAllAssets() override;
  void RestoreAllAssets() override;
  void DiscardCurrentLoad() override;
  void SetSoundSuspended(bool suspended) override;
  void UpdateSound() override;
  void NotifySoundCloseListeners() override;
  void SetGameStateInt(const TString& key, int32_t value) override;
  void RedrawChildWindows() override;

  // ---- IGameStateHost ----
  lua_State* GetGameStateScript() override;
  float GetMasterVolume() override;
  void SetMasterVolume(float volume) override;

 private:
  void Publish();
  void Unpublish();
  void LoadStringTables();
  void StopLoader();

  std::unique_ptr<TPlatformData> mData;
  std::unique_ptr<TSoundManager> mSoundManager;
};

// The renderer reports its device usable (false without an engine object).
bool IsDeviceReady();

// A 32-bit random word as a float in [0, 1): its top 24 bits over 2^24, so
// the largest word still gives a number below 1.
float UnitFloatFromWord(uint32_t word);

}  // namespace TL50
