// The platform side of the engine object: the game's callbacks, the event
// queue, the window's activation and tracking state, and the display state.
//
// With the engine's start-up (Start) it also holds the process's folders,
// the single-instance lock, the timer origin, the random generator, the
// cursor image, the game's name and version, and the three services that
// live as long as the process: the window manager, the asset manager and the
// string table (deleted by the engine object), with the platform task list.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "core/asset/asset_manager.h"
#include "core/base/random.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/file/engine_files.h"
#include "core/task/task_list.h"
#include "core/texture/texture.h"
#include "core/window/input_event.h"
#include "platform/data/instance_lock.h"
#include "platform/engine/engine_neighbours.h"
#include "platform/platform_services.h"
#include "platform/shell/shell.h"

namespace TL50 {

// The game's callbacks.
using TGameInitCallback = bool (*)(const char* commandLine);
using TGameEventCallback = bool (*)(TInputEvent* event);
using TGameDrawCallback = void (*)();
using TGameUpdateCallback = void (*)(float elapsedSeconds);
using TGameShutdownCallback = void (*)();

// A millisecond clock: the source behind TPlatformData::GetTimer.
using TPlatformClock = uint32_t (*)();

// A position that stands for "where the pointer is now".
constexpr int32_t kCurrentPointerPosition = -10000;

// Modifiers -1 in PostEvent: read the keyboard at that moment.
constexpr int32_t kReadModifiersNow = -1;

class TPlatformData {
 public:
  // Fields at their first values; nothing is made (see Start).
  TPlatformData();
  // Releases the cursor image and the instance lock; the services still
  // held go with the members.
  ~TPlatformData();
  TPlatformData(const TPlatformData&) = delete;
  TPlatformData& operator=(const TPlatformData&) = delete;

  // ---- Start-up and small services (platform/data) ---------------------------

  // The engine's start-up of the platform data: publishes the command line,
  // makes the window manager, asset manager, string table and task list,
  // reads the folders from the global settings ("programdir", "exepath",
  // "startupdir"), takes the single-instance lock unless several instances
  // are allowed, starts the timer and reads the game's name, version and
  // build tag. False when another instance of the program holds the lock:
  // that one's window is brought to the front, a line on stderr says so, and
  // the caller ends the process.
  //
  // The lock lives in the user data folder, or where InstanceLockFolder
  // finds room when that cannot be written. A copy started with several
  // instances allowed takes the lock too when it is free; when it is held,
  // the copy takes a further slot and writes "logfile-<slot>.txt" (see
  // logFileName) instead of the holder's "logfile.txt".
  bool Start(const char* commandLine, bool allowSeveralInstances);

  TString GetGameName() const { return gameName; }
  TString GetGameVersion() const { return gameVersion; }
  TString GetUserFolder() const { return userFolder; }
  // Writes the viewport scale; answers whether the game runs embedded.
  bool GetViewportScale(float* scale) const;
  // Milliseconds since Start, less the time a portal host kept the game
  // paused; wraps at 2^32. With a clock set by SetClock, that clock's
  // reading less the paused time instead, so tests step time exactly.
  uint32_t GetTimer() const;
  // Puts a clock in place of the monotonic one for every platform data of
  // the process; null puts the monotonic clock back. Main thread only (and
  // only while no other thread reads the timer).
  static void SetClock(TPlatformClock clock);
  // The clock behind GetTimer as it runs, the portal host's paused time not
  // taken off: the clock set by SetClock, else monotonic milliseconds. Only
  // its differences mean anything.
  static uint32_t GetTickCount();
  // Opens an http, https or mailto address with the desktop's handler;
  // anything else is refused with a log line.
  void OpenUrl(const TString& target);
  // Puts the UTF-8 text on the clipboard (false when it cannot be reached);
  // the clipboard's text (empty when there is none or it cannot be reached).
  bool StringToClipboard(const TString& text);
  TString GetClipboardText();
  // Shows or hides the cursor when the flag changes.
  void ShowCursor(bool show);
  // The cursor image (empty: the system arrow) and its hot spot, kept for
  // the device reset.
  void SetCursor(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY);
  bool IsDeviceReady();
  // The platform's reactions to written global settings.
  void OnSettingChanged(const TString& key, const TString& value);

  // ---- Window procedure and input events -----------------------------------

