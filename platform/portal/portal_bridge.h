// The games-portal bridge: what the game and a portal host that embeds it
// say to each other.
//
// The game reports its progress through the game state ("sessionready",
// "gamemode", "score", "breaknow", "gameover" ...); the portal handler
// (TOrcaVireoHandler) turns those into text commands for the host, each
// posted to the host's window as a series of window messages (0x400) of 8
// bytes: bytes 0-3 the wParam and 4-7 the lParam, little-endian, the text's
// NUL in the last one. The host sends numbered events back to the game's
// window (WM_USER with the number as wParam), which arrive as the game-state
// message "windowmessage".
//
// Two hosts are served: Orca ("-orca" or "-pq=") and Vireo ("-vireo");
// "-wren" installs the handler only (its "systemmode" answer). Outside the
// Orca and Vireo modes every command and event does nothing. Under "-pq="
// nothing is posted: a command only marks the game as playing.
//
// While the host holds the session (after the commands that pause it in
// Orca mode, or event 4) the session clock stops, the game's cursor gives
// way to the system arrow, the sound is silent and the time counts as
// paused: the platform timer leaves it out (GetHostPausedTime).
//
// One process-wide bridge; its mode is chosen once at start-up. Its
// handler is added to the game state once, whatever starts it; when the
// game state deletes the handler the bridge goes back to its first state.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/task/clock.h"

namespace TL50 {

class IPortalPlatform;
class THostMessageSender;

// Window messages of the protocol.
constexpr uint32_t kPortalMessage = 0x400;
// Commands are formatted into at most this many bytes, NUL included.
constexpr int32_t kMaxPortalCommandBytes = 256;

class TPortalBridge {
 public:
  static TPortalBridge& Get();

  TPortalBridge();
  ~TPortalBridge();
  TPortalBridge(const TPortalBridge&) = delete;
  TPortalBridge& operator=(const TPortalBridge&) = delete;
  TPortalBridge& operator=(TPortalBridge&&) = default;

  // ---- Start-up ----
  // Orca mode on, the session clock made (paused; it starts at its first
  // use once the engine runs), the handler added.
  void StartOrca();
  // Vireo mode on, the handler added.
  void StartVireo();
  // The handler without a bridge mode.
  void InstallHandler();
  // The first state again: no mode, no handler, no clock, the engine's
  // sender and platform. The handler calls it when it is deleted.
  void Reset();

  // ---- Seams ----
  // The sender of window messages (null: the X sender) and the engine
  // services (null: the engine's).
  void SetSender(std::unique_ptr<THostMessageSender> sender);
  void SetPlatform(IPortalPlatform* platform);

  // ---- State ----
  bool IsOrcaMode() const { return mOrca; }
  bool IsVireoMode() const { return mVireo; }
  bool IsBridgeMode() const { return mOrca || mVireo; }
  bool IsInGame() const { return mInGame; }
  bool IsSessionPaused() const { return IsBridgeMode() && mSessionPaused; }
  bool IsMutedByBridge() const { return mMutedByBridge; }
  bool IsHostMuted() const { return mHostMute; }
  // Milliseconds the host kept the session paused (0 outside the bridge
  // modes).
  uint32_t GetHostPausedTime() const { return IsBridgeMode() ? mTotalPausedTime : 0; }
  // The session clock in whole seconds.
  int32_t GetSessionSeconds();
  const TClockHandle& GetSessionClock() const { return mSessionClock; }
  int32_t GetCommandInterval() const { return mCommandInterval; }
  void SetCommandInterval(int32_t seconds) { mCommandInterval = seconds; }

  // ---- Commands (game to host) ----
  // Posts the text (nothing outside the bridge modes; only "in game" under
  // "-pq="); in Orca mode with pause set the session is held after it.
  void SendHostCommand(const TString& text, bool pause);
  void SendLoadProgress(int32_t percent);
  void SendSessionReady();
  // A mode too long for the command is cut so the command stays whole.
  void SendGameReady(const TString& mode);
  void SendGameBreak();
  // At most one broadcast every 5000 ms, only while in game.
  void BroadcastScore(const TString& score);
  void SubmitHostScore(const TString& score);
  // Ends the game: not in game any more.
  void SendGameEnd();
  // Vireo mode, once the command interval has passed and a score was
  // submitted: "Restart".
  void RequestHostRestart();
  void SetHostLevel(int32_t level, int32_t sublevel);
  void SetGamePaused(bool paused);
  void SetGameMuteRequest(bool mute);

  // ---- Events (host to game) ----
  void OnHostEvent(int32_t event);
  // The host's menu and restart requests, each answered true once.
  bool TakeMenuRequest();
  bool TakeRestartRequest();
  // Vireo: the command interval is set and below the session clock's
  // seconds.
  bool IsComIntervalPassed();

 private:
  void AddHandlerOnce();
  TClock& SessionClock();
  void PostCommandText(const TString& text);
  void PauseSession();
  void ResumeSession();
  void UpdateHostMute();
  uint32_t Now() const;

  IPortalPlatform& Platform();

  std::unique_ptr<THostMessageSender> mSender;
  IPortalPlatform* mPlatform = nullptr;
  bool mHandlerAdded = false;

  bool mOrca = false;
  bool mVireo = false;
  bool mSessionReadySent = false;
  bool mMenuRequest = false;
  bool mRestartRequest = false;
  bool mReturnedToMenu = false;
  bool mHostMute = false;
  bool mMutedByBridge = false;
  float mSavedVolume = 0.0f;
  bool mSessionPaused = false;
  bool mInGame = false;
  bool mScoreSubmitted = false;
  bool mGameMuteRequest = false;
  bool mGamePaused = false;
  uint32_t mPauseStart = 0;
  bool mBroadcastSent = false;
  uint32_t mLastBroadcast = 0;
  int32_t mLevel = 0;
  int32_t mSublevel = 0;
  uint32_t mTotalPausedTime = 0;
  int32_t mBreakpointCount = 0;
  TClockHandle mSessionClock;
  bool mSessionClockStarted = false;
  int32_t mCommandInterval = -1;
};

// The engine's entries (from the command line at start-up, and the
// platform timer).
void StartOrcaBridge();
void StartVireoBridge();
void InstallPortalHandler();
uint32_t GetHostPausedTime();

}  // namespace TL50
