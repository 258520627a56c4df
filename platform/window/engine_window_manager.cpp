/*
 * Sits between the engine and the window manager. The constructor makes the manager and gives the
 * renderer a callback that reads the root screen's rectangle; the destructor takes that callback
 * away before anything is deleted. IEngineWindowManager calls go to the manager or the window
 * script; TWindowHost calls go to the platform singleton, each giving a default when there is
 * none. Two small adapters put the asset loader and the movie host behind the window system's
 * interfaces.
 */
#include "platform/window/engine_window_manager.h"

#include "core/assetlist/asset_loader.h"
#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/sound/sound.h"
#include "core/task/task_list.h"
#include "core/text/string_table.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "platform/engine/platform.h"
#include "platform/engine/platform_script_functions.h"
#include "platform/flash/flash_host.h"

namespace TL50 {

namespace {

// The loader of an asset list behind the window script's "_Load".
class TAssetListLoader : public TScriptAssetLoader {
 public:
  void SetupLoaderScript(const TString& list, const TString& table) override {
    // A failed setup is only logged; Start can still be called afterwards.
    if (!mLoader.SetupLoaderScript(list, table)) {
      WriteLogLine(TString::Format("_Load: the asset list \"%s\" (table \"%s\") did not run through; "
                                   "only what it named before the fault loads",
                                   list.CStr(), table.CStr()));
    }
  }
  void Start() override { mLoader.Start(); }
  float LoadProgress() override { return mLoader.LoadProgress(); }

 private:
  TAssetLoader mLoader;
};

// The platform's movie host behind the window script's movie functions.
class TFlashMovieHost : public TMovieHost {
 public:
  explicit TFlashMovieHost(const TString& movie) : mHost(movie) {}
  bool StartMovie(bool translate, bool allowInput) override {
    // The host's first flag is always false here; the other two pass through unchanged.
    return mHost.StartMovie(false, translate, allowInput);
  }
  bool IsPlaying() override { return mHost.IsPlaying(); }
  bool IsMovieReady() override { return mHost.IsMovieReady(); }
  void SetMovieVariable(const TString& name, const TString& value) override {
    mHost.SetMovieVariable(name, value);
  }
  TString GetMovieVariable(const TString& name, const TString& defaultValue) override {
    return mHost.GetMovieVariable(name, defaultValue);
  }
  void StopMovie() override { mHost.StopMovie(); }

 private:
  TFlashHost mHost;
};

}  // namespace

TEngineWindowManager::TEngineWindowManager() : mManager(std::make_unique<TWindowManager>(this)) {
  TWindowManager* manager = mManager.get();
  // Captures the manager pointer, not this; it stays valid because the destructor clears the
  // callback before the manager goes. False while no root screen exists.
  TRenderer::SetRootRectSource([manager](TRect& rect) {
    TScreen* screen = manager->GetScreen();
    if (screen == nullptr) return false;
    rect = screen->GetRect();
    return true;
  });
}

TEngineWindowManager::~TEngineWindowManager() {
  // Order matters: the renderer loses the callback first, the script leaves the task list, the
  // windows close and the manager drops its script pointer, and only then are the manager and,
  // after it, the script deleted.
  TRenderer::SetRootRectSource(nullptr);
  if (mScript != nullptr) {
    if (TTaskList* tasks = GetTaskList()) tasks->RemoveTask(mScript.get());
  }
  mManager->CloseAll();
  mManager->SetWindowScript(nullptr);
  mManager.reset();
  mScript.reset();
}

// ---- IEngineWindowManager ------------------------------------------------------------

void TEngineWindowManager::CreateWindowScript() {
  // A second call keeps the script already made.
  if (mScript != nullptr) return;
  mScript = std::make_unique<TWindowScript>();
  mManager->SetWindowScript(mScript.get());
}

lua_State* TEngineWindowManager::GetWindowScriptState() {
  return mScript != nullptr ? mScript->GetOwnState() : nullptr;
}

void TEngineWindowManager::CloseAll() { mManager->CloseAll(); }

bool TEngineWindowManager::IsMouseInputBlocked() { return mManager->GetMovieFlag(); }

void TEngineWindowManager::StopWindowScriptMovie() {
  if (mScript == nullptr) return;
  lua_State* L = mScript->GetLuaState();
  // Whatever StopMovie leaves on the Lua stack is dropped by restoring the saved top.
  const int top = lua_gettop(L);
  mScript->StopMovie();
  lua_settop(L, top);
}

void TEngineWindowManager::EnsureRootScreen(int32_t width, int32_t height) {
  // Only the first call makes a screen; later sizes are ignored. No pointer to it is kept here; it
  // is found again through GetScreen.
  if (mManager->GetScreen() != nullptr) return;
  TScreen* screen = new TScreen();
  mManager->SetRootModal(screen);
  screen->SetSize(width, height);
}

void TEngineWindowManager::SetScriptInitMode(bool on) { mManager->SetScriptInitMode(on); }

void TEngineWindowManager::Invalidate() { mManager->Invalidate(); }

bool TEngineWindowManager::GetScreenRect(TRect& rect) {
  TScreen* screen = mManager->GetScreen();
  if (screen == nullptr) return false;
  rect = screen->GetRect();
  return true;
}

// ---- TWindowHost ---------------------------------------------------------------------------

TTaskList* TEngineWindowManager::GetTaskList() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr ? platform->GetTaskList() : nullptr;
}

bool TEngineWindowManager::IsDeviceReady() { return ::TL50::IsDeviceReady(); }

void TEngineWindowManager::GetDisplaySize(int32_t& width, int32_t& height) {
  // Without a platform both stay 0; the fullscreen flag is dropped.
  width = height = 0;
  bool fullscreen = false;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->GetDisplayMode(&width, &height, &fullscreen);
}

void TEngineWindowManager::Quit(int32_t exitCode) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->Quit(exitCode);
}

void TEngineWindowManager::OpenUrl(const TString& address) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->OpenUrl(address);
}

void TEngineWindowManager::RegisterPlatformFunctions(lua_State* L) { RegisterPlatformScriptFunctions(L); }

void TEngineWindowManager::PlaySound(const TString& name) {
  // Nobody keeps the instance: the sound manager holds it until it ends.
  if (TSoundHandle sound = LoadSound(name, false)) sound->Play();
}

TString TEngineWindowManager::GetString(const TString& key, const TString args[5]) {
  TPlatform* platform = TPlatform::GetInstance();
  IEngineStringTable* strings = platform != nullptr ? platform->GetStringTable() : nullptr;
  TStringTable* table = strings != nullptr ? strings->GetTable() : nullptr;
  // The key itself comes back when the platform, its string table or the table is missing.
  if (table == nullptr) return key;
  return table->GetString(key, args[0], args[1], args[2], args[3], args[4]);
}

std::unique_ptr<TScriptAssetLoader> TEngineWindowManager::CreateAssetLoader() {
  return std::make_unique<TAssetListLoader>();
}

std::unique_ptr<TMovieHost> TEngineWindowManager::CreateMovieHost(const TString& movie) {
  return std::make_unique<TFlashMovieHost>(movie);
}

TString TEngineWindowManager::GetClipboardText() {
  TPlatform* platform = TPlatform::GetInstance();
  // An empty string when there is no platform.
  return platform != nullptr ? platform->GetClipboardText() : TString("");
}

}  // namespace TL50
