/*
 * Runs one room window from creation to replacement. The constructor and Init make the room
 * current in the room manager, run its set-up script, read the room table's callbacks and the
 * misclick settings, and start the 16 ms animation. PostChildrenInit then works on the finished
 * window tree: it gathers the room's objects and navigation zones, adds a black full-screen fade,
 * registers the sprite overlay, records the entrance and wires the HUD. Each animation step starts
 * the fade-in 900 ms after PostChildrenInit. While mPendingRoom is not empty, each step instead
 * waits for the fade-out and calls SwitchRoomNow, which empties it before passing the room to the
 * script.
 */
#include "game/world/game_window.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/prefs/prefs_db.h"
#include "core/script/script_binding.h"
#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/sound/sound_instance.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/full_screen_effect.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_progress.h"
#include "game/world/game_window_script.h"
#include "game/world/inventory_model.h"
#include "game/world/nav_zone.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"
#include "game/world/room_spiders.h"
#include "game/world/sprite_overlay_window.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// The period given to StartAnim by Init and by PauseWindowAnimation when it resumes.
constexpr int32_t kAnimPeriodMs = 16;
// Used when the script's "gMisClicksAllowed" or "gStrikeTimer" gives less than 1, or when there is
// no script.
constexpr int32_t kDefaultMisclicksAllowed = 4;
constexpr int32_t kDefaultStrikeTime = 1000;
// The cursor smoke effect is made only when this file exists; otherwise mCursorSmoke stays empty.
constexpr const char kCursorSmoke[] = "fx/cursorsmoke.lua";

TRoomManager* Rooms() { return TRoomManager::GetInstance(); }

// False without a hint timer, so the hint button stays disabled when there is none.
bool HintTimerFull() {
  THintTimer* hint = THintTimer::GetInstance();
  return hint != nullptr && hint->GetCurrentStep() >= hint->GetNumSteps();
}

// Only a quill button takes the enabled state; any other window is left as it is.
void SetQuillEnabled(TWindow* window, bool enabled) {
  if (TQuillButton* button = WindowCast<TQuillButton>(window)) button->SetEnabled(enabled);
}

// Dropped when there is no game-state instance.
void SetState(const char* key, const TString& value) {
  if (TGameState* state = TGameState::GetInstance()) state->SetState(key, value);
}

}  // namespace

// Overwrites result with each visited window's cast and returns false once a room window is found,
// true otherwise.
bool TFindGameWindowSpider::Process(TWindow* window) {
  result = WindowCast<TGameWindow>(window);
  return result == nullptr;
}

// Sets the global "vsync" setting, binds the script functions to this window and makes the cursor
// sprite from the "cursor/cursor" texture.
TGameWindow::TGameWindow() : mPendingRoom(""), mGlobalMessage(""), mLastDroppedItem("") {
  SetGlobalSetting("vsync", "1");
  mScript = std::make_unique<TGameWindowScript>(this);
  if (FileExists(kCursorSmoke)) mCursorSmoke = TFxSprite::Create(0, kCursorSmoke, nullptr);
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
  mCursorSprite = TSprite::Create(0, GetTexture("cursor/cursor"));
}

TWindow* TGameWindow::Create() { return new TGameWindow(); }

// The address of Create serves as this class's id: IsKindOf compares against it, and no other
// class can share it.
const void* TGameWindow::GetClassId() { return reinterpret_cast<const void*>(&TGameWindow::Create); }

TGameWindow::~TGameWindow() {
  // The room's windows go first, while this window still hears of each one
  // and every node lets go of it.
  while (!GetChildren().empty()) delete GetChildren().front();
  // Only clears the manager's link when it still points here, so a newer room that has already
  // taken it over keeps it.
  TRoomManager* rooms = Rooms();
  if (rooms != nullptr && rooms->GetGameWindow() == this) {
    rooms->SetGameWindow(nullptr);
    // The node must not keep pointers to this room's windows.
    if (TMapNode* node = rooms->GetCurrentNode()) node->ForgetRoomWindows();
  }
  if (TGameApp* app = TGameApp::GetInstance()) {
    // Progress values are written without an immediate commit, so leaving a room commits them. The
    // normal cursor comes back if confusion was still on.
    app->GetPrefsDB()->Commit();
    if (mConfused) app->SetGameCursorByName("cursor/cursor");
  }
  // The hint circle comes off the overlay before the overlay is deleted.
  if (mSpriteOverlay != nullptr && mHintCircle) mSpriteOverlay->RemoveSprite(mHintCircle);
  if (mSpriteOverlay != nullptr) {
    // The manager drops the overlay before it is deleted, so it keeps no pointer to freed memory.
    if (TWindowManager* manager = GetWindowManager()) manager->RemoveOverlayWindow(mSpriteOverlay);
    delete mSpriteOverlay;
    mSpriteOverlay = nullptr;
  }
  // The sound windows are not children, so the child loop above did not delete them.
  for (TQuillSound* sound : mSoundWindows) delete sound;
  mSoundWindows.clear();
}

