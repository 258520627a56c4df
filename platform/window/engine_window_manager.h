// The window system as the engine object sees it: the window manager, its
// window script and the root screen, behind IEngineWindowManager; and what
// the window system asks of the platform (TWindowHost): the platform task
// list, the device state, quitting, the browser, the platform's script
// functions, the movie host, sounds, asset lists, the string table and the
// clipboard.
//
// Main thread only.
#pragma once

#include <memory>

#include "core/window/window_host.h"
#include "platform/engine/engine_neighbours.h"

namespace TL50 {

class TWindowManager;
class TWindowScript;

class TEngineWindowManager : public IEngineWindowManager, public TWindowHost {
 public:
  // Makes the window manager (the process's from now on) and makes it the
  // renderer's source of the root window's rectangle.
  TEngineWindowManager();
  // Closes every window, then deletes the manager and the window script.
  ~TEngineWindowManager() override;

  TWindowManager& GetManager() const { return *mManager; }
  TWindowScript* GetScript() const { return mScript.get(); }

  // ---- IEngineWindowManager ----
  void CreateWindowScript() override;
  lua_State* GetWindowScriptState() override;
  void CloseAll() override;
  bool IsMouseInputBlocked() override;
  void StopWindowScriptMovie() override;
  void EnsureRootScreen(int32_t width, int32_t height) override;
  void SetScriptInitMode(bool on) override;
  void Invalidate() override;
  bool GetScreenRect(TRect& rect) override;

  // ---- TWindowHost ----
  TTaskList* GetTaskList() override;
  bool IsDeviceReady() override;
  void GetDisplaySize(int32_t& width, int32_t& height) override;
  void Quit(int32_t exitCode) override;
  void OpenUrl(const TString& address) override;
  void RegisterPlatformFunctions(lua_State* L) override;
  void PlaySound(const TString& name) override;
  TString GetString(const TString& key, const TString args[5]) override;
  std::unique_ptr<TScriptAssetLoader> CreateAssetLoader() override;
  std::unique_ptr<TMovieHost> CreateMovieHost(const TString& movie) override;
  TString GetClipboardText() override;

 private:
  std::unique_ptr<TWindowManager> mManager;
  std::unique_ptr<TWindowScript> mScript;
};

}  // namespace TL50
