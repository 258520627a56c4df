// The platform data's start-up, its timer, cursor and viewport scale.
#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/platform_folders.h"
#include "core/render/renderer_impl.h"
#include "core/settings/global_settings.h"
#include "platform/platform_data.h"
#include "core/base/command_line.h"

namespace TL50 {

namespace {

uint32_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// The folder of this game's per-user data, where the instance lock lives;
// empty when there is none.
TString LockFolder(const TString& gameName) {
  std::vector<char> buffer(1024);
  if (GetAppDataFolder(false, gameName.CStr(), buffer.data(), int32_t(buffer.size())) != 0) {
    return TString();
  }
  return TString(buffer.data());
}

}  // namespace

TPlatformData::~TPlatformData() {
  cursorTexture.reset();
  instanceLock.Release();
}

bool TPlatformData::Start(const char* commandLine, bool allowSeveralInstances) {
  SetProcessCommandLine(commandLine != nullptr ? commandLine : "");

  TEngineNeighbours& neighbours = GetEngineNeighbours();
  windowManager = neighbours.CreateWindowManager();
  assetManager = std::make_unique<TAssetManager>();
  stringTable = neighbours.CreateStringTable();
  taskList = std::make_unique<TTaskList>();

  programFolder = GetGlobalSetting("programdir", "");
  programPath = GetGlobalSetting("exepath", "");
  startupFolder = GetGlobalSetting("startupdir", "");
  buildTag = GetGlobalSetting("internalname", "TrellisGame");
  gameName = GetGlobalSetting("gamename", "Trellis Application");

  if (!allowSeveralInstances) {
    const TString folder = LockFolder(gameName);
    if (folder.IsEmpty()) {
      WriteLogLine("TPlatformData: no per-user folder for the instance lock; not checked");
    } else if (instanceLock.Acquire(InstanceLockPath(folder, programPath)) ==
               TInstanceLock::TResult::kHeldElsewhere) {
      WriteLogLine(TString::Format("TPlatformData: %s is already running", gameName.CStr()));
      return false;
    }
  }

  assetsFolder = programFolder.Concat("assets/");
  startTime = MonotonicMilliseconds();
  userFolder = commonFolder = desktopFolder = programFolder;
  return true;
}

bool TPlatformData::GetViewportScale(float* scale) const {
  if (scale != nullptr) *scale = viewportScale;
  return embedded;
}

uint32_t TPlatformData::GetTimer() const {
  return MonotonicMilliseconds() - startTime - GetEngineNeighbours().GetHostPausedTime();
}

void TPlatformData::ShowCursor(bool show) {
  if (show == cursorVisible) return;
  cursorVisible = show;
  if (shell->HasDevice()) shell->ShowCursor(show);
}

void TPlatformData::SetCursor(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY) {
  cursorTexture = texture;
  cursorHotSpotX = hotSpotX;
  cursorHotSpotY = hotSpotY;
  if (services != nullptr) services->ReapplyCursor();
  if (shell->HasDevice()) shell->ShowCursor(cursorVisible);
}

void SleepPollInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

bool TPlatformData::IsDeviceReady() {
  TRendererImpl* impl = TRendererImpl::GetInstance();
  return impl != nullptr && impl->IsDeviceReady();
}

}  // namespace TL50