void TGameWindow::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mHintFillButton, window);
  TWindowDeletionWatch::Forget(mFullScreenEffect, window);
  TWindowDeletionWatch::Forget(mSpriteOverlay, window);
  // Removes every entry for the deleted window, not just the first.
  mConfusionDisabled.erase(std::remove(mConfusionDisabled.begin(), mConfusionDisabled.end(), window),
                           mConfusionDisabled.end());
  if (TRoomManager* rooms = Rooms()) rooms->ForgetWindow(window);
}

TWindow* TGameWindow::InWindow(const TString& name) { return FindWindow(name); }

// Searches from the top modal window rather than from this one, so it finds HUD windows outside
// the room. Null without a manager or a modal.
TWindow* TGameWindow::OnScreen(const TString& name) {
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  return top != nullptr ? top->FindWindow(name) : nullptr;
}

// ---------------------------------------------------------------------------
// Set-up.

void TGameWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // The room manager points at this window before the set-up script runs.
  if (TRoomManager* rooms = Rooms()) rooms->SetGameWindow(this);
  mEnabled = style.GetBool("enabled", true);
  // No input during the fade-in; OnFadeInDone later applies mEnabled.
  SetActive(false);
  const TString name = style.GetString("name", TString(""));
  // The room set-up runs only with a non-empty name and a room manager.
  if (name.IsNotEmpty() && Rooms() != nullptr) {
    Rooms()->SetCurrentRoom(name);
    TString setupPath = style.GetString("setupPath", TString(""));
    // For example, name "attic" gives "locations/attic/static/" and the script
    // "locations/attic/static/setup.lua".
    if (setupPath.IsEmpty()) setupPath = TString("locations/").Concat(name).Concat("/static/");
    if (TMapNode* node = CurrentRoomNode()) node->SetImagePrefix(setupPath);
    TWindowManager* manager = GetWindowManager();
    const TString setup = setupPath.Concat("setup.lua");
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    // A missing script is logged; with no window script the set-up is skipped without a log line.
    if (!FileExists(setup)) {
      WriteLogLine(TString::Format("TGameWindow[%s]: the room's set-up script \"%s\" is missing; the room opens empty",
                                   name.CStr(), setup.CStr()));
    } else if (script != nullptr) {
      script->RunScript(setup);
    }
  }
  const TString background = style.GetString("background", TString(""));
  if (background.IsNotEmpty()) mBackground = GetTexture(background);
  mOnFirstEntrance = GetStyleFunction(style, "onfirstentrance", *this);
  mOnEntrance = GetStyleFunction(style, "onentrance", *this);
  mOnExit = GetStyleFunction(style, "onexit", *this);
  mOnFadeOut = GetStyleFunction(style, "onfadeout", *this);
  mOnFadeExit = GetStyleFunction(style, "onfadeexit", *this);
  mOnHintGiven = GetStyleFunction(style, "onhintgiven", *this);
  mHog = style.GetBool("hog", false);
  mIgnoreOnMap = style.GetBool("ignoreonmap", false);
  // Also runs for an empty name, which then writes an empty "LastNonHogRoom".
  if (!mHog && !mIgnoreOnMap) SetProgressStr("LastNonHogRoom", name);
  mOnMapClick = GetStyleFunction(style, "onmapclick", *this);
  mOnConversationEnd = GetStyleFunction(style, "onconversationend", *this);
  mOnFlashExit = GetStyleFunction(style, "onflashexit", *this);
  mOnMetaExit = GetStyleFunction(style, "onmetaexit", *this);
  mItems.reset(style.GetTable("items"));
  mOnDragItem = GetStyleFunction(style, "ondragitem", *this);
  mOnDragBadDrop = GetStyleFunction(style, "ondragbaddrop", *this);

  TWindowScript* script = GetWindowManager() != nullptr ? GetWindowManager()->GetScript() : nullptr;
  mMisclicksAllowed = script != nullptr ? ScriptNumberToInt(script->GetGlobalNumber("gMisClicksAllowed")) : 0;
  mStrikeTime = script != nullptr ? ScriptNumberToInt(script->GetGlobalNumber("gStrikeTimer")) : 0;
  // For example, with "gMisClicksAllowed" at 0 the room allows 4 misclicks, and with
  // "gStrikeTimer" at 0 the strike time is 1000.
  if (mMisclicksAllowed < 1) mMisclicksAllowed = kDefaultMisclicksAllowed;
  if (mStrikeTime < 1) mStrikeTime = kDefaultStrikeTime;

  if (TMapNode* node = CurrentRoomNode(); node != nullptr && name.IsNotEmpty()) {
    node->CreateRoomObjects(this);
    const TString base = node->GetAssemblyBaseName();
    // InWindow may return null here when no window carries the assembly's base name.
    if (base.IsNotEmpty()) AddStateToAssemblyObject(InWindow(base), nullptr, base, false);
  }
  // The sprite overlay does not exist yet, so this first call only clears mOverlayHiddenOnce. The
  // next ResumeAnimation shows the overlay.
  ResumeAnimation(kAnimPeriodMs, true);
  if (TModalWindow* modal = GetModalParent()) modal->SetFocusWindow(this);
}

