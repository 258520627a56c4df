// The engine object: start-up, shut-down and the forwarding operations.
#include "platform/engine/platform.h"

#include <chrono>
#include <thread>

#include "core/anim/keyframe_script.h"
#include "core/asset/loader.h"
#include "core/base/debug_log.h"
#include "core/base/guid.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/model/container_factory.h"
#include "core/render/renderer.h"
#include "core/script/script_state_info.h"
#include "core/settings/global_settings.h"
#include "core/sound/close_listeners.h"
#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/sound.h"
#include "core/sound/sound_manager_data.h"
#include "core/task/task.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "platform/display/engine_display.h"
#include "platform/engine/computer_id.h"
#include "platform/engine/default_cursor_image.h"
#include "platform/main/command_options.h"
#include "core/base/command_line.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/renderer/platform_renderer_display.h"
#include "platform/shell/shell.h"
#include "platform/sound/platform_sound_device.h"
#include "platform/texture/cursor_texture.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {

namespace {

// The single published engine object: Publish sets it and Unpublish clears it, so it is null
// before construction and after teardown.
TPlatform* gInstance = nullptr;

// The tasks' timer hook returns 0 while no engine object is published.
uint32_t PlatformTimer() { return gInstance != nullptr ? gInstance->GetTimer() : 0; }

// The file name after the folder prefix begins with "string" and contains
// ".xml".
bool IsStringTableName(const TString& name, const TString& prefix) {
  // Example: with prefix "user:", the name "user:strings_de.xml" leaves "strings_de.xml", which
  // starts with "string" and contains ".xml", so it matches.
  const TString file = name.Substring(prefix.Length());
  return file.Find("string") == 0 && file.Find(".xml") >= 0;
}

}  // namespace

TPlatform::TPlatform(std::unique_ptr<TPlatformData> data) : mData(std::move(data)) {
  UpdateCheatMode();
  // Textures get the device's texture data; the JPEG-2000 reader needs no
  // set-up of its own.
  InstallDeviceTextures();
  // Publish runs before any setting is written, so the setting-changed hook already passes these
  // writes on to the platform data.
  Publish();

  SetGlobalSetting("memorymax", TString::Format("%d", 536870912));
  SetGlobalSetting("virtualvram", TString::Format("%d", 54525952));
  const TString commandLine = GetProcessCommandLine();
  if (HasOption(commandLine, "-url=")) {
    SetGlobalSetting("downloadurl", OptionWord(commandLine, "-url="));
  }
  if (HasOption(commandLine, "--stringtest")) SetGlobalSetting("stringtest", "1");

  // Each of three GUIDs gives four words, which together fill the twelve-word seed key of the
  // random generator.
  TGuid guids[3];
  uint32_t key[12];
  for (int i = 0; i < 3; ++i) {
    CreateGuid(guids[i]);
    for (int word = 0; word < 4; ++word) key[i * 4 + word] = guids[i].words[word];
  }
  mData->random.SeedArray(key, 12);

  TEngineNeighbours& neighbours = GetEngineNeighbours();
  if (mData->windowManager != nullptr) mData->windowManager->CreateWindowScript();
  SetGlobalSetting("computerid", MakeComputerId());
  SetDataFolders(mData->userFolder, mData->commonFolder, mData->desktopFolder);

  const bool preRelease = IsEnabled("vanguard");
  if (preRelease) SetPreReleaseMode(true);
  // The metrics handler is added either in pre-release mode or when metrics posting is enabled;
  // the game state is fetched before the handler is added to it.
  if (preRelease || neighbours.PostSettings(false)) {
    TGameState::GetInstance();
    TGameState::AddHandler(neighbours.CreateVanguardHandler());
  }

  RegisterDefaultCursorImage();
  // The asset map is built after the built-in cursor is registered and before the string tables,
  // whose loading walks the asset names.
  BuildAssetMap();
  LoadStringTables();

  SetGlobalSetting("buildtag", mData->buildTag);
  WriteLogLine(TString::Format("%s, version %s.", mData->gameName.CStr(), mData->gameVersion.CStr()));
  SetGlobalSetting("gamename", mData->gameName);
  SetGlobalSetting("version", mData->gameVersion);
  RegisterOggBuilder();
  RegisterSoundAssetKinds();
  RegisterModelAssetKinds();
  // Starts the loader thread.
  mData->assetManager->ReleaseHeldAssets();
  if (IsEnabled("noflipcenter")) SetNoFlipCenter();
}

