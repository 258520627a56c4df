/*
 * Holds the games-portal session in one function-local singleton. The handler feeds it game
 * values, the host's events arrive through OnHostEvent, and outgoing commands are text posted to
 * the host window, eight bytes per message. Orca or Vireo mode is chosen at start-up; most methods
 * do nothing outside a bridge mode, and some act for only one of the two modes. A game pause flag
 * and a host pause flag are kept apart: the session clock stops when either one is raised and runs
 * again only when both are clear. Every flag change ends in UpdateHostMute, which saves the master
 * volume while the session must be silent and restores it afterwards.
 */
#include "platform/portal/portal_bridge.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/command_line.h"
#include "platform/game_state/game_state.h"
#include "platform/platform_data.h"
#include "platform/portal/host_message_sender.h"
#include "platform/portal/orca_vireo_handler.h"
#include "platform/portal/portal_platform.h"
#include "platform/shell/shell.h"

namespace TL50 {

namespace {

constexpr uint32_t kBroadcastIntervalMs = 5000;

long ScoreOf(const TString& text) { return std::strtol(text.CStr(), nullptr, 10); }

// The text cut to at most `bytes` bytes, on a character boundary.
std::string CutText(const char* text, size_t bytes) {
  // "héllo" cut to 2 bytes: byte 2 is the second byte of "é", a continuation byte, so end steps
  // back to 1 and the result is "h".
  std::string cut(text);
  if (cut.size() <= bytes) return cut;
  size_t end = bytes;
  // Step back over continuation bytes so no character is split.
  while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
  cut.resize(end);
  return cut;
}

// Four bytes from `at` as a little-endian word; bytes past `count` are 0.
uint32_t Word(const unsigned char* bytes, size_t count, size_t at) {
  // "ab" with its NUL has count 3; Word at 0 gives 0x00006261, and Word at 4 gives 0.
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (at + i < count) word |= uint32_t(bytes[at + i]) << (8 * i);
  }
  return word;
}

}  // namespace

TPortalBridge& TPortalBridge::Get() {
  static TPortalBridge bridge;
  return bridge;
}

TPortalBridge::TPortalBridge() = default;

TPortalBridge::~TPortalBridge() = default;

// ---- Start-up ------------------------------------------------------------------

void TPortalBridge::StartOrca() {
  mOrca = true;
  TShell::GetInstance().SetHostMessages(true);
  // The clock is only created here and stays paused; SessionClock starts it on its first use.
  if (mSessionClock == nullptr) mSessionClock = TClock::Create();
  AddHandlerOnce();
}

void TPortalBridge::StartVireo() {
  mVireo = true;
  TShell::GetInstance().SetHostMessages(true);
  AddHandlerOnce();
}

void TPortalBridge::InstallHandler() { AddHandlerOnce(); }

void TPortalBridge::AddHandlerOnce() {
  // "-orca" with "-pq=" starts the bridge twice; a second handler would
  // send every score and end of game twice.
  if (mHandlerAdded) return;
  mHandlerAdded = true;
  TGameState::AddHandler(new TOrcaVireoHandler());
}

void TPortalBridge::Reset() {
  if (IsBridgeMode()) TShell::GetInstance().SetHostMessages(false);
  *this = TPortalBridge();
}

// ---- Seams -------------------------------------------------------------------------

void TPortalBridge::SetSender(std::unique_ptr<THostMessageSender> sender) { mSender = std::move(sender); }

void TPortalBridge::SetPlatform(IPortalPlatform* platform) { mPlatform = platform; }

// A platform set through SetPlatform is used when present; while it is null, the engine's is used.
IPortalPlatform& TPortalBridge::Platform() { return mPlatform != nullptr ? *mPlatform : EnginePortalPlatform(); }

uint32_t TPortalBridge::Now() const { return TPlatformData::GetTickCount(); }

// The session clock is made paused; it starts at its first use, which comes
// once the engine runs, on the platform timer's time base.
TClock& TPortalBridge::SessionClock() {
  if (mSessionClock == nullptr) mSessionClock = TClock::Create();
  if (!mSessionClockStarted) {
    mSessionClockStarted = true;
    mSessionClock->Resume();
  }
  return *mSessionClock;
}

// Integer division by 1000 truncates: 59999 gives 59.
int32_t TPortalBridge::GetSessionSeconds() { return int32_t(SessionClock().Now() / 1000u); }

// ---- Commands ----------------------------------------------------------------------

