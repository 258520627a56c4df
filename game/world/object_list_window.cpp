/*
 * Keeps a room's hidden-object list. LayOutCells builds a grid of text cells from the style,
 * Refresh fills them from the current room's listed objects, CollectObject counts finds and sends
 * the collected window flying, and OnRoomCleared closes out a finished room. Cells are reached by
 * names built from their slot number, so one slot ties together a line's text, its shadow and its
 * strike-out mark. OnAnimate keeps running once started: it watches for the end of a flight to
 * check completion, and it removes a hint circle whose animation has stopped. GiveHint tries a
 * fixed order of targets, and ShowHintCircleAt keeps at most one circle, as an overlay of the room
 * window.
 */
#include "game/world/object_list_window.h"

#include <algorithm>

#include "core/base/log_once.h"
#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/quill_sound.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/inventory_object.h"
#include "game/world/map_node.h"
#include "game/world/nav_zone.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"

namespace TL50 {

namespace {

constexpr const char kHintCircle[] = "anim/hintcircle/hintcircle.xml";
// More cells than this in a row or a column is a broken style.
constexpr int32_t kMostCellsPerAxis = 64;

const TColor kShadowColour(0.0f, 0.0f, 0.0f, 1.0f);
const TColor kCellColour(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kAssemblyColour(0.56f, 0.83f, 0.13f, 1.0f);
const TColor kPuzzleColour(1.0f, 0.77f, 0.09f, 1.0f);
const TColor kSeveralColour(0.9f, 0.28f, 0.01f, 1.0f);

TMapNode* CurrentRoom() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
}

// Progress key that marks a line complete: room "Hall" and text "Lamp" give "HallLamp_Collected".
// CollectObject sets it, and Refresh strikes the line out whenever it is set.
TString LineKey(const TMapNode& room, const TString& text) {
  return room.GetName().Concat(text).Concat("_Collected");
}

TText* MakeCell(const TString& name, const TString& font, int32_t size, const TColor& colour, int32_t width,
                int32_t height, int32_t x, int32_t y) {
  auto* cell = new TText();
  cell->SetName(name);
  cell->CreateGraphic(font, size, colour, width, height, 1, TString(""));
  cell->SetPosition(x, y);
  return cell;
}

}  // namespace

TObjectListWindow::TObjectListWindow() { BindScriptFunctions(); }

TWindow* TObjectListWindow::Create() { return new TObjectListWindow(); }

const void* TObjectListWindow::GetClassId() { return reinterpret_cast<const void*>(&TObjectListWindow::Create); }

// Takes the hint circle off the room window's overlays, so the room window holds no sprite of a
// destroyed list.
TObjectListWindow::~TObjectListWindow() { PurgeHintCircle(); }

TGameWindow* TObjectListWindow::GetRoomWindow() const {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetGameWindow() : nullptr;
}

void TObjectListWindow::OnWindowDeleted(TWindow* window) { TWindowDeletionWatch::Forget(mFlyingObject, window); }

TWindow* TObjectListWindow::FindUnderParent(const TString& name) const {
  // Room objects are looked up among the list's siblings; an empty name or a missing parent gives
  // null.
  return GetParent() != nullptr && name.IsNotEmpty() ? GetParent()->FindWindow(name) : nullptr;
}

// ---------------------------------------------------------------------------
// Layout.

void TObjectListWindow::Init(TWindowStyle& style) {
  TImage::Init(style);
  // Seeded from the HUD clock, so the order of random hints differs between runs.
  mRandom.Seed(HudNow());
  // A hidden list still counts lines, but Refresh then gives every object the empty text, so all
  // objects share one line.
  mHidden = style.GetBool("hidden", false);
  SetVisible(!mHidden);
  mOnRoomCleared = GetStyleFunction(style, "onroomcleared", *this);
  mOnObjectCollected = GetStyleFunction(style, "onobjectcollected", *this);
  mOnObjectAssembled = GetStyleFunction(style, "onobjectassembled", *this);
  // Names are read until the first empty one. "all" ends the reading and makes Refresh fill the
  // candidates with the room's unfound objects: {"a", "b"} keeps just a and b, while {"a", "all"}
  // switches to all.
  if (std::unique_ptr<TLuaTable> items = GetStyleTable(style, "hintitems", *this)) {
    // Without "all" the names given are the only candidates.
    mHintAll = false;
    mHintCandidates.clear();
    for (int32_t i = 1;; ++i) {
      const TString item = items->GetStringAt(i, TString(""));
      if (item.IsEmpty()) break;
      if (item == TString("all")) {
        mHintAll = true;
        break;
      }
      mHintCandidates.push_back(item);
    }
  }
  // A list of no items gets no cells, so every later slot lookup finds nothing.
  if (style.GetInt("numitems", 20) <= 0) return;
  LayOutCells(style);
}

void TObjectListWindow::LayOutCells(TWindowStyle& style) {
  const int32_t columns = style.GetInt("numcols", 4);
  const int32_t rows = style.GetInt("numrows", 4);
  mColumns = std::clamp(columns, 0, kMostCellsPerAxis);
  mRows = std::clamp(rows, 0, kMostCellsPerAxis);
  if (mColumns != columns || mRows != rows) {
    WriteLogLineOnce(TString("object list cells:").Concat(GetName()),
                     TString::Format("TObjectListWindow \"%s\": %d x %d cells asked for; %d x %d are made",
                                     GetName().CStr(), columns, rows, mColumns, mRows));
  }
  const int32_t offsetX = style.GetInt("offsetx", 0);
  const int32_t offsetTop = style.GetInt("offsettop", 0);
  const int32_t columnOffset = style.GetInt("coloffsetx", 0);
  const int32_t rowPadding = std::clamp(style.GetInt("rowpadding", 0), -10000, 10000);
  TString font("fonts/century");
  int32_t fontSize = 15;
  if (std::unique_ptr<TLuaTable> fontTable = GetStyleTable(style, "font", *this)) {
    font = fontTable->GetStringAt(1, font);
    fontSize = int32_t(std::clamp(fontTable->GetNumberAt(2, 15.0), 0.0, 1000.0));
  }
  // A picture that failed to load lays the cells out as no picture does.
  TTextureHandle own = GetTexture();
  const int32_t width = own && own->GetWidth() > 0 ? own->GetWidth() : kDefaultWidth;
  // Example: a 400-pixel picture with offsetx 20 and 4 columns gives columns (400 - 40) / 4 = 90
  // wide.
  mColumnWidth = int32_t((int64_t(width) - 2 * int64_t(offsetX)) / std::max(1, columns));
  // Row height is 1.1 times the font size, truncated, plus padding: size 15 with no padding gives
  // 16.
  mRowHeight = int32_t(float(fontSize) * 1.1f) + rowPadding;
  TTextureHandle strikeOut;
  const TString strikeName = style.GetString("strikeoutimage", TString(""));
  if (strikeName.IsNotEmpty()) {
    strikeOut = TL50::GetTexture(strikeName);
    if (!strikeOut) {
      WriteLogLineOnce(TString("object list strike-out:").Concat(strikeName),
                       TString::Format("TObjectListWindow: the strike-out picture \"%s\" is missing; lines are "
                                       "not struck out",
                                       strikeName.CStr()));
    }
  }
  int32_t slot = 0;
  for (int32_t i = 0; i < mColumns; ++i) {
    // Slots run down each column first, so with 4 rows, column 1 row 0 is slot 4. Each slot gets a
    // black shadow cell one pixel right and down, then the white cell, and, when a strike-out
    // picture exists, a hidden mark.
    for (int32_t j = 0; j < mRows; ++j, ++slot) {
      const int32_t x = i * mColumnWidth + offsetX + columnOffset;
      const int32_t y = j * mRowHeight + offsetTop;
      AddChild(MakeCell(TString::Format("objlist_txt_shadow_%d", slot), font, fontSize, kShadowColour, mColumnWidth,
                        mRowHeight, x + 1, y + 1),
               true);
      AddChild(MakeCell(TString::Format("objlist_txt_%d", slot), font, fontSize, kCellColour, mColumnWidth,
                        mRowHeight, x, y),
               true);
      if (!strikeOut) continue;
      auto* mark = new TImage();
      mark->SetName(TString::Format("objlist_strikeout_%d", slot));
      mark->SetImage(strikeOut, 1.0f);
      mark->SetVisible(false);
      // The mark is centred across the cell's width, and vertically on the font size rather than
      // on the row height.
      mark->SetPosition(x + (mColumnWidth - mark->GetWidth()) / 2, y + (fontSize - mark->GetHeight()) / 2);
      AddChild(mark, true);
    }
  }
}

bool TObjectListWindow::OnMouseDown(const TPoint& point) {
  // Reports the click as taken after the image's own handling.
  TImage::OnMouseDown(point);
  return true;
}

// ---------------------------------------------------------------------------
// The lines.

TObjectListEntry* TObjectListWindow::FindEntry(const TString& text) {
  // Lines are matched by displayed text, so objects with the same table text share one line.
  for (const auto& entry : mEntries) {
    if (entry->text == text) return entry.get();
  }
  return nullptr;
}

void TObjectListWindow::Refresh() {
  // Only a list built from "all" is rebuilt here; a fixed list from "hintitems" survives
  // refreshes.
  if (mHintAll) mHintCandidates.clear();
  mEntries.clear();
  mSpecialSlot = -1;
  TMapNode* room = CurrentRoom();
  if (room == nullptr) return;
  for (const auto& object : room->GetListedObjects()) {
    const TString& name = object->GetName();
    const bool found = object->IsFound();
    const bool hidden = object->IsHidden();
    // Found or hidden objects lose their window and their image. A hidden, unfound object is left
    // off the list, while a found one still counts toward its line.
    if (found || hidden) HideListedWindow(room, name);
    if (hidden && !found) continue;
    const int32_t kind = room->GetImageKind(name);
    const TString text = mHidden ? TString("") : HudTableText(name);
    if (TObjectListEntry* entry = FindEntry(text)) {
      ++entry->total;
      if (found) ++entry->found;
    } else {
      auto line = std::make_unique<TObjectListEntry>();
      line->text = text;
      line->total = 1;
      line->found = found ? 1 : 0;
      line->slot = int32_t(mEntries.size());
      line->kind = kind;
      // An assembly line takes its total from the room's piece count and its found count from the
      // pieces placed on the base window, unless that placed count is negative.
      if (kind == kImageAssemblyBase || kind == kImageAssemblyPiece) {
        const int32_t placed = GetAssemblyPlacedCount(FindUnderParent(room->GetAssemblyBaseName()));
        if (placed >= 0) {
          line->total = room->GetAssemblyPieceCount();
          line->found = placed;
        }
      }
      mEntries.push_back(std::move(line));
    }
    // Random-hint candidates, only in "all" mode: unfound objects other than ability-get and
    // assembly-base images.
    if (!found && kind != kImageAbilityGet && kind != kImageAssemblyBase && mHintAll) {
      mHintCandidates.push_back(name);
    }
  }
  for (const auto& entry : mEntries) {
    // The cell shows what is left: three objects sharing a line, one of them found, show a count
    // of 2.
    if (!mHidden) SetEntryText(entry->slot, entry->text, entry->total - entry->found, entry->kind);
    // The last line whose kind is above 3 becomes mSpecialSlot, which OnAnimate circles for the
    // assembly hint.
    if (entry->kind > 3) mSpecialSlot = entry->slot;
    if (ProgressBool(LineKey(*room, entry->text))) SetStruckOut(entry->slot, true);
  }
}

void TObjectListWindow::HideListedWindow(TMapNode* room, const TString& name) {
  HideCollectableWindow(FindUnderParent(name));
  room->HideImage(name);
}

void TObjectListWindow::SetEntryText(int32_t slot, const TString& text, int32_t count, int32_t kind) {
  TText* cell = WindowCast<TText>(FindWindow(TString::Format("objlist_txt_%d", slot)));
  if (cell == nullptr) return;
  TText* shadow = WindowCast<TText>(FindWindow(TString::Format("objlist_txt_shadow_%d", slot)));
  TString label = text;
  // An assembly base shows "text (n)" in kAssemblyColour while pieces remain, and a puzzle line
  // only changes colour. Any other line with more than one left shows "(n)" followed by the table
  // text of its name plus "_plural", e.g. "(2) " then the text of "Coin_plural".
  if (kind == kImageAssemblyBase) {
    if (count >= 1) label = TString::Format("%s (%d)", text.CStr(), count);
    cell->SetColor(kAssemblyColour);
  } else if (kind == kImagePuzzleGet) {
    cell->SetColor(kPuzzleColour);
  } else if (count > 1) {
    label = TString::Format("(%d) %s", count, HudTableText(text.Concat("_plural")).CStr());
    cell->SetColor(kSeveralColour);
  }
  cell->SetLabel(label);
  if (shadow != nullptr) shadow->SetLabel(label);
}

void TObjectListWindow::SetStruckOut(int32_t slot, bool shown) {
  if (TImage* mark = WindowCast<TImage>(FindWindow(TString::Format("objlist_strikeout_%d", slot)))) {
    mark->SetVisible(shown);
  }
}

// Rewrites only the count; it never strikes the line out or sets its progress key.
void TObjectListWindow::SetEntryFound(const TString& text, int32_t found) {
  TObjectListEntry* entry = FindEntry(text);
  if (entry == nullptr) return;
  entry->found = found;
  SetEntryText(entry->slot, entry->text, entry->total - entry->found, entry->kind);
}

void TObjectListWindow::RaiseScriptCallback(TLuaFunction* callback) {
  PostHudCommand("ObjectListWindow:", GetName(), callback);
}

// ---------------------------------------------------------------------------
// Collecting.

void TObjectListWindow::CollectObject(const TString& name) {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  // With an item in hand the click only drops that item, and nothing is collected.
  if (inventory != nullptr && inventory->HasHeldItem()) {
    inventory->ClearHeldItem();
    return;
  }
  TMapNode* room = CurrentRoom();
  if (room == nullptr) return;
  // In a hidden-object room the find counts against its line. kImageAbilityGet takes neither
  // colour branch of SetEntryText, so the label is the plural form while more than one remains.
  // The last find strikes the line and stores its progress key, so Refresh strikes it again later.
  if (room->IsHog()) {
    const TString text = HudTableText(name);
    if (TObjectListEntry* entry = FindEntry(text)) {
      ++entry->found;
      if (entry->found < entry->total) {
        SetEntryText(entry->slot, entry->text, entry->total - entry->found, kImageAbilityGet);
      } else {
        SetStruckOut(entry->slot, true);
        SetProgressBool(LineKey(*room, entry->text), true);
      }
    }
  } else {
    const int32_t kind = room->GetImageKind(name);
    TGameWindow* roomWindow = GetRoomWindow();
    TLuaTable* items = roomWindow != nullptr ? roomWindow->GetItemsTable() : nullptr;
    // Elsewhere a get image adds an inventory item: the room window's items table maps the image
    // name to the name of a TInventoryObject window.
    if ((kind == kImageGet || kind == kImageGetHitTest) && items != nullptr && inventory != nullptr) {
      const TString objectName = items->GetString(name, TString(""));
      TWindow* found = objectName.IsNotEmpty() ? roomWindow->FindWindow(objectName) : nullptr;
      if (TInventoryObject* object = WindowCast<TInventoryObject>(found)) inventory->AddItemFromObject(object);
    }
  }
  mLastCollected = name;
  RaiseScriptCallback(mOnObjectCollected.get());
  StartCollectFlight(name);
  RemoveHintItem(name);
  if (TMapNode* now = CurrentRoom()) {
    if (TListedObject* object = now->FindListedObject(name)) object->SetFound(true);
  }
}

void TObjectListWindow::StartCollectFlight(const TString& name) {
  TWindow* object = FindUnderParent(name);
  // Only a flight that starts is watched by OnAnimate; the image is hidden either way.
  if (StartCollectableFlight(object)) {
    mFlyingObject = object;
    mFlyingName = name;
    StartAnim(kWindowAnimPeriodMs, 1);
  }
  if (TMapNode* room = CurrentRoom()) room->HideImage(name);
}

void TObjectListWindow::RemoveHintItem(const TString& name) {
  // Every copy of the name leaves the candidates, so a collected object is not picked for a random
  // hint.
  mHintCandidates.erase(std::remove(mHintCandidates.begin(), mHintCandidates.end(), name), mHintCandidates.end());
}

// ---------------------------------------------------------------------------
// The animation step.

bool TObjectListWindow::OnAnimate() {
  // A one-shot progress flag: it is cleared at once, and when a special line exists it sets
  // has_entered_hog and circles that cell.
  if (ProgressBool("NeedToInitAssemblyHint")) {
    SetProgressBool("NeedToInitAssemblyHint", false);
    if (mSpecialSlot >= 0) {
      SetProgressBool("has_entered_hog", true);
      if (TWindow* cell = FindWindow(TString::Format("objlist_txt_%d", mSpecialSlot))) {
        const TRect r = cell->GetRect();
        // The circle sits at the cell's centre in screen terms, 2 pixels left and kHintCircleRise
        // up, as in PlaceHintCircle.
        ShowHintCircleAt(GetRect().left + r.left + r.GetWidth() / 2 - 2,
                         GetRect().top + r.top + r.GetHeight() / 2 - kHintCircleRise);
      }
    }
  }
  if (mFlyingName.IsNotEmpty()) {
    // The object may have gone with its room: it is looked up again.
    TImage* flying = mFlyingObject != nullptr && FindUnderParent(mFlyingName) == mFlyingObject
                         ? WindowCast<TImage>(mFlyingObject)
                         : nullptr;
    // The flight ends when the window is gone, has been replaced under its name, or has faded to
    // alpha 0. Only then is the room's completion checked.
    if (flying == nullptr || flying->GetAlpha() <= 0.0f) {
      mFlyingObject = nullptr;
      mFlyingName = TString("");
      TMapNode* room = CurrentRoom();
      if (room != nullptr && room->AreAllObjectsFound() && !mRoomCleared) OnRoomCleared();
    }
  }
  if (mHintCircle != nullptr && !mHintCircle->IsPlaying(kSpriteWholeTree)) PurgeHintCircle();
  // The step runs for the rest of the list's life.
  return true;
}

// ---------------------------------------------------------------------------
// The room's completion.

void TObjectListWindow::OnRoomCleared() {
  TMapNode* room = CurrentRoom();
  // In a hidden-object room completion plays the script's gHogCompleteSound through a child sound
  // player and closes the room window's object list. Any other room only gets the flag and the
  // callback.
  if (room != nullptr && room->IsHog()) {
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    const TString sound = script != nullptr ? script->GetGlobalString("gHogCompleteSound") : TString("");
    auto* player = new TQuillSound();
    if (AddChild(player, true)) player->PlayFile(sound, 1.0f, 100, 100, 0, TString("soundfx"));
    if (TGameWindow* roomWindow = GetRoomWindow()) roomWindow->SetObjectListClosed(true);
  }
  // The flag is set before the callback is posted, so neither OnAnimate nor CheckRoomCleared
  // raises it again.
  mRoomCleared = true;
  RaiseScriptCallback(mOnRoomCleared.get());
}

void TObjectListWindow::CheckRoomCleared() {
  // A room the last flight completed has raised its callback already.
  if (mRoomCleared) return;
  TMapNode* room = CurrentRoom();
  if (room != nullptr && room->IsHog() && room->AreAllObjectsFound()) OnRoomCleared();
}

// ---------------------------------------------------------------------------
// Hints.

void TObjectListWindow::GiveHint() {
  TMapNode* room = CurrentRoom();
  // The hint count rises on every request, even when no circle ends up placed. The room window's
  // hint-given callback is raised before any target is tried.
  if (room != nullptr) room->SetHintCount(room->GetHintCount() + 1);
  mRandomHintPending = false;
  TGameWindow* roomWindow = GetRoomWindow();
  if (roomWindow != nullptr) roomWindow->RaiseCallbackIfSet(roomWindow->GetOnHintGiven());
  // One circle at a time: while one is showing, the request only counts.
  if (mHintCircle != nullptr) return;
  // Targets in order: a forced item, a random candidate, the assembly base and piece or the room's
  // interactive objects, a nav zone leading to an unvisited or hidden-object room, and last the
  // map button.
  if (mForceHint && PlaceHintCircle(mHintOnItem, true)) return;
  if (GiveRandomHint()) return;
  if (room == nullptr) return;
  if (room->IsHog()) {
    const TString& base = room->GetAssemblyBaseName();
    bool placed = PlaceHintCircle(base, true);
    const TString piece = GetAssemblyHintPieceName(FindUnderParent(base));
    // The piece is tried even if the base got a circle, and ShowHintCircleAt then replaces the
    // base's circle with the piece's.
    if (piece.IsNotEmpty()) placed = PlaceHintCircle(piece, true) || placed;
    if (placed) return;
  } else {
    for (TInteractiveObject* object : room->GetInteractiveObjects()) {
      const TString name = GetInteractiveObjectHintName(object);
      if (name.IsNotEmpty() && PlaceHintCircle(name, true)) return;
    }
  }
  TRoomManager* rooms = TRoomManager::GetInstance();
  for (TNavZone* zone : room->GetNavZones()) {
    const TString target = zone->GetTargetRoom();
    if (rooms == nullptr || target.IsEmpty() || !zone->IsVisible()) continue;
    TMapNode* node = rooms->FindOrAddNode(target);
    // Zone and map-button circles pass false, so the hint timer is not emptied for them.
    if ((!node->IsVisited() || node->IsHog()) && PlaceHintCircle(zone->GetName(), false)) return;
  }
  TWindow* top = GetWindowManager() != nullptr ? GetWindowManager()->GetTopModal() : nullptr;
  if (top == nullptr) return;
  TQuillButton* map = WindowCast<TQuillButton>(top->FindWindow("btn_map"));
  // A visible map button gets the needmap message and a circle. Otherwise a tutorial window of
  // that name, if the top modal has one, is shown.
  if (map != nullptr && (map->GetFlags() & kWindowVisible) != 0) {
    if (roomWindow != nullptr) roomWindow->ShowMessageDialog("tutorial_hint_needmap");
    PlaceHintCircle("btn_map", false);
  } else if (TTutorialWindow* tutorial = WindowCast<TTutorialWindow>(top->FindWindow("tutorial_hint_needmap"))) {
    tutorial->Show(true, 0);
  }
}

bool TObjectListWindow::GiveRandomHint() {
  if (mHintCandidates.empty()) return false;
  // One pass over the candidates from a random one on: a candidate whose
  // window is missing or hidden passes the hint to the next.
  const std::vector<TString> candidates = mHintCandidates;
  const int32_t count = int32_t(candidates.size());
  const int32_t first = RandomRange(mRandom, 0, count - 1);
  // mRandomHintPending stays set after a placed hint and is cleared when none could be placed.
  mRandomHintPending = true;
  for (int32_t i = 0; i < count; ++i) {
    if (PlaceHintCircle(candidates[size_t((first + i) % count)], true)) return true;
  }
  mRandomHintPending = false;
  return false;
}

void TObjectListWindow::GiveHintOnItem(const TString& name, bool emptyTimer) { PlaceHintCircle(name, emptyTimer); }

bool TObjectListWindow::PlaceHintCircle(const TString& name, bool emptyTimer) {
  TWindow* modal = GetModalParent();
  TWindow* target = modal != nullptr && name.IsNotEmpty() ? modal->FindWindow(name) : nullptr;
  if (target == nullptr) return false;
  // While the room's misclick penalty holds, its windows are inactive but
  // still shown.
  TGameWindow* roomWindow = GetRoomWindow();
  if (!target->IsVisible() && !(roomWindow != nullptr && roomWindow->IsConfused())) return false;
  const TRect r = target->GetScreenRect();
  if (emptyTimer) {
    // With emptyTimer set, the list runs its own EmptyHintTimer() command before the circle
    // appears.
    if (TWindowManager* manager = GetWindowManager()) manager->DoWindowCommand(this, "EmptyHintTimer()");
  }
  ShowHintCircleAt(r.left + r.GetWidth() / 2 - 2, r.top + r.GetHeight() / 2 - kHintCircleRise);
  return true;
}

void TObjectListWindow::ShowHintCircleAt(int32_t x, int32_t y) {
  // The previous circle goes first, so at most one exists. A missing texture is logged once, but
  // the sprite is still made and played.
  PurgeHintCircle();
  TAnimatedTextureHandle texture = GetAnimatedTexture(kHintCircle, false);
  if (!texture) {
    WriteLogLineOnce(TString("object list:hint circle"),
                     TString::Format("TObjectListWindow: the hint circle %s is missing", kHintCircle));
  }
  mHintCircle = TAnimatedSprite::Create(0);
  mHintCircle->SetTexture(texture);
  mHintCircle->GetDrawSpec().transform[2] = TVec3(float(x), float(y), 1.0f);
  if (TGameWindow* roomWindow = GetRoomWindow()) roomWindow->AddOverlaySprite(mHintCircle, 0);
  mHintCircle->PlayAnimation("main");
  // The animation step is started so that OnAnimate can remove the circle once it stops playing.
  StartAnim(kWindowAnimPeriodMs, 1);
}

void TObjectListWindow::PurgeHintCircle() {
  if (mHintCircle == nullptr) return;
  mHintCircle->StopAnimation();
  if (TGameWindow* roomWindow = GetRoomWindow()) roomWindow->RemoveOverlaySprite(mHintCircle);
  mHintCircle.reset();
}

void TObjectListWindow::PauseHintCircle(bool paused) {
  if (mHintCircle != nullptr) mHintCircle->SetPaused(paused, kSpriteWholeTree);
}

}  // namespace TL50