// Teardown follows a fixed order: the window tree and tasks, then the text rasteriser, loader and
// renderer, then the shell, sound, published hooks and data. Metrics are posted last, after the
// data is gone.
TPlatform::~TPlatform() {
  TEngineNeighbours& neighbours = GetEngineNeighbours();
  neighbours.FreeSilhouetteBuffers();
  mData->windowManager.reset();
  if (mData->taskList != nullptr) mData->taskList->DeleteAllTasks();
  neighbours.DestroyTextRasteriser();
  StopLoader();
  // The renderer goes with the shell: window, device and context.
  TRenderer::DestroyInstance();
  // The factory keeps a raw pointer to the platform data, so it is cleared well before that data
  // is freed.
  TRenderer::SetImplFactory(nullptr);
  TShell& shell = *mData->shell;
  if (shell.IsInitialised()) shell.Shutdown(0);
  mSoundManager.reset();
  // Unpublish writes mData->services, so it has to run while mData still exists.
  Unpublish();
  mData->stringTable.reset();
  mData->assetManager.reset();
  mData.reset();
  // Runs after the data is freed and uses the neighbours reference taken at the top of the
  // destructor.
  if (neighbours.PostSettings(true)) neighbours.PostMetrics();
  ClearGlobalSettings();
  ClearAssetMap();
}

TPlatform* TPlatform::GetInstance() { return gInstance; }

// Installs the process-wide hooks that lead back to this object or its data. Unpublish clears all
// of them except the renderer factory, which the destructor clears.
void TPlatform::Publish() {
  gInstance = this;
  // The renderer draws on the shell's device.
  TPlatformData* display = mData.get();
  // The lambda holds only the raw data pointer, not ownership of the data.
  TRenderer::SetImplFactory([display] {
    return std::make_unique<TDxRendererImpl>(std::make_unique<TPlatformRendererDisplay>(*display));
  });
  mData->services = this;
  SetGameStateHost(this);
  TPlatformData* data = mData.get();
  SetSettingChangedHook(
      [data](const TString& key, const TString& value) { data->OnSettingChanged(key, value); });
  SetTaskPlatformTimer(&PlatformTimer);
  TTextWindowHooks textHooks;
  // The text hooks look gInstance up on each call. They do nothing, or report no rectangle, while
  // no engine object is published or it has no window manager.
  textHooks.invalidate = [] {
    if (IEngineWindowManager* manager = gInstance != nullptr ? gInstance->GetWindowManager() : nullptr) {
      manager->Invalidate();
    }
  };
  textHooks.screenRect = [](TRect& rect) {
    IEngineWindowManager* manager = gInstance != nullptr ? gInstance->GetWindowManager() : nullptr;
    return manager != nullptr && manager->GetScreenRect(rect);
  };
  THvMiniVecDraw::SetWindowHooks(std::move(textHooks));
  TTextDisplayHooks displayHooks;
  // These hooks capture the raw data pointer and hold it only until Unpublish resets them.
  displayHooks.displayOffset = [data] { return data->GetDisplayOffset(); };
  displayHooks.viewportScale = [data](float* scale) { return data->GetViewportScale(scale); };
  SetTextDisplayHooks(std::move(displayHooks));
  // Lua keyframes run in the window script.
  SetKeyFrameScriptSource([data]() -> TScript* {
    // Keyframes get no script while there is no window manager, no script state, or no script
    // found for that state.
    lua_State* state = data->windowManager ? data->windowManager->GetWindowScriptState() : nullptr;
    return state != nullptr ? FindScriptOfState(state) : nullptr;
  });
}

void TPlatform::Unpublish() {
  SetKeyFrameScriptSource(nullptr);
  THvMiniVecDraw::SetWindowHooks(TTextWindowHooks());
  SetTextDisplayHooks(TTextDisplayHooks());
  SetTaskPlatformTimer(nullptr);
  SetSettingChangedHook(TSettingChangedHook());
  SetGameStateHost(nullptr);
  mData->services = nullptr;
  gInstance = nullptr;
}