  // Turns a message of the shell's window into events for the game and
  // handles the window-level ones. *consumed stops the shell's own handling.
  // Does nothing (0) while the engine object does not exist.
  intptr_t WindowProc(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      bool* consumed);
  // Builds an event at the current pointer position; queued ones wait for
  // the next drain, the others go to the game at once (a false answer posts
  // a quit message). Returns what delivery returned (true when queued).
  bool PostEvent(int32_t kind, int32_t code, int32_t modifiers, TPoint position, bool queued);
  bool PostKeyEvent(int32_t virtualKey, bool down, int32_t modifiers, bool queued);
  // Queues an activation event when the active flag changes.
  void SetFocusState(bool active);
  // Sound is suspended while the window is inactive or the device is lost.
  void UpdateSoundSuspension();

  // ---- Frame loop ------------------------------------------------------------

  // Hands every queued event to the game, including events queued meanwhile.
  void DispatchEvents();
  void SetDialogBoxMode(bool on);

  // ---- Display -----------------------------------------------------------------

  void SetDisplay(int32_t width, int32_t height, bool fullscreen, bool letterbox,
                  int32_t multisample);
  bool SetFullscreen(bool on);
  bool SetLetterbox(bool on);
  // Each pointer that is given receives its value.
  void GetDisplayMode(int32_t* width, int32_t* height, bool* fullscreen, bool* letterbox,
                      int32_t* multisample);
  bool IsFullscreen();
  bool FitsDesktop(int32_t width, int32_t height);
  bool WindowFitsDesktop();
  // "alwaysallowwindowed" on, or the game's window fits the desktop.
  bool IsWindowedAllowed();
  // Where the game area lies inside the back buffer.
  TPoint GetDisplayOffset() const;

  // ---- State -----------------------------------------------------------------

  IPlatformServices* services = nullptr;  // set while the engine object exists
  TShell* shell = nullptr;                // the process's shell

  bool embedded = false;
  uintptr_t hostWindow = 0;
  // Extra scale of text drawing while embedded (setting "viewportscale").
  float viewportScale = 1.0f;
  bool cursorVisible = true;
  TTextureHandle cursorTexture;
  int32_t cursorHotSpotX = 0;
  int32_t cursorHotSpotY = 0;
  bool active = true;
  bool deviceLost = false;
  bool hoverTracking = false;
  bool leaveTracking = false;

  bool letterbox = false;
  int32_t gameWidth = 0;
  int32_t gameHeight = 0;
  int32_t backBufferWidth = 0;
  int32_t backBufferHeight = 0;

  TGameDrawCallback drawCallback = nullptr;
  TGameUpdateCallback updateCallback = nullptr;
  TGameEventCallback eventCallback = nullptr;
  TGameShutdownCallback shutdownCallback = nullptr;

  std::deque<TInputEvent> eventQueue;

  // Folders, each ending in "/" except where said: the program's folder and
  // file, its "assets" folder, the folder current at start-up, and the user,
  // common and desktop data folders (the program folder until SetupFolders;
  // the user and common folders without their trailing "/" after it).
  TString programFolder;
  TString programPath;
  TString assetsFolder;
  TString startupFolder;
  TString userFolder;
  TString commonFolder;
  TString desktopFolder;

  // Origin of GetTimer (monotonic milliseconds).
  uint32_t startTime = 0;
  // Always 0: the pointer is absolute.
  int32_t mouseMode = 0;
  // Behind the script functions "RandRange" and "RandFloat".
  TRandom random;

  // Services held for the life of the process; the engine object deletes
  // them in its order.
  std::unique_ptr<IEngineWindowManager> windowManager;
  std::unique_ptr<TAssetManager> assetManager;
  std::unique_ptr<IEngineStringTable> stringTable;
  std::unique_ptr<TTaskList> taskList;

  TString gameName;     // setting "gamename"
  TString gameVersion;  // the version the build stamps on the program
  TString buildTag;     // setting "internalname"

  TInstanceLock instanceLock;
  // The single-instance lock file while this copy holds it (else empty):
  // the display set-up records the window there.
  TString instanceLockPath;
  // The log's file name in the user data folder.
  TString logFileName = kLogFileName;

  // Frame-move steps since the sound manager last ran (0 or 1).
  int32_t soundFrameCounter = 0;
};

// Delivers an event to the game's event callback: its answer while the
// engine object and its window manager exist, else false. A missing callback
// is logged and counts as false.
bool DeliverEvent(TPlatformData& data, TGameEventCallback callback, TInputEvent* event);

// The pointer in game pixels: its place in the back buffer less the display
// offset.
TPoint GameCursorPosition(const TPlatformData& data);

// Sleeps 50 ms: the poll step of requests that wait for an answer.
void SleepPollInterval();

}  // namespace TL50
