// The services of the window system, text and online layers as the
// engine object sees them: it builds them at start-up, calls them while the
// engine runs and tears them down at shut-down, always in the same order.
//
// The engine's own set is TDefaultNeighbours (default_neighbours.h): the
// window system, the games-portal bridge and the metrics and exit
// requests. Tests install a set of their own before the engine's main entry
// runs. The string table and the text hooks are the real ones for every
// set.
//
// Everything here is called on the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/rect.h"
#include "core/base/tstring.h"

struct lua_State;

namespace TL50 {

class TGameStateHandler;
class TStringTable;

// The window manager: the root of the window tree and the owner of the
// window script.
class IEngineWindowManager {
 public:
  virtual ~IEngineWindowManager() = default;
  // Makes the window script (with argument 0) and keeps it.
  virtual void CreateWindowScript() = 0;
  // The window script's state; null while there is none.
  virtual lua_State* GetWindowScriptState() = 0;
  // Closes every window (after the game's shutdown callback).
  virtual void CloseAll() = 0;
  // Mouse buttons and the wheel give no events while this is on.
  virtual bool IsMouseInputBlocked() = 0;
  // Stops the window script's movie, when there is one.
  virtual void StopWindowScriptMovie() = 0;
  // Makes the root screen, sized width x height, when there is none yet.
  virtual void EnsureRootScreen(int32_t width, int32_t height) = 0;
  // The label-translation switch: text windows show their labels through
  // the string table while it is on (once "strings.xml" has loaded).
  virtual void SetScriptInitMode(bool on) = 0;
  // The screen needs drawing again.
  virtual void Invalidate() = 0;
  // The root screen's rectangle; false while there is none.
  virtual bool GetScreenRect(TRect& rect) = 0;
};

// The string table: the texts the game shows, by name.
class IEngineStringTable {
 public:
  virtual ~IEngineStringTable() = default;
  // Replaces the table by the file's; false when it cannot be read.
  virtual bool Load(const TString& name) = 0;
  // Merges the file's strings into the table.
  virtual bool LoadFile(const TString& name) = 0;
  // The table the game looks its texts up in; null for a table that only
  // stands in.
  virtual TStringTable* GetTable() = 0;
};

class TEngineNeighbours {
 public:
  virtual ~TEngineNeighbours() = default;

  // ---- Services the platform data holds for the life of the process ----
  virtual std::unique_ptr<IEngineWindowManager> CreateWindowManager() = 0;
  // The string table (engine_string_table.cpp).
  virtual std::unique_ptr<IEngineStringTable> CreateStringTable();

  // ---- Text ----
  // The vector-font rasteriser (text_hooks.cpp): made on first use, its
  // line offsets calibrated again after a device reset, destroyed at
  // shut-down.
  virtual void EnsureTextRasteriser();
  virtual void CalibrateText();
  virtual void DestroyTextRasteriser();

  // ---- 3D effects ----
  // Frees the two process-wide silhouette buffers.
  virtual void FreeSilhouetteBuffers() = 0;

  // ---- Games-portal bridges ----
  virtual void StartOrcaBridge() = 0;
  virtual void StartVireoBridge() = 0;
  virtual void InstallPortalHandler() = 0;
  // Milliseconds the portal host kept the game paused.
  virtual uint32_t GetHostPausedTime() = 0;

  // ---- Reporting ----
  // The pre-release metrics handler; null when there is none.
  virtual TGameStateHandler* CreateVanguardHandler() = 0;
  // post false: whether metrics posting is enabled. post true: sends the
  // settings request; whether the metrics may be posted.
  virtual bool PostSettings(bool post) = 0;
  virtual void PostMetrics() = 0;
};

// The neighbours the engine uses; the engine's own set until another is
// installed. An installed set must outlive the engine's main entry; null
// goes back to the engine's own.
void SetEngineNeighbours(TEngineNeighbours* neighbours);
TEngineNeighbours& GetEngineNeighbours();

}  // namespace TL50
