// The platform data's start-up, its timer, cursor and viewport scale.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/engine_files.h"
#include "core/file/platform_folders.h"
#include "core/render/renderer_impl.h"
#include "core/settings/global_settings.h"
#include "platform/data/running_instance.h"
#include "platform/platform_data.h"
#include "platform/program_version.h"
#include "core/base/command_line.h"

namespace TL50 {

namespace {

uint32_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Copies of the program that may run beside the one holding the instance
// lock, each with a log of its own.
constexpr int32_t kInstanceSlots = 9;

// The folder of this game's per-user data (empty when there is none); the
// instance lock lives there when it can.
TString UserDataFolder(const TString& gameName) {
  std::vector<char> buffer(1024);
  if (GetAppDataFolder(false, gameName.CStr(), buffer.data(), int32_t(buffer.size())) != 0) {
    return TString();
  }
  return TString(buffer.data());
}

// Takes the instance lock, or a further slot when several instances are
// allowed; false when another copy runs and this one must end.
bool TakeInstanceLock(TPlatformData& data, bool allowSeveralInstances) {
  const TString folder = InstanceLockFolder(UserDataFolder(data.gameName));
  const TString path = InstanceLockPath(folder, data.programPath);
  switch (data.instanceLock.Acquire(path)) {
    case TInstanceLock::TResult::kAcquired:
      data.instanceLockPath = path;
      return true;
    case TInstanceLock::TResult::kUnavailable:
      WriteLogLine("TPlatformData: the instance lock cannot be taken; not checked");
      return true;
    case TInstanceLock::TResult::kHeldElsewhere:
      break;
  }
  if (!allowSeveralInstances) {
    WriteLogLine(TString::Format("TPlatformData: %s is already running", data.gameName.CStr()));
    std::fprintf(stderr, "%s is already running.\n", data.gameName.CStr());
    BringWindowToFront(TInstanceLock::ReadRecordedWindow(path));
    return false;
  }
  // A further copy: the first free slot names its log.
  for (int32_t slot = 2; slot <= kInstanceSlots; ++slot) {
    if (data.instanceLock.Acquire(InstanceLockPath(folder, data.programPath, slot)) ==
        TInstanceLock::TResult::kAcquired) {
      data.logFileName = TString::Format("%s%d%s", kNumberedLogPrefix, slot, kNumberedLogSuffix);
      return true;
    }
  }
  data.logFileName = TString::Format("%s%d%s", kNumberedLogPrefix, int(getpid()), kNumberedLogSuffix);
  return true;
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

  if (!TakeInstanceLock(*this, allowSeveralInstances)) return false;

  assetsFolder = programFolder.Concat("assets/");
  // The build's stand-in for the program file's version resource.
  gameVersion = kProgramVersion;
  startTime = MonotonicMilliseconds();
  userFolder = commonFolder = desktopFolder = programFolder;
  return true;
}

bool TPlatformData::GetViewportScale(float* scale) const {
  if (scale != nullptr) *scale = viewportScale;
  return embedded;
}

namespace {
TPlatformClock gInjectedClock = nullptr;
}  // namespace

void TPlatformData::SetClock(TPlatformClock clock) { gInjectedClock = clock; }

uint32_t TPlatformData::GetTickCount() {
  return gInjectedClock != nullptr ? gInjectedClock() : MonotonicMilliseconds();
}

uint32_t TPlatformData::GetTimer() const {
  const uint32_t paused = GetEngineNeighbours().GetHostPausedTime();
  if (gInjectedClock != nullptr) return gInjectedClock() - paused;
  return MonotonicMilliseconds() - startTime - paused;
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
