/*
 * Runs a paged comic over the paused room. PostChildrenInit reads the cinematic name, then
 * BuildPages indexes the cell windows with their out images, tagged sounds and carried music.
 * ShowCell then presents page 1, cell 1. NextFrame and PrevFrame, reached by clicks or the script,
 * stop the current cell's sounds, move the page and cell cursor, and call ShowCell again. ShowCell
 * hides the cell images, then shows earlier cells' out images and the current cell's image,
 * caption, voice-over and music. The deletion watch clears the raw window pointers held in members
 * and page records when those windows are destroyed.
 */
#include "game/screens/cinematic.h"

#include <algorithm>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/script/script_message.h"
#include "core/text/string_table.h"
#include "core/window/image.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"
#include "game/hud/hint_timer_window.h"
#include "game/hud/quill_button.h"
#include "game/windows/full_screen_effect.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/windows/script_state.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// Passed to PlayFile for both fade arguments of every voice-over.
constexpr int32_t kVoiceFadeMs = 100;

// Without a game state the flag is not written.
void SetStoryScreenTime(int32_t value) {
  if (TGameState* state = TGameState::GetInstance()) state->SetStateInt("StoryScreenTime", value);
}

TGameProgress* Progress() { return TGameProgress::GetInstance(); }

// The room window's full-screen fade; null for any other window.
TFullScreenEffect* RoomFullScreenEffect(TWindow* room) {
  TGameWindow* game = WindowCast<TGameWindow>(room);
  return game != nullptr ? game->GetFullScreenEffect() : nullptr;
}

}  // namespace

// A window with children is walked again with this same spider, so tags match at any depth, and
// windows that are no sound are still descended into.
bool TCellSoundSpider::Process(TWindow* window) {
  TQuillSound* sound = WindowCast<TQuillSound>(window);
  if (sound != nullptr && sound->GetTag() == cellName) {
    sound->Stop();
    if (sound->GetSoundType() == TString("music")) {
      music = sound;
    } else {
      sounds.push_back(sound);
    }
  }
  if (window->HasChildren()) window->ApplySpider(*this, false);
  return true;
}

TCinematic::TCinematic() {
  SetStoryScreenTime(1);
  if (lua_State* L = GameScriptState("TCinematic")) {
    RegisterScriptFunction(L, "PrevFrame", this, &TCinematic::PrevFrame);
    RegisterScriptFunction(L, "NextFrame", this, &TCinematic::NextFrame);
  }
  // Held as a raw pointer after AddChild; OnWindowDeleted clears it if that child is destroyed.
  mVoiceOver = new TQuillSound();
  AddChild(mVoiceOver, true);
}

TWindow* TCinematic::Create() { return new TCinematic(); }

const void* TCinematic::GetClassId() { return reinterpret_cast<const void*>(&TCinematic::Create); }

TCinematic::~TCinematic() {
  mLiveness.Clear();
  PauseRoomWindow(false);
  // Does nothing when mRoomWindow was never set or has been cleared by the deletion watch.
  SetHudEnabled(true);
  SetStoryScreenTime(0);
  TRoomManager* rooms = TRoomManager::GetInstance();
  if (TMapNode* node = rooms != nullptr ? rooms->GetCurrentNode() : nullptr) node->ReportEnter();
}

void TCinematic::Init(TWindowStyle& style) {
  TWindow::Init(style);
  SetZOrder(1);
}

void TCinematic::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  // Read before BuildPages, since every cell name is built from it.
  mCinematicName = style.GetString("cinematicName", "");
  BuildPages();
  // The room is stored before SetHudEnabled, which does nothing without it, and the caption window
  // is found before ShowCell writes the first caption.
  SetRoomWindow(CurrentRoomWindow());
  mTextWindow = WindowCast<TText>(FindWindow("CinematicText"));
  ShowCell(1, 1);
  TRoomManager* rooms = TRoomManager::GetInstance();
  // Reported as an exit after the first cell shows; the destructor reports the enter again.
  if (TMapNode* node = rooms != nullptr ? rooms->GetCurrentNode() : nullptr) node->ReportExit();
  SetHudEnabled(false);
  PauseRoomWindow(true);
}

void TCinematic::SetRoomWindow(TWindow* room) {
  mRoomWindow = room;
  // Only a room has a fade to step.
  if (mRoomWindow != nullptr) StartAnim(kWindowAnimPeriodMs, 1);
}

