#include "platform/main/engine_main.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <google/protobuf/message_lite.h>

#include "core/base/debug_log.h"
#include "core/file/lock_wait.h"
#include "core/online/http_runtime.h"
#include "core/render/renderer.h"
#include "core/sound/sound.h"
#include "core/sound/speex/speex_data_source.h"
#include "core/settings/global_settings.h"
#include "platform/data/setup_folders.h"
#include "platform/engine/platform.h"
#include "platform/game_state/game_state.h"
#include "platform/loop/platform_callbacks.h"
#include "platform/main/close_signals.h"
#include "platform/main/command_options.h"
#include "platform/main/host_window.h"
#include "platform/main/test_hook.h"
#include "platform/plugin/dll_game_state.h"
#include "core/base/command_line.h"

namespace TL50 {

namespace {

// Seeds the C library's generator and builds the platform data; null when
// another instance holds the lock.
std::unique_ptr<TPlatformData> CreatePlatformData(const char* commandLine, bool allowSeveral) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint32_t milliseconds = uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
  std::srand((milliseconds * 8627u) % 104729u);
  auto data = std::make_unique<TPlatformData>();
  if (!data->Start(commandLine, allowSeveral)) return nullptr;
  return data;
}

// The renderer's shell: SDL and its hot keys (Alt+Enter unless
// "nooshotkey"; Escape never closes; Pause stops the clock). False without
// a display.
bool InitShell(TShell& shell) {
  if (!shell.Init()) return false;
  shell.SetHotkeyHandling(!IsEnabled("nooshotkey"), false, true);
  return true;
}

// SIGINT and SIGTERM ask the game to close for as long as EngineMain runs.
struct TCloseSignalScope {
  TCloseSignalScope() { TCloseSignals::Install(); }
  ~TCloseSignalScope() { TCloseSignals::Uninstall(); }
};

}  // namespace

void EnableSpeexSounds() {
  RegisterSpeexBuilder();
  RegisterSoundAssetKinds();
}

int EngineMain(const char* commandLine, TGameInitCallback init, TGameEventCallback event,
               TGameDrawCallback draw, TGameUpdateCallback update, TGameShutdownCallback shutdown,
               bool allowSeveralInstances) {
  TCloseSignalScope closeSignals;
  InitHttp();
  const char* line = commandLine != nullptr ? commandLine : "";
  RunTestHook(GetGlobalSetting("programdir", ""), &line);
  if (line == nullptr) line = "";
  const TString command(line);

  const bool hostWindowGiven = HasOption(command, "-wnd=");
  if (hostWindowGiven || HasOption(command, "--multiple")) allowSeveralInstances = true;

  std::unique_ptr<TPlatformData> data = CreatePlatformData(line, allowSeveralInstances);
  if (data == nullptr) return 0;
  data->drawCallback = draw;
  data->updateCallback = update;
  data->eventCallback = event;
  data->shutdownCallback = shutdown;

  if (hostWindowGiven) {
    const uintptr_t handle = HostWindowOption(command);
    if (!IsHostWindow(handle)) {
      WriteLogLine(TString::Format("EngineMain: -wnd= names no window (%lx)", (unsigned long)handle));
      return -1;
    }
    data->hostWindow = handle;
    data->embedded = true;
    SetGlobalSetting("activex", "1");
  }

  TEngineNeighbours& neighbours = GetEngineNeighbours();
  if (HasOption(command, "-orca")) neighbours.StartOrcaBridge();
  if (HasOption(command, "-vireo")) neighbours.StartVireoBridge();
  if (HasOption(command, "-wren")) neighbours.InstallPortalHandler();

  // Embedded without a host: the shell has no window to stand for one.
  if (HasOption(command, "--axtest")) {
    data->embedded = true;
    SetGlobalSetting("activex", "1");
  }

  SetupFolders(*data, data->GetGameName());
  // The log starts (and the last run's goes) once the display has opened:
  // until then its lines wait in memory.
  const bool logging = !data->embedded || IsHostMode();
  const TString logFolder = data->userFolder;
  const TString logFileName = data->logFileName;
  if (logging) HoldLogLines();

  TPlatformData* platformData = data.get();
  TPlatform* platform = new TPlatform(std::move(data));
  // With the engine object up, a test host takes the shell's window, of which
  // there is none yet, and is marked embedded again.
  if (HasOption(command, "--axtest")) {
    platformData->hostWindow = 0;
    SetGlobalSetting("activex", "1");
  }

  TShell& shell = *platformData->shell;
  TRenderer::GetInstance();
  const bool shellReady = InitShell(shell);
  if (logging && shellReady) {
    SetLogDirectory(logFolder.CStr(), logFileName.CStr());
  } else if (logging) {
    // No game runs: the last run's log stays; what this one would have
    // logged goes to stderr.
    for (const std::string& line : TakeHeldLogLines()) std::fprintf(stderr, "%s\n", line.c_str());
  }
  platform->CreateSoundManager();

  SetGlobalSetting("installkey", platformData->programFolder);
  SetGlobalSetting("startupdir", platformData->startupFolder);
  if (HasOption(command, "--cheat")) SetGlobalSetting("cheatcode", CheatCodeOption(command));
  ApplySettingPairs(command);
  if (IsHostMode()) neighbours.StartOrcaBridge();

  for (const TString& path : LoadPluginModules(platformData->assetsFolder)) {
    WriteLogLine(TString::Format("EngineMain: plug-in module %s loaded", path.CStr()));
  }

  TGameState* state = TGameState::GetInstance();
  state->SetState("cmdline", command);
  state->SetState("commondatadir", platformData->commonFolder);
  state->SetState("userdatadir", platformData->userFolder);

  RegisterPlatformCallbacks(shell, platformData);
  shell.SetCursorSettings(true, true);
  if (!IsEnabled("nooshotkey")) shell.SetShortcutKeySettings(true, true);

  // Without a display the game is not started at all (the shell has said
  // why on stderr); the engine still shuts down in order.
  if (!shellReady) {
    WriteLogLine("EngineMain: no display; the game does not start");
  } else if (init != nullptr && init(line)) {
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->PushViewport(renderer->GetViewport());
    shell.RunMessageLoop();
  } else {
    WriteLogLine(EscapePercent("hvInit returned FALSE: going to immediate shutdown."));
  }

  {
    // The game's shut-down and the metrics handlers save what is still
    // pending (the high scores, the play time) within one wait for other
    // copies of the game.
    TExitSaves exitSaves;
    if (shellReady && shutdown != nullptr) shutdown();
    if (IEngineWindowManager* manager = platform->GetWindowManager()) manager->CloseAll();
    DestroyGameState();
  }
  delete platform;
  // Requests still running get a short while to end; libcurl's globals go
  // only when none remains.
  ShutdownHttp();
  google::protobuf::ShutdownProtobufLibrary();
  return shell.GetExitCode();
}

}  // namespace TL50
