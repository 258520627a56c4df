// A story comic (window type "CinematicWindow"): the screen's script makes
// the panels (cells) of several pages as image children named
// "<cinematicName>_p<page>_c<cell>" (two digits each), or with the suffix
// "_<m|f><relationship>" for the player's chosen love interest ("m" when
// the player's "LoveInterstGender" is "Male") and "RelationshipIndex" (at
// least 1), which wins over the plain name. A cell may have an "_out"
// image that stays while later cells of its page show, a caption (the
// string-table label of the cell's name + "_r<PlayerType>", else of the
// cell's name) shown in the child "CinematicText", a voice-over file
// "audio/cinematics/vo/<name up to its page>/<cell><caption suffix>.ogg"
// (or ".spx") and sound windows tagged with its name, one of them of sound
// type "music" that plays on through the later cells of the page.
//
// A click or "NextFrame" moves one cell on, across page ends; "PrevFrame"
// one back. After the last cell the cinematic closes its modal window and
// sets the script's "gReturnValue" to its own name. While it is open the
// room underneath is paused and its HUD buttons and hint timer are off;
// "StoryScreenTime" is 1 in the game state.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/window/window.h"
#include "core/window/window_deletion_watch.h"
#include "core/window/window_spider.h"

namespace TL50 {

class TImage;
class TQuillSound;
class TText;

struct TCinematicCell {
  TString name;                // the cell window's name
  TImage* image = nullptr;     // null when the cell window is no image
  TImage* outImage = nullptr;  // the "_out" image, or null
  std::vector<TQuillSound*> sounds;  // tagged with the cell, not music
  // The cell's music, else the previous cell's on the same page.
  TQuillSound* music = nullptr;
};

struct TCinematicPage {
  std::vector<std::unique_ptr<TCinematicCell>> cells;
};

// Collects, anywhere below the windows it visits, the sound windows tagged
// with the cell name, stopping each: the last one of sound type "music" as
// the music, the others in order.
class TCellSoundSpider : public TWindowSpider {
 public:
  explicit TCellSoundSpider(const TString& name) : cellName(name) {}
  bool Process(TWindow* window) override;

  std::vector<TQuillSound*> sounds;
  TQuillSound* music = nullptr;
  TString cellName;
};

class TCinematic : public TWindow {
 public:
  // Story time on; binds "NextFrame" and "PrevFrame"; adds the voice-over
  // sound window.
  TCinematic();

  // The creator of the "CinematicWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCinematic"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Gives the room its animation, HUD and hint timer back, story time off,
  // and reports the room entered again.
  ~TCinematic() override;

  // On top of its siblings.
  void Init(TWindowStyle& style) override;
  // Builds the pages, shows page 1 cell 1, pauses the room and turns its
  // HUD off.
  void PostChildrenInit(TWindowStyle& style) override;
  // Steps the room's full-screen fade, which runs on while the room is
  // paused; runs only once there is a room window.
  bool OnAnimate() override;
  // A click moves one cell on.
  bool OnMouseUp(const TPoint& point) override;

  void NextFrame();
  void PrevFrame();

  // The room's buttons "btn_menu", "metamap_btn", "btn_map", "btn_hint",
  // its "hint_timer" window and the game's hint timer, off or back on. On
  // again, "btn_map" follows the player's "map_btn_enabled" and "btn_hint"
  // whether the hint is charged.
  void SetHudEnabled(bool enable);
  // The room window whose HUD is switched: the room manager's when the
  // cinematic opened. With a room the animation steps its fade.
  void SetRoomWindow(TWindow* room);
  TWindow* GetRoomWindow() const { return mRoomWindow; }

  const TString& GetCinematicName() const { return mCinematicName; }
  int32_t GetPageCount() const { return int32_t(mPages.size()); }
  // 0 for a page that does not exist (pages count from 1).
  int32_t GetCellCount(int32_t page) const;
  const TCinematicPage* GetPage(int32_t page) const;
  int32_t GetCurrentPage() const { return mCurrentPage; }
  int32_t GetCurrentCell() const { return mCurrentCell; }
  TQuillSound* GetVoiceOver() const { return mVoiceOver; }
  TQuillSound* GetPlayingMusic() const { return mPlayingMusic; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  void BuildPages();
  void HideCellImages();
  void ShowCell(int32_t page, int32_t cell);
  void PlayCellSounds(int32_t page, int32_t cell, bool stop);
  void ShowCaption(const TCinematicCell& cell, TString* suffix);
  void PlayVoiceOver(const TString& cellName, const TString& suffix);
  void PauseRoomWindow(bool pause);
  void Close();
  // The cell window of the page and cell, variant first; null when there
  // is none.
  TWindow* FindCell(int32_t page, int32_t cell);
  TCinematicCell* CellAt(int32_t page, int32_t cell) const;
  // Windows a script destroys (cells, sounds, the caption, the voice-over)
  // are forgotten here.
  void OnWindowDeleted(TWindow* window);

  TString mCinematicName;
  std::vector<TCinematicPage> mPages;
  int32_t mCurrentCell = 0;
  int32_t mCurrentPage = 0;
  TWindow* mRoomWindow = nullptr;
  TText* mTextWindow = nullptr;
  TQuillSound* mVoiceOver = nullptr;
  TQuillSound* mPlayingMusic = nullptr;
  TString mVariant;  // "m2", "f1": the letter and relationship index
  TScriptLiveness mLiveness;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