void TPortalBridge::PostCommandText(const TString& text) {
  // The X sender is made only when no sender has been set.
  if (!mSender) mSender = CreateX11HostMessageSender();
  const uintptr_t window = Platform().GetHostWindow();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
  // "Restart" is 7 bytes, or 8 with the NUL, so it takes one message. A 9-character text (10 bytes
  // with the NUL) takes two, the second padded with zeros. The first Send that returns false ends
  // the loop, so no later chunk is posted.
  const size_t count = size_t(text.ByteLength()) + 1;  // with the NUL
  for (size_t at = 0; at < count; at += 8) {
    if (!mSender->Send(window, kPortalMessage, Word(bytes, count, at), Word(bytes, count, at + 4))) return;
  }
}

void TPortalBridge::SendHostCommand(const TString& text, bool pause) {
  if (!IsBridgeMode()) return;
  // In host mode nothing is posted: the call only marks the game as running, and neither the pause
  // nor the mute changes.
  if (IsHostMode()) {
    mInGame = true;
    return;
  }
  PostCommandText(text);
  // In Vireo mode a command never pauses the session.
  if (pause && !mVireo) PauseSession();
  UpdateHostMute();
}

void TPortalBridge::SendLoadProgress(int32_t percent) {
  if (!mOrca || mSessionReadySent) return;
  // Clamped to 0..100: -5 gives 0, and 150 gives 100.
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  SendHostCommand(TString::Format("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")", percent),
                  true);
}

void TPortalBridge::SendSessionReady() {
  if (!IsBridgeMode() || mSessionReadySent) return;
  // The flag is set before sending, so the ready message goes out only once, and load progress
  // after it is ignored.
  mSessionReadySent = true;
  SendHostCommand("SessionReady(\"<data></data>\")", true);
}

void TPortalBridge::SendGameReady(const TString& mode) {
  if (!IsBridgeMode()) return;
  static const char kHead[] = "GameReady(\"<data><mode>";
  static const char kTail[] = "</mode></data>\")";
  // The mode text gets whatever kMaxPortalCommandBytes leaves after the head, the tail and the
  // NUL. It is cut on a character boundary.
  const size_t room = size_t(kMaxPortalCommandBytes) - 1 - (sizeof(kHead) - 1) - (sizeof(kTail) - 1);
  const std::string command = kHead + CutText(mode.CStr(), room) + kTail;
  SendHostCommand(command.c_str(), true);
}

void TPortalBridge::SendGameBreak() {
  if (!IsBridgeMode()) return;
  // Breakpoints are numbered from 1 after each start of play, because host event 7 sets the count
  // back to 0.
  ++mBreakpointCount;
  SendHostCommand(TString::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", mBreakpointCount),
                  true);
}

void TPortalBridge::BroadcastScore(const TString& score) {
  if (!IsBridgeMode() || !mInGame) return;
  const uint32_t now = Now();
  // The unsigned subtraction stays right across a tick-count wrap. With the last broadcast at
  // 1000, a score at 4000 (3000 < 5000) is skipped, and one at 6000 is sent. The first score after
  // event 7 always goes out, because mBroadcastSent is cleared there.
  if (mBroadcastSent && now - mLastBroadcast < kBroadcastIntervalMs) return;
  mBroadcastSent = true;
  mLastBroadcast = now;
  SendHostCommand(TString::Format("ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")",
                                  ScoreOf(score), long(GetSessionSeconds())),
                  false);
}

void TPortalBridge::SubmitHostScore(const TString& score) {
  if (mOrca) {
    SendHostCommand(TString::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")",
                                    ScoreOf(score), long(GetSessionSeconds())),
                    false);
  } else if (mVireo) {
    // Marks the score as sent, which RequestHostRestart needs before it will ask for a restart.
    mScoreSubmitted = true;
    SendHostCommand(TString::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time><level>%d</level>"
                                    "<sublevel>%d</sublevel></game>\")",
                                    ScoreOf(score), long(GetSessionSeconds()), mLevel, mSublevel),
                    false);
  }
}

void TPortalBridge::SendGameEnd() {
  if (!IsBridgeMode()) return;
  SendHostCommand("GameEnd(\"<gamedata></gamedata>\")", true);
  mInGame = false;
  UpdateHostMute();
}

void TPortalBridge::RequestHostRestart() {
  // All three must hold: Vireo mode, the command interval passed, and a score submitted.
  if (mVireo && IsComIntervalPassed() && mScoreSubmitted) SendHostCommand("Restart", false);
}

void TPortalBridge::SetHostLevel(int32_t level, int32_t sublevel) {
  mLevel = level;
  mSublevel = sublevel;
}

void TPortalBridge::SetGamePaused(bool paused) {
  if (!IsBridgeMode() || paused == mGamePaused) return;
  mGamePaused = paused;
  // While the host holds the session, the clock is already paused and no GamePause is posted; only
  // the game flag changes.
  if (!mSessionPaused) {
    if (paused) {
      SessionClock().Pause();
    } else {
      SessionClock().Resume();
    }
    if (mVireo) SendHostCommand(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")", false);
  }
  UpdateHostMute();
}