// "strings.xml" replaces the table, and then each "string*.xml" file under "user:" and then under
// "common:" is merged in. Label translation is switched on only when the base table loaded and a
// window manager exists.
void TPlatform::LoadStringTables() {
  IEngineStringTable* table = mData->stringTable.get();
  if (table == nullptr) return;
  if (table->Load("strings.xml") && mData->windowManager != nullptr) {
    mData->windowManager->SetScriptInitMode(true);
  }
  for (const TString& prefix : {TString("user:"), TString("common:")}) {
    TString name;
    while (GetNextAssetName(prefix, &name, false)) {
      if (IsStringTableName(name, prefix)) table->LoadFile(name);
    }
  }
}

void TPlatform::StopLoader() {
  TLoader* loader = mData->assetManager != nullptr ? mData->assetManager->GetLoader() : nullptr;
  if (loader == nullptr) return;
  loader->Stop();
  loader->RequestStop();
  loader->ReleaseHeld();
}

// Also checks mData, so it returns null rather than failing once the data has been freed.
IEngineWindowManager* TPlatform::GetWindowManager() const {
  return mData != nullptr ? mData->windowManager.get() : nullptr;
}

TAssetManager* TPlatform::GetAssetManager() const { return mData->assetManager.get(); }

IEngineStringTable* TPlatform::GetStringTable() const { return mData->stringTable.get(); }

TTaskList* TPlatform::GetTaskList() const { return mData->taskList.get(); }

void TPlatform::AddTask(TTask* task) {
  if (mData->taskList != nullptr) mData->taskList->AddTask(task);
}

bool TPlatform::RemoveTask(TTask* task) {
  return mData->taskList != nullptr && mData->taskList->RemoveTask(task);
}

void TPlatform::CreateSoundManager() {
  // The device opener is set before the sound manager that uses it is made.
  TSoundManagerData::SetDeviceOpener(&OpenPlatformSoundDevice);
  mSoundManager = std::make_unique<TSoundManager>();
}

void TPlatform::Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TPlatform::Quit(int32_t exitCode) { mData->shell->PostQuitMessage(exitCode); }

void TPlatform::SetCursor(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY) {
  // A texture that has not started loading is loaded at once, so the cursor receives a loaded
  // texture.
  if (texture != nullptr && texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
  mData->SetCursor(texture, hotSpotX, hotSpotY);
}

void TPlatform::SetDisplay(int32_t width, int32_t height, bool fullscreen, bool letterbox,
                           int32_t multisample) {
  SetEngineDisplay(*mData, width, height, fullscreen, letterbox, multisample);
}

int32_t TPlatform::RandRange(int32_t a, int32_t b) { return mData->random.RandomRange(a, b); }

float TPlatform::RandFloat() { return UnitFloatFromWord(mData->random.NextUInt32()); }

// The free function answers false while no engine object is published.
bool IsDeviceReady() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr && platform->IsDeviceReady();
}

// Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24, so the result lies
// in [0, 1). For example, 0xFFFFFFFF gives 16777215 / 16777216, just under 1, and any word below
// 256 gives 0.
float UnitFloatFromWord(uint32_t word) { return float(word >> 8) * (1.0f / 16777216.0f); }

// ---- IPlatformServices -------------------------------------------------------

bool TPlatform::HasWindowManager() { return GetWindowManager() != nullptr; }

bool TPlatform::IsMouseInputBlocked() {
  IEngineWindowManager* manager = GetWindowManager();
  return manager != nullptr && manager->IsMouseInputBlocked();
}

void TPlatform::StopWindowScriptMovie() {
  if (IEngineWindowManager* manager = GetWindowManager()) manager->StopWindowScriptMovie();
}

void TPlatform::EnsureRootScreen(int32_t width, int32_t height) {
  if (IEngineWindowManager* manager = GetWindowManager()) manager->EnsureRootScreen(width, height);
}

TPoint TPlatform::GetCursorPosition() {
  // Uses the renderer impl's cursor position while one exists; otherwise the position comes from
  // the platform data.
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) return impl->GetCursorPosition();
  return GameCursorPosition(*mData);
}

void TPlatform::ToggleStatsDisplay() { TRenderer::GetInstance()->ToggleStatsDisplay(); }

void TPlatform::EnsureRenderer() { TRenderer::GetInstance(); }