TWindow* TCinematic::FindCell(int32_t page, int32_t cell) {
  const TString plain = TString::Format("%s_p%02d_c%02d", mCinematicName.CStr(), page, cell);
  // Example: name "intro", variant "m2", page 1, cell 3 tries "intro_p01_c03_m2" first, then
  // "intro_p01_c03".
  if (TWindow* variant = FindWindow(plain.Concat("_").Concat(mVariant))) return variant;
  return FindWindow(plain);
}

void TCinematic::BuildPages() {
  HideCellImages();
  TGameProgress* progress = Progress();
  const bool male = progress != nullptr && progress->GetPrefStr("LoveInterstGender") == TString("Male");
  // Without progress the variant is "f1"; a stored index of 0 or below also becomes 1.
  int32_t relationship = progress != nullptr ? progress->GetPrefInt("RelationshipIndex") : 0;
  if (relationship < 1) relationship = 1;
  mVariant = TString::Format("%s%d", male ? "m" : "f", relationship);

  // A page counts once it has a cell 1; the first page without one ends the
  // cinematic.
  mPages.clear();
  for (int32_t page = 1;; ++page) {
    TCinematicPage pageRecord;
    TQuillSound* previousMusic = nullptr;
    // Cells stop at the first gap: with c01, c02 and c04 present, the page has two cells.
    for (int32_t cell = 1;; ++cell) {
      TWindow* window = FindCell(page, cell);
      if (window == nullptr) break;
      auto cellRecord = std::make_unique<TCinematicCell>();
      // The found window's name carries the variant suffix when the variant won, so the out image,
      // sound tags, caption labels and voice-over file all use that longer name.
      cellRecord->name = window->GetName();
      cellRecord->image = WindowCast<TImage>(window);
      cellRecord->outImage = WindowCast<TImage>(FindWindow(cellRecord->name.Concat("_out")));
      TCellSoundSpider spider(cellRecord->name);
      // Searches the whole cinematic and stops each sound tagged with this cell, so none plays
      // until ShowCell starts it.
      ApplySpider(spider, false);
      cellRecord->sounds = spider.sounds;
      // previousMusic starts as null on each page, so music never carries over a page boundary.
      cellRecord->music = spider.music != nullptr ? spider.music : previousMusic;
      previousMusic = cellRecord->music;
      pageRecord.cells.push_back(std::move(cellRecord));
    }
    if (pageRecord.cells.empty()) break;
    mPages.push_back(std::move(pageRecord));
  }
  // The cursor is set to 1, 1 even when no page was found; NextFrame then closes at once, since
  // both counts are 0.
  mCurrentPage = 1;
  mCurrentCell = 1;
}

void TCinematic::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mRoomWindow, window);
  TWindowDeletionWatch::Forget(mTextWindow, window);
  TWindowDeletionWatch::Forget(mVoiceOver, window);
  TWindowDeletionWatch::Forget(mPlayingMusic, window);
  for (TCinematicPage& page : mPages) {
    for (const std::unique_ptr<TCinematicCell>& cell : page.cells) {
      TWindowDeletionWatch::Forget(cell->image, window);
      TWindowDeletionWatch::Forget(cell->outImage, window);
      TWindowDeletionWatch::Forget(cell->music, window);
      std::vector<TQuillSound*>& sounds = cell->sounds;
      // Sound lists are filtered rather than nulled, so no cell keeps a pointer to a destroyed
      // sound.
      sounds.erase(std::remove(sounds.begin(), sounds.end(), window), sounds.end());
    }
  }
}

int32_t TCinematic::GetCellCount(int32_t page) const {
  const TCinematicPage* record = GetPage(page);
  return record != nullptr ? int32_t(record->cells.size()) : 0;
}

const TCinematicPage* TCinematic::GetPage(int32_t page) const {
  // Example: with 3 pages, pages 0 and 4 give null and page 2 gives mPages[1].
  return page >= 1 && page <= int32_t(mPages.size()) ? &mPages[size_t(page - 1)] : nullptr;
}

TCinematicCell* TCinematic::CellAt(int32_t page, int32_t cell) const {
  const TCinematicPage* record = GetPage(page);
  if (record == nullptr || cell < 1 || cell > int32_t(record->cells.size())) return nullptr;
  return record->cells[size_t(cell - 1)].get();
}