// Runs after the children exist, so the object list, interactive objects and navigation zones come
// from the finished tree under the top modal window.
void TGameWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  TMapNode* node = CurrentRoomNode();
  if (node != nullptr) {
    node->BuildObjectList();
    node->ClearInteractiveObjects();
    for (TInteractiveObject* object : FindInteractiveObjects(top)) node->AddInteractiveObject(object);
    node->ClearNavZones();
    for (TNavZone* zone : TFindNavZoneWindowSpider::Under(top)) node->AddNavZone(zone);
  }
  if (TWindow* list = InWindow("ObjectList")) RefreshObjectList(list);
  if (TWindow* items = InWindow("hud_items")) items->SetActive(false);

  // The fade is a child that starts black. If the tree refuses it, the pointer is cleared, and
  // OnAnimate then shows the room without a fade.
  mFullScreenEffect = new TFullScreenEffect();
  if (AddChild(mFullScreenEffect, true)) {
    mFullScreenEffect->SetActive(false);
    mFullScreenEffect->SetPosition(0, 0);
    mFullScreenEffect->SetSize(kRoomWidth, kRoomHeight);
    mFullScreenEffect->SetZOrder(1);
    mFullScreenEffect->ShowBlack();
  } else {
    mFullScreenEffect = nullptr;
  }
  // The fade-in starts kFadeInDelay (900) ms after this time.
  mEntryTime = HudNow();

  // The overlay is not a child: the manager draws it as an overlay window. It stays hidden until
  // the next ResumeAnimation.
  mSpriteOverlay = new TSpriteOverlayWindow();
  mSpriteOverlay->SetPosition(0, 0);
  mSpriteOverlay->SetSize(kRoomWidth, kRoomHeight);
  if (manager != nullptr) manager->AddOverlayWindow(mSpriteOverlay);
  mSpriteOverlay->SetActive(false);

  if (TWindow* heads = InWindow("img_heads")) heads->SetActive(false);
  if (node != nullptr) {
    // onfirstentrance runs before the node is marked visited, so the script still sees the room as
    // unvisited.
    if (!node->IsVisited()) {
      SetState("begin-status", "ScreenOrder");
      SetState("add-value", node->GetName());
      SetState("end-status", "ScreenOrder");
      SetLastLevelStory(node->GetName());
      RaiseScriptCallback(mOnFirstEntrance.get());
      node->SetVisited(true);
    }
    // Repeated on every entrance, not only the first.
    SetState("LastLevelStory", GetLastLevelStory());
  }
  if (manager != nullptr) manager->SetFocus(this);
  RaiseScriptCallback(mOnEntrance.get());
  // Stores "<node name>_IsHog" with the room's hog flag.
  if (node != nullptr) SetProgressBool(node->GetName().Concat("_IsHog"), mHog);
  WireHud();
  if (TWindow* dialog = InWindow("hud_dialogwindow")) dialog->SetActive(false);
  TRoomManager* rooms = Rooms();
  // Adds each zone's target node if it is missing, and opens it unless it was already visited.
  for (TNavZone* zone : TFindNavZoneWindowSpider::Under(top)) {
    if (rooms == nullptr) break;
    TMapNode* target = rooms->FindOrAddNode(zone->GetTargetRoom());
    if (!target->IsAccessible() && !target->IsVisited()) target->SetAccessible(true);
  }
}