void TPortalBridge::SetGameMuteRequest(bool mute) {
  mGameMuteRequest = mute;
  UpdateHostMute();
}

// ---- Events --------------------------------------------------------------------------

void TPortalBridge::OnHostEvent(int32_t event) {
  // Event 1 raises the menu request, 2 and 3 set and clear the host mute, 4 holds the session, 7
  // starts play afresh, 8 asks for a restart, and 5, 6, 9 and 10 release the session.
  if (!IsBridgeMode()) return;
  switch (event) {
    case 1:
      mMenuRequest = true;
      break;
    case 2:
      mHostMute = true;
      break;
    case 3:
      mHostMute = false;
      break;
    case 4:
      if (IsHostMode()) Platform().ReleasePointerCapture();
      PauseSession();
      break;
    case 7:
      mInGame = true;
      mBroadcastSent = false;
      mLastBroadcast = 0;
      mGamePaused = false;
      ResumeSession();
      SessionClock().Reset();
      SessionClock().Resume();
      mBreakpointCount = 0;
      // After a return to the menu, event 7 only restarts the clock; otherwise it also asks the
      // game to restart.
      if (mReturnedToMenu) {
        mReturnedToMenu = false;
      } else {
        mRestartRequest = true;
      }
      break;
    case 8:
      mRestartRequest = true;
      break;
    case 5:
    case 6:
    case 9:
    case 10:
      ResumeSession();
      break;
    // An unknown number changes nothing, but it still passes through UpdateHostMute.
    default:
      break;
  }
  UpdateHostMute();
}

bool TPortalBridge::TakeMenuRequest() {
  if (!IsBridgeMode() || !mMenuRequest) return false;
  mMenuRequest = false;
  // The request is taken once. Taking it marks a return to the menu, so the next event 7 does not
  // ask for a restart, and ends play.
  mReturnedToMenu = true;
  mInGame = false;
  UpdateHostMute();
  return true;
}

bool TPortalBridge::TakeRestartRequest() {
  if (!IsBridgeMode() || !mRestartRequest) return false;
  mRestartRequest = false;
  mInGame = true;
  UpdateHostMute();
  return true;
}

bool TPortalBridge::IsComIntervalPassed() {
  // -1 means there was no "-com_interval" option, so the interval never passes. With an interval
  // of 30, it passes at 31 whole seconds.
  if (mCommandInterval < 0) return false;
  return mCommandInterval < GetSessionSeconds();
}

// ---- Holding the session ---------------------------------------------------------

void TPortalBridge::PauseSession() {
  if (mSessionPaused) return;
  mSessionPaused = true;
  // mPauseStart is the base of the span that ResumeSession adds to mTotalPausedTime.
  mPauseStart = Now();
  if (!mGamePaused) {
    SessionClock().Pause();
    Platform().HideGameCursor();
  }
}

void TPortalBridge::ResumeSession() {
  if (!mSessionPaused) return;
  // The unsigned subtraction gives the right span even when the tick count wraps during the hold.
  mTotalPausedTime += Now() - mPauseStart;
  mPauseStart = 0;
  mSessionPaused = false;
  if (!mGamePaused) {
    SessionClock().Resume();
    Platform().RestoreGameCursor();
  }
}

void TPortalBridge::UpdateHostMute() {
  // Only a bridge mutes: without one the game's own "mute" holds.
  if (!IsBridgeMode()) return;
  // Outside Vireo mode, any time out of play is also silent.
  const bool silent = mHostMute || mGamePaused || mSessionPaused || mGameMuteRequest || (!mVireo && !mInGame);
  // The volume is saved only on the change to silent, so repeated calls never overwrite the saved
  // level with 0.
  if (silent && !mMutedByBridge) {
    mSavedVolume = Platform().GetMasterVolume();
    Platform().SetMasterVolume(0.0f);
    mMutedByBridge = true;
  } else if (!silent && mMutedByBridge) {
    Platform().SetMasterVolume(mSavedVolume);
    mSavedVolume = 0.0f;
    mMutedByBridge = false;
  }
}

// ---- Engine entries ------------------------------------------------------------------

void StartOrcaBridge() { TPortalBridge::Get().StartOrca(); }
void StartVireoBridge() { TPortalBridge::Get().StartVireo(); }
void InstallPortalHandler() { TPortalBridge::Get().InstallHandler(); }
uint32_t GetHostPausedTime() { return TPortalBridge::Get().GetHostPausedTime(); }

}  // namespace TL50