void TCinematic::HideCellImages() {
  for (TWindow* child : GetChildren()) {
    // Only direct children are hidden, the out images among them; ShowCell shows again the ones it
    // needs.
    if (WindowCast<TImage>(child) != nullptr && child->GetName() != TString("background")) child->SetVisible(false);
  }
}

void TCinematic::ShowCell(int32_t page, int32_t cell) {
  HideCellImages();
  // The back controls hide on the very first cell, where PrevFrame does not move.
  const bool first = page == 1 && cell == 1;
  TWindow* previous = FindWindow("prev_frame");
  ShowIfPresent(previous, !first);
  ShowIfPresent(FindWindow("prev_text"), !first);
  // Raised so the back button stays above the cell images.
  if (previous != nullptr) previous->SetZOrder(1);

  if (const TCinematicPage* record = GetPage(page)) {
    for (int32_t k = 1; k <= int32_t(record->cells.size()); ++k) {
      TCinematicCell& shown = *record->cells[size_t(k - 1)];
      // Earlier cells show only their out image: at cell 3, cells 1 and 2 show out images, cell 3
      // its image, and later cells stay hidden.
      if (k < cell) {
        ShowIfPresent(shown.outImage, true);
        continue;
      }
      ShowIfPresent(shown.image, true);
      TString suffix;
      ShowCaption(shown, &suffix);
      PlayVoiceOver(shown.name, suffix);
      // Music carried from an earlier cell plays on unbroken; a first cell without music on a new
      // page stops the old music and leaves none playing.
      if (shown.music != mPlayingMusic) {
        if (mPlayingMusic != nullptr) mPlayingMusic->Stop();
        mPlayingMusic = shown.music;
        if (mPlayingMusic != nullptr) mPlayingMusic->Play();
      }
      break;
    }
  }
  // Runs even for a page that does not exist; CellAt then finds no cell and nothing plays.
  PlayCellSounds(page, cell, false);
}

void TCinematic::ShowCaption(const TCinematicCell& cell, TString* suffix) {
  *suffix = TString("");
  TStringTable* table = TGameApp::GetStringTable();
  TString text("");
  if (table != nullptr) {
    // A caption of the player's type, else the cell's own: a missing label
    // is no mistake here.
    const int32_t type = Progress() != nullptr ? Progress()->GetPrefInt("PlayerType") : 0;
    // Quiet mode covers both lookups, and the previous setting is put back afterwards.
    const bool wasQuiet = table->SetQuiet(true);
    text = table->GetString(TString::Format("%s_r%d", cell.name.CStr(), type));
    // Example: cell "intro_p01_c03" with PlayerType 2 asks for "intro_p01_c03_r2"; only on the
    // missing-text marker is "intro_p01_c03" used, and the suffix stays empty.
    if (text == TString(TStringTable::kMissingText)) {
      text = table->GetString(cell.name);
    } else {
      *suffix = TString::Format("_r%d", type);
    }
    table->SetQuiet(wasQuiet);
  }
  // Without a string table the caption is set to an empty label.
  if (mTextWindow != nullptr) mTextWindow->SetLabel(text);
}

void TCinematic::PlayVoiceOver(const TString& cellName, const TString& suffix) {
  // "intro_p01_c03_m2" speaks from the folder "intro_p01".
  const std::string name = cellName.CStr();
  // For "intro_p01_c03_m2", first is 5 and second 9, so the folder gains "intro_" and "p01"; with
  // a single underscore the folder gets the whole name.
  const size_t first = name.find('_');
  std::string folder = "audio/cinematics/vo/";
  if (first != std::string::npos) {
    const size_t second = name.find('_', first + 1);
    folder += name.substr(0, first + 1) +
              name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  }
  // With suffix "_r2" the base becomes "audio/cinematics/vo/intro_p01/intro_p01_c03_m2_r2".
  const std::string base = folder + "/" + name + suffix.CStr();
  // ".ogg" wins when both files exist; when neither does, the cell has no voice-over.
  for (const char* extension : {".ogg", ".spx"}) {
    const TString file((base + extension).c_str());
    if (!FileExists(file)) continue;
    if (mVoiceOver != nullptr) mVoiceOver->PlayFile(file, 1.0f, kVoiceFadeMs, kVoiceFadeMs, 0, TString("voiceover"));
    return;
  }
}