void TGameWindow::WireHud() {
  if (mHog && IsInventoryWindow(OnScreen("Inventory"))) OnScreen("Inventory")->SetVisible(false);
  SetQuillEnabled(OnScreen("btn_hint"), HintTimerFull());
  if (TWindow* fill = OnScreen("SCALING_BTN_HINT")) {
    // Remembers the full width and shrinks the fill to 0. OnAnimate regrows it: width 120 at
    // fraction 0.25 gives 30.
    mHintFillButton = fill;
    mHintFillWidth = fill->GetWidth();
    fill->SetSize(0, fill->GetHeight());
  }
  if (TWindow* indicator = OnScreen("hint_btn_indicator")) indicator->SetVisible(false);
  if (TWindow* meta = OnScreen("metamap_btn")) meta->SetVisible(ProgressBool("showMetaButton"));
  if (TWindow* panel = OnScreen("abilitiesPanel")) panel->SetVisible(ProgressBool("showAbilitiesPanel"));
  if (TWindow* map = OnScreen("btn_map")) {
    SetQuillEnabled(map, ProgressBool("map_btn_enabled"));
    map->SetVisible(ProgressBool("map_btn_visible"));
  }
  if (!mHog) mScript->ShowInventoryWindow(ProgressBool("inventory_visible"));
}

// ---------------------------------------------------------------------------
// The animation.

bool TGameWindow::OnAnimate() {
  TRoomManager* rooms = Rooms();
  // Takes the manager's link back when no room window holds it.
  if (rooms != nullptr && rooms->GetGameWindow() == nullptr) rooms->SetGameWindow(this);
  const uint32_t now = HudNow();
  // The fade-in starts once, 900 ms after mEntryTime.
  if (!mFadeInStarted && now >= mEntryTime + kFadeInDelay) {
    mFadeInStarted = true;
    // A room left before it showed stays black: its fade-out goes on.
    if (mFullScreenEffect != nullptr && mPendingRoom.IsEmpty()) mFullScreenEffect->FadeIn(false);
  }
  // Without its fade (it could not be made, or a script destroyed it) the
  // room shows at once: nothing else would let it take input.
  if (mFadeInStarted && !mFadeInDone && mFullScreenEffect == nullptr && mPendingRoom.IsEmpty()) OnFadeInDone();
  // 0 on the first frame. Unsigned subtraction survives a wrap of the 32-bit clock: last
  // 4294967290 and now 10 give 16.
  const int64_t elapsed = mLastFrameTime == 0 ? 0 : int64_t(uint32_t(now - mLastFrameTime));
  mLastFrameTime = now;
  mConfusionTimer.Update(int32_t(now));
  mStrikeTimer.Update(int32_t(now));
  // Once the strike timer expires, the misclick count starts over.
  if (mStrikeTimer.IsExpired() && mMisclickCount > 0) mMisclickCount = 0;
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr) manager->Invalidate();
  TGameState* state = TGameState::GetInstance();
  // A jump-to-menu request from the game state quits to the main menu.
  if (state != nullptr && state->QueryJumpToMenu()) {
    if (TGameApp* app = TGameApp::GetInstance()) app->QuitToMainMenu();
  }
  // The fill grows only while the hint timer is not full.
  if (!HintTimerFull() && mHintFillButton != nullptr) {
    THintTimer* hint = THintTimer::GetInstance();
    const float fraction = hint != nullptr ? hint->GetFillFraction() : 0.0f;
    mHintFillButton->SetSize(int32_t(fraction * float(mHintFillWidth)), mHintFillButton->GetHeight());
  }
  // The hint circle is removed once its one-shot animation stops playing.
  if (mHintCircleShown && !mHintCircle->IsPlaying(kSpriteWholeTree)) PurgeHintCircle();
  StepMisclickSprites(elapsed);
  // A fade destroyed on the way out leaves at once.
  if (mPendingRoom.IsNotEmpty() && (mFullScreenEffect == nullptr || mFullScreenEffect->GetFader().IsDone())) {
    SwitchRoomNow();
  }
  StepNavArrows(elapsed);
  if (mConfused) StepConfusion();
  return true;
}