void TPlatform::SetRendererOption(const TString& key, const TString& value) {
  TRenderer::GetInstance()->SetOption(key, value);
}

// Pops the top clip rectangle and pushes the new one, so it replaces the top entry rather than
// adding another.
void TPlatform::ReplaceTopClipRect(const TRect& rect) {
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->PopClipRect();
  renderer->PushClipRect(rect);
}

void TPlatform::SetRendererScreenSize(int32_t width, int32_t height) {
  // EnsureRenderer runs first so that TDxRendererImpl::GetInstance can find an impl;
  // ResetAppliedRenderState follows the same order.
  EnsureRenderer();
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->SetScreenSize(width, height);
}

void TPlatform::ResetAppliedRenderState() {
  EnsureRenderer();
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->ResetAppliedState();
}

void TPlatform::HandleDeviceEvent(TDeviceEvent event) {
  // A lost or destroyed device has nothing to give back to a renderer that
  // is already gone (the shell's shut-down comes after the renderer's).
  const bool ending = event == TDeviceEvent::kDeviceLost || event == TDeviceEvent::kDeviceDestroyed;
  // Only events other than lost and destroyed create the renderer if it is missing; those two
  // reach an impl only if one still exists.
  if (!ending) EnsureRenderer();
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->HandleDeviceEvent(event);
}

bool TPlatform::SelectTextureFormats(int32_t adapter, uint32_t deviceType, TDeviceFormat adapterFormat) {
  TGraphicsDevice* device = GetGraphicsDevice();
  // False when there is no graphics device.
  return device != nullptr &&
         ::TL50::SelectTextureFormats(*device, uint32_t(adapter), deviceType, adapterFormat);
}

void TPlatform::ReapplyCursor() {
  // Shows the cursor texture and hot spot last stored in the platform data again.
  ShowCursorTexture(mData->cursorTexture, mData->cursorHotSpotX, mData->cursorHotSpotY);
}

void TPlatform::LockRenderer() {
  // Makes sure the renderer exists before its mutex is taken.
  TRenderer::GetInstance();
  TRenderer::GetMutex().Lock();
}

void TPlatform::UnlockRenderer() { TRenderer::GetMutex().Unlock(); }

void TPlatform::EnsureTextRasteriser() { GetEngineNeighbours().EnsureTextRasteriser(); }

void TPlatform::CalibrateText() { GetEngineNeighbours().CalibrateText(); }

void TPlatform::ReleaseAllAssets() {
  if (mData->assetManager != nullptr) mData->assetManager->ReleaseAll();
}

void TPlatform::RestoreAllAssets() {
  if (mData->assetManager != nullptr) mData->assetManager->RestoreAll();
}

void TPlatform::DiscardCurrentLoad() {
  TLoader* loader = mData->assetManager != nullptr ? mData->assetManager->GetLoader() : nullptr;
  // Only marks a reset as pending on the loader; nothing happens without an asset manager or a
  // loader.
  if (loader != nullptr) loader->SetResetPending();
}

void TPlatform::SetSoundSuspended(bool suspended) {
  // Sound calls are dropped until CreateSoundManager has run.
  if (mSoundManager != nullptr) mSoundManager->SetSuspended(suspended);
}

void TPlatform::UpdateSound() {
  if (mSoundManager != nullptr) mSoundManager->FrameTick();
}

void TPlatform::NotifySoundCloseListeners() { NotifyCloseListeners(); }

void TPlatform::SetGameStateInt(const TString& key, int32_t value) {
  if (TGameState* state = TGameState::GetInstance()) state->SetStateInt(key, value);
}

// The shell shows no child windows of its own over the game.
void TPlatform::RedrawChildWindows() {}

// ---- IGameStateHost ------------------------------------------------------------

lua_State* TPlatform::GetGameStateScript() {
  IEngineWindowManager* manager = GetWindowManager();
  return manager != nullptr ? manager->GetWindowScriptState() : nullptr;
}

float TPlatform::GetMasterVolume() {
  // Reads the volume of group -1, or 0 while there is no sound manager.
  return mSoundManager != nullptr ? mSoundManager->GetGroupVolume(-1) : 0.0f;
}

void TPlatform::SetMasterVolume(float volume) {
  if (mSoundManager != nullptr) mSoundManager->SetMasterVolume(volume);
}

}  // namespace TL50