void TCinematic::PlayCellSounds(int32_t page, int32_t cell, bool stop) {
  // Stopping also silences the voice-over; the music is left to ShowCell, which keeps it only when
  // the next cell shares it.
  if (stop && mVoiceOver != nullptr) mVoiceOver->Stop();
  TCinematicCell* record = CellAt(page, cell);
  if (record == nullptr) return;
  for (TQuillSound* sound : record->sounds) {
    if (stop) {
      sound->Stop();
    } else {
      sound->Play();
    }
  }
}

// Example with pages of 3 and 2 cells: from 1,3 it moves to 2,1, and from 2,2 it closes without
// showing anything.
void TCinematic::NextFrame() {
  PlayCellSounds(mCurrentPage, mCurrentCell, true);
  if (mCurrentCell < GetCellCount(mCurrentPage)) {
    ++mCurrentCell;
  } else if (mCurrentPage >= GetPageCount()) {
    Close();
    return;
  } else {
    ++mCurrentPage;
    mCurrentCell = 1;
  }
  ShowCell(mCurrentPage, mCurrentCell);
}

void TCinematic::PrevFrame() {
  PlayCellSounds(mCurrentPage, mCurrentCell, true);
  if (mCurrentCell >= 2) {
    --mCurrentCell;
  } else if (mCurrentPage < 2) {
    return;
  } else {
    --mCurrentPage;
    // Going back over a page edge lands on the previous page's last cell, whose earlier cells then
    // show their out images.
    mCurrentCell = GetCellCount(mCurrentPage);
  }
  ShowCell(mCurrentPage, mCurrentCell);
}

void TCinematic::Close() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  TModalWindow* modal = GetModalParent();
  // Without a modal parent the close message carries an empty string.
  manager->PostMessage(new TMessage(kCloseWindow, modal != nullptr ? modal->GetSerialString() : TString(""), nullptr));
  // Set after the close message is posted; without a script no return value is set.
  if (TWindowScript* script = manager->GetScript()) script->SetGlobalString("gReturnValue", GetName());
}

bool TCinematic::OnMouseUp(const TPoint& /*point*/) {
  // Every click is taken, wherever it lands in the window.
  NextFrame();
  return true;
}

bool TCinematic::OnAnimate() {
  if (mRoomWindow == nullptr) return true;
  TFullScreenEffect* effect = RoomFullScreenEffect(mRoomWindow);
  // A room that is no game window, or has no effect, returns true.
  return effect != nullptr ? effect->OnAnimate() : true;
}

void TCinematic::SetHudEnabled(bool enable) {
  // The buttons and the hint timer window are looked up in the stored room window.
  if (TRoomManager::GetInstance() == nullptr || mRoomWindow == nullptr) return;
  auto setEnabled = [this](const char* name, bool on) {
    if (TQuillButton* button = WindowCast<TQuillButton>(mRoomWindow->FindWindow(name))) button->SetEnabled(on);
  };
  setEnabled("btn_menu", enable);
  setEnabled("metamap_btn", enable);
  // Back on, the map button and the hint button follow the player's
  // progress and the hint charge, not what they were before.
  TGameProgress* progress = Progress();
  setEnabled("btn_map", enable && progress != nullptr && progress->GetPrefBool("map_btn_enabled"));
  THintTimer* hint = THintTimer::GetInstance();
  // The game's hint timer is paused while the HUD is off and resumed when it comes back.
  if (hint != nullptr) hint->SetPaused(!enable);
  if (THintTimerWindow* timer = WindowCast<THintTimerWindow>(mRoomWindow->FindWindow("hint_timer"))) {
    timer->SetActive(enable);
  }
  // Example: a hint of 5 steps at step 3 leaves "btn_hint" off after the cinematic; at step 5 it
  // comes back on.
  setEnabled("btn_hint", enable && hint != nullptr && hint->GetCurrentStep() >= hint->GetNumSteps());
}

void TCinematic::PauseRoomWindow(bool pause) {
  // The room is looked up afresh rather than taken from mRoomWindow.
  if (TGameWindow* room = CurrentRoomWindow()) room->PauseWindowAnimation(pause);
}

}  // namespace TL50