// Alpha rises by elapsed/fade-in: 16 ms of a 3000 ms fade adds about 0.0053. A fade time of 0
// jumps straight to 1, or to 0 when fading out.
void TGameWindow::StepNavArrows(int64_t elapsed) {
  if (mNavArrowsIn) {
    mNavArrowAlpha = mNavArrowFadeIn > 0 ? mNavArrowAlpha + float(elapsed) / float(mNavArrowFadeIn) : 1.0f;
    if (mNavArrowAlpha > 1.0f) mNavArrowAlpha = 1.0f;
  } else {
    mNavArrowAlpha = mNavArrowFadeOut > 0 ? mNavArrowAlpha - float(elapsed) / float(mNavArrowFadeOut) : 0.0f;
    if (mNavArrowAlpha < 0.0f) mNavArrowAlpha = 0.0f;
  }
  mNavArrowClock += elapsed;
  // With fade-in 3000 and hold 0, the arrows start fading out once the clock passes 3000.
  if (mNavArrowClock > mNavArrowFadeIn + mNavArrowHold) mNavArrowsIn = false;
}

// ---------------------------------------------------------------------------
// Leaving.

void TGameWindow::NavigateToRoom(const TString& room, bool fast) {
  // A second call only replaces the room; the running fade-out goes on.
  mPendingRoom = room;
  if (mSpriteOverlay != nullptr) mSpriteOverlay->SetVisible(false);
  // A hidden-object room checks its object list once; mObjectListClosed stops the check from
  // repeating.
  if (mHog && !mObjectListClosed) {
    if (TWindow* list = OnScreen("ObjectList")) CheckObjectListCleared(list);
    mObjectListClosed = true;
  }
  // Without a fade the switch happens at once; otherwise OnAnimate switches when the fader is
  // done.
  if (mFullScreenEffect != nullptr) {
    mFullScreenEffect->FadeOut(fast);
  } else {
    SwitchRoomNow();
  }
}

void TGameWindow::SwitchRoomNow() {
  // With no room pending nothing happens, so each request switches at most once.
  if (mPendingRoom.IsEmpty()) return;
  RaiseScriptCallback(mOnExit.get());
  // The room is copied before being cleared, and nothing touches this window after the script
  // call, which may replace it.
  const TString room = mPendingRoom;
  mPendingRoom = TString("");
  if (TInventoryModel* inventory = TInventoryModel::GetInstance()) {
    inventory->ClearHeldItem();
    inventory->SetAbilityActive(false);
  }
  EnableHudButtons();
  if (TMapNode* node = CurrentRoomNode()) node->ClearAll();
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) return;
  lua_State* L = script->GetLuaState();
  // A missing function reaches "_ALERT" like any failing call.
  lua_getglobal(L, "SwitchToRoom");
  // The length is passed explicitly, so the whole string reaches the script. The call takes one
  // argument and wants no results.
  lua_pushlstring(L, room.CStr(), size_t(room.ByteLength()));
  script->RunFunction(1, 0);
}

void TGameWindow::EnableHudButtons() {
  SetQuillEnabled(OnScreen("btn_map"), true);
  SetQuillEnabled(OnScreen("btn_menu"), true);
  // Map and menu are always enabled again; hint only when the hint timer is full.
  SetQuillEnabled(OnScreen("btn_hint"), HintTimerFull());
}

void NavigateToRoomFrom(TWindow* from, const TString& room, bool fast) {
  if (from == nullptr) return;
  TGameWindow* found = nullptr;
  // At each ancestor the window itself is tried first, then a spider over it.
  for (TWindow* window = from->GetParent(); window != nullptr && found == nullptr; window = window->GetParent()) {
    found = WindowCast<TGameWindow>(window);
    if (found != nullptr) break;
    TFindGameWindowSpider spider;
    window->ApplySpider(spider, false);
    found = spider.result;
  }
  if (found != nullptr) found->LeaveFor(room, fast);
}

void TGameWindow::LeaveFor(const TString& room, bool fast) {
  // Shown tutorial bubbles are hidden before the fade-out starts.
  for (TTutorialWindow* tutorial : TFindTutorialWindowSpider::Under(this)) {
    if (tutorial->IsShown()) tutorial->SetVisible(false);
  }
  NavigateToRoom(room, fast);
}

// ---------------------------------------------------------------------------
// Callbacks.

int32_t TGameWindow::RaiseScriptCallback(TLuaFunction* callback) {
  if (callback == nullptr) return 0;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return 0;
  // Returns 1 when the manager reports that it handled the message.
  return manager->OnScriptMessage(new TMessage(kCommandOnly, TString("GameWindow:").Concat(GetName()), nullptr),
                                  callback)
             ? 1
             : 0;
}

void TGameWindow::OnFadeInDone() {
  mFadeInDone = true;
  // Input starts only here, taking the room table's "enabled"; "onfadeout" is raised when the
  // fade-in ends.
  SetActive(mEnabled);
  RaiseScriptCallback(mOnFadeOut.get());
}

void TGameWindow::OnFadeToBlackDone() { RaiseScriptCallback(mOnFadeExit.get()); }

// ---------------------------------------------------------------------------
// Pausing.

void TGameWindow::PauseAnimation() {
  DetachAnim();
  if (TMapNode* node = CurrentRoomNode()) node->PauseAnimations();
  PauseRoomObjects(this, true);
  // Only buttons not already stopped are stopped; ResumeAnimation restarts only stopped ones.
  for (TScalingButton* button : TFindScalingButtonSpider::Under(this)) {
    if (!button->IsStopped()) button->SetStopped(true);
  }
  for (const TAnimatedSpriteHandle& sprite : mMisclickSprites) sprite->SetPaused(true, kSpriteWholeTree);
  if (mHintCircleShown) mHintCircle->SetPaused(true, kSpriteWholeTree);
  if (mSpriteOverlay != nullptr) mSpriteOverlay->SetVisible(false);
  if (TWindow* list = InWindow("ObjectList")) PauseObjectListHint(list, true);
}

void TGameWindow::ResumeAnimation(int32_t period, bool start) {
  StartAnim(uint32_t(period), start ? 1 : 0);
  if (TMapNode* node = CurrentRoomNode()) node->ResumeAnimations();
  PauseRoomObjects(this, false);
  for (TScalingButton* button : TFindScalingButtonSpider::Under(this)) {
    if (button->IsStopped()) button->SetStopped(false);
  }
  for (const TAnimatedSpriteHandle& sprite : mMisclickSprites) sprite->SetPaused(false, kSpriteWholeTree);
  if (mHintCircleShown) mHintCircle->SetPaused(false, kSpriteWholeTree);
  // mOverlayHiddenOnce is cleared afterwards, so every later resume shows the overlay.
  if (mSpriteOverlay != nullptr && !mOverlayHiddenOnce) mSpriteOverlay->SetVisible(true);
  if (TWindow* list = InWindow("ObjectList")) PauseObjectListHint(list, false);
  mOverlayHiddenOnce = false;
}

void TGameWindow::PauseWindowAnimation(bool pause) {
  if (pause) {
    PauseAnimation();
  } else {
    ResumeAnimation(kAnimPeriodMs, true);
  }
}

void TGameWindow::PauseSounds(bool pause) {
  for (TQuillSound* sound : TFindQuillSoundSpider::Under(this)) {
    TSoundInstanceHandle instance = sound->GetSoundInstance();
    // Pauses only sounds that are playing with a live instance that has not finished, and with no
    // fade (0).
    if (sound->IsPlaying() && instance && !instance->IsDonePlaying()) instance->SetPaused(pause, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// Keys.

bool TGameWindow::OnChar(const TString& text) {
  TWindowManager* manager = GetWindowManager();
  // Escape opens "scripts/pause.lua" as a modal. Cheat keys work only with "cheatmode" enabled.
  // Every character counts as handled.
  if (text == TString("\x1b") && manager != nullptr) manager->DoWindowCommand(this, "DoModal('scripts/pause.lua')");
  if (IsEnabled("cheatmode")) {
    if (TCheatKeys* cheats = TCheatKeys::GetInstance()) cheats->HandleKey(text, mHog);
  }
  return true;
}

}  // namespace TL50
