/*
 * Exposes the room window to room scripts. The constructor binds each script function name to a
 * member of this object through the window script globals. Each member acts on the current room
 * node from Room(), on a window found by name through InWindow() under the game window or
 * OnScreen() under the top modal, or on the game window itself. Members do nothing when that
 * target is missing or of another window type. Several HUD members also write a progress value
 * alongside the visible change, even when the window is not found.
 */
#include "game/world/game_window_script.h"

#include <lua.hpp>

#include "core/file/file_api.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "core/text/text_sprite.h"
#include "core/texture/surface_texture.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "game/app/window_script_globals.h"
#include "game/hud/dialog_window.h"
#include "game/hud/fx_sprite.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/hud/static_particle.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/flash_loader.h"
#include "game/windows/quill_sound.h"
#include "game/windows/top_modal_search.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/map_node.h"
#include "game/world/nav_zone.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"

namespace TL50 {

namespace {

// Period, in milliseconds, that ShowScalingButton passes to StartAnim.
constexpr int32_t kScalingButtonPeriodMs = 16;
// The sky sprite is scaled by 90 on both axes.
constexpr float kSkyScale = 90.0f;

}  // namespace

// Binding happens at construction, so the script functions exist as soon as this object does.
TGameWindowScript::TGameWindowScript(TGameWindow* window) : mWindow(window) { Bind(); }

// Without script globals nothing is bound and scripts cannot reach any of these functions. Every
// name is registered under this window and dispatched to this object.
void TGameWindowScript::Bind() {
  TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
  if (globals == nullptr) return;
  using S = TGameWindowScript;
  TGameWindow* w = mWindow;
  globals->Bind(w, "SetSpriteBlendMode", this, &S::SetSpriteBlendMode);
  globals->Bind(w, "AddStaticImage", this, &S::AddStaticImage);
  globals->Bind(w, "AddAbilityGetImage", this, &S::AddAbilityGetImage);
  globals->Bind(w, "AddGetImage", this, &S::AddGetImage);
  globals->Bind(w, "AddGetImageHitTest", this, &S::AddGetImageHitTest);
  globals->Bind(w, "AddPuzzleGetImage", this, &S::AddPuzzleGetImage);
  globals->Bind(w, "AddAssemblyBaseImage", this, &S::AddAssemblyBaseImage);
  globals->Bind(w, "AddAssemblyPieceImage", this, &S::AddAssemblyPieceImage);
  globals->Bind(w, "AddDragableImage", this, &S::AddDragableImage);
  globals->Bind(w, "AddAnim", this, &S::AddAnim);
  globals->Bind(w, "SetQuillButtonEnabled", this, &S::SetQuillButtonEnabled);
  globals->Bind(w, "AddFX", this, &S::AddFX);
  globals->Bind(w, "NextInteractiveObjectState", this, &S::NextInteractiveObjectState);
  globals->Bind(w, "SetInteractiveObjectState", this, &S::SetInteractiveObjectState);
  globals->Bind(w, "SetIntObjStateLookMsg", this, &S::SetIntObjStateLookMsg);
  globals->Bind(w, "SetIntObjStateSuccessMsg", this, &S::SetIntObjStateSuccessMsg);
  globals->Bind(w, "SetIntObjStateFailMsg", this, &S::SetIntObjStateFailMsg);
  globals->Bind(w, "AddStateToAssemblyObject", this, &S::AddStateToAssemblyObject);
  globals->Bind(w, "SetDragableObjectPosition", this, &S::SetDragableObjectPosition);
  globals->Bind(w, "ResetDragableObjectPosition", this, &S::ResetDragableObjectPosition);
  globals->Bind(w, "SetDragableObjectVisible", this, &S::SetDragableObjectVisible);
  globals->Bind(w, "ShowScalingButton", this, &S::ShowScalingButton);
  globals->Bind(w, "SetDrabableImageMouseRegister", this, &S::SetDrabableImageMouseRegister);
  globals->Bind(w, "StopUsingInventoryItem", this, &S::StopUsingInventoryItem);
  globals->Bind(w, "OnMapClick", this, &S::OnMapClick);
  globals->Bind(w, "ShowCutscene", this, &S::ShowCutscene);
  globals->Bind(w, "ShowTutorial", this, &S::ShowTutorial);
  globals->Bind(w, "ShowTutorialDelayed", this, &S::ShowTutorialDelayed);
  globals->Bind(w, "DisableAllObjects", this, &S::DisableAllObjects);
  globals->Bind(w, "EnableGameWindow", this, &S::EnableGameWindow);
  globals->Bind(w, "EnableWindow", this, &S::EnableWindow);
  globals->Bind(w, "SetImageVisible", this, &S::SetImageVisible);
  globals->Bind(w, "SetItemFound", this, &S::SetItemFound);
  globals->Bind(w, "AttachTextToImage", this, &S::AttachTextToImage);
  globals->Bind(w, "SetGlobalMessage", this, &S::SetGlobalMessage);
  // PlaySound is bound with BindRestoringPrevious and takes the raw Lua state, so it can tell
  // missing arguments apart; ShowMessageDialog and HideMessageDialog use BindRestoringPrevious
  // too.
  globals->BindRestoringPrevious(w, "PlaySound", this, &S::PlaySound);
  globals->Bind(w, "PlayScriptSound", this, &S::PlayScriptSound);
  globals->Bind(w, "KillScriptSound", this, &S::KillScriptSound);
  globals->Bind(w, "StartAnimation", this, &S::StartAnimation);
  globals->Bind(w, "StopAnimation", this, &S::StopAnimation);
  globals->Bind(w, "PauseWindowAnimation", this, &S::PauseWindowAnimation);
  globals->Bind(w, "FadeInNavArrows", this, &S::FadeInNavArrows);
  globals->Bind(w, "GetAssemblyBaseName", this, &S::GetAssemblyBaseName);
  globals->Bind(w, "GetAssemblyPieceName", this, &S::GetAssemblyPieceName);
  globals->Bind(w, "ShowMetaButton", this, &S::ShowMetaButton);
  globals->Bind(w, "EnableMapButton", this, &S::EnableMapButton);
  globals->Bind(w, "ShowAbilitiesPanel", this, &S::ShowAbilitiesPanel);
  globals->Bind(w, "ShowMapButton", this, &S::ShowMapButton);
  globals->BindRestoringPrevious(w, "ShowMessageDialog", this, &S::ShowMessageDialog);
  globals->BindRestoringPrevious(w, "HideMessageDialog", this, &S::HideMessageDialog);
  globals->Bind(w, "AddSky", this, &S::AddSky);
  globals->Bind(w, "NavigateToRoom", this, &S::NavigateToRoom);
  globals->Bind(w, "PlayAnimPath", this, &S::PlayAnimPath);
  globals->Bind(w, "StopAnimPath", this, &S::StopAnimPath);
  globals->Bind(w, "PlayAnimPathFX", this, &S::PlayAnimPathFX);
  globals->Bind(w, "GetAnimPathRotation", this, &S::GetAnimPathRotation);
  globals->Bind(w, "GetAnimPathPosX", this, &S::GetAnimPathPosX);
  globals->Bind(w, "GetAnimPathPosY", this, &S::GetAnimPathPosY);
  globals->Bind(w, "ShowAnimPath", this, &S::ShowAnimPath);
  globals->Bind(w, "ShowAnimPathFX", this, &S::ShowAnimPathFX);
  globals->Bind(w, "ShowStaticParticle", this, &S::ShowStaticParticle);
  globals->Bind(w, "AddCustomGetSound", this, &S::AddCustomGetSound);
  globals->Bind(w, "PurgeHintCircle", this, &S::PurgeHintCircle);
  globals->Bind(w, "ShowInventoryWindow", this, &S::ShowInventoryWindow);
  globals->Bind(w, "GetLastDroppedItemGlobal", this, &S::GetLastDroppedItemGlobal);
  globals->Bind(w, "SetLastMapLocation", this, &S::SetLastMapLocation);
  globals->Bind(w, "SetAnimPathRoot", this, &S::SetAnimPathRoot);
}

// The room manager's current node, or null when there is no room manager; the room members below
// return early on null.
TMapNode* TGameWindowScript::Room() const {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
}

// Looks among the game window's own windows; OnScreen instead searches under the top modal, and is
// used for the abilities panel and the inventory buttons.
TWindow* TGameWindowScript::InWindow(const TString& name) const { return mWindow->FindWindow(name); }

TWindow* TGameWindowScript::OnScreen(const TString& name) const { return FindUnderTopModal(name); }

// ---------------------------------------------------------------------------
// Room content.

void TGameWindowScript::SetSpriteBlendMode(const TString& name, const TString& mode) {
  // Mode names map to blend numbers: multiply 4, lighten 2, darken 3. Any other string, including
  // an empty one, gives 0, e.g. "screen" gives 0.
  TMapNode* room = Room();
  if (room == nullptr) return;
  int32_t blend = 0;
  if (mode == TString("multiply")) {
    blend = 4;
  } else if (mode == TString("lighten")) {
    blend = 2;
  } else if (mode == TString("darken")) {
    blend = 3;
  }
  room->SetImageBlendMode(name, blend);
}

// Shared path for the typed Add*Image bindings below: the integer kind is cast to TRoomImageKind,
// and nothing happens without a room.
void TGameWindowScript::AddImageOfKind(const TString& name, int32_t kind, int x, int y, int layer) {
  if (TMapNode* room = Room()) room->AddImageOfKind(name, TRoomImageKind(kind), x, y, layer);
}

void TGameWindowScript::AddStaticImage(const TString& name, int x, int y, int layer) {
  if (TMapNode* room = Room()) room->AddStaticImage(name, x, y, layer);
}

void TGameWindowScript::AddAbilityGetImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageAbilityGet, x, y, layer);
}

void TGameWindowScript::AddGetImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageGet, x, y, layer);
}

void TGameWindowScript::AddGetImageHitTest(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageGetHitTest, x, y, layer);
}

void TGameWindowScript::AddPuzzleGetImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImagePuzzleGet, x, y, layer);
}

void TGameWindowScript::AddAssemblyBaseImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageAssemblyBase, x, y, layer);
}

void TGameWindowScript::AddAssemblyPieceImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageAssemblyPiece, x, y, layer);
}

void TGameWindowScript::AddDragableImage(const TString& name, int x, int y, int layer) {
  AddImageOfKind(name, kImageDragable, x, y, layer);
}

// The trailing flag is accepted for the script's signature and not used.
void TGameWindowScript::AddAnim(const TString& name, const TString& animation, int x, int y, int layer,
                                bool /*flag*/) {
  if (TMapNode* room = Room()) room->AddAnimation(name, animation, x, y, layer);
}

// Effect "sparkle" loads fx/sparkle.lua. Without a room or that file nothing is added. The name is
// ignored and the layer goes to the sprite itself, which joins the room at layer -1 with only its
// translation set.
void TGameWindowScript::AddFX(const TString& /*name*/, const TString& effect, float x, float y, int layer) {
  TMapNode* room = Room();
  const TString file = TString("fx/").Concat(effect).Concat(".lua");
  if (room == nullptr || !FileExists(file)) return;
  TFxSpriteHandle sprite = TFxSprite::Create(layer, file, nullptr);
  sprite->GetDrawSpec().transform[2] = TVec3(x, y, 1.0f);
  room->AddSprite(sprite, -1);
}

// Puts a sprite of the given texture at the window centre, scaled by kSkyScale, on room layer 0.
void TGameWindowScript::AddSky(const TString& texture) {
  TMapNode* room = Room();
  if (room == nullptr) return;
  TSpriteHandle sprite = TSprite::Create(0, GetTexture(texture));
  TMat3& transform = sprite->GetDrawSpec().transform;
  transform.SetIdentity();
  // Width and height are halved as unsigned integers before the float conversion: 1024×768 gives
  // (512, 384), and an odd width of 1025 gives 512.
  transform[2] = TVec3(float(uint32_t(mWindow->GetWidth()) / 2), float(uint32_t(mWindow->GetHeight()) / 2), 1.0f);
  transform.Scale(kSkyScale, kSkyScale);
  room->AddSprite(sprite, 0);
}

// The style table is optional; without it, or for missing keys, the font is empty, the size 0 and
// the colour transparent black. The label is sized to the image's loaded bounds and added as a
// child of the image sprite, so it moves with it. Nothing happens if the image or its sprite is
// missing.
void TGameWindowScript::AttachTextToImage(const TString& imageName, const TString& text, int x, int y, int flags,
                                          TLuaTable* style) {
  const TString fontName = style != nullptr ? style->GetString("fontname", TString("")) : TString("");
  const int32_t size = style != nullptr ? ScriptNumberToInt(style->GetNumber("fontsize", 0.0)) : 0;
  const TColor colour =
      style != nullptr ? style->GetColor("color", TColor(0.0f, 0.0f, 0.0f, 0.0f)) : TColor(0.0f, 0.0f, 0.0f, 0.0f);
  TMapNode* room = Room();
  TRoomImage* image = room != nullptr ? room->FindImage(imageName) : nullptr;
  if (image == nullptr || !image->sprite) return;
  const TRect bounds = LoadedSpriteBounds(*image->sprite);
  const int32_t w = bounds.right - bounds.left;
  const int32_t h = bounds.bottom - bounds.top;
  // Negative bounds give a 0 size; the font, size and colour given here are replaced by the
  // setters that follow.
  TTextSpriteHandle label = TTextSprite::Create(uint32_t(w > 0 ? w : 0), uint32_t(h > 0 ? h : 0), 0, TString(""), 10,
                                                TColor(0.0f, 0.0f, 0.0f, 1.0f), 0);
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(colour);
  // The offsets below place the top of the first line; the text sprite
  // anchors its box by the horizontal flags only.
  label->SetFlags(flags & 3);
  label->SetFont(fontName);
  // On 64 bits: a script's place and size of any number add up.
  const int64_t dx = (flags & 1) != 0 ? 0 : ((flags & 2) != 0 ? w / 2 : -w / 2);
  // Flag 4 raises by half the font size; flag 8 gives (h - size) / 2; otherwise (-h - size) / 2.
  // With h = 60 and size 20, flag 8 gives 20 and no flags give -40.
  const int64_t dy = (flags & 4) != 0 ? -int64_t(size) / 2
                                      : ((flags & 8) != 0 ? (int64_t(h) - size) / 2 : (-int64_t(h) - size) / 2);
  label->GetDrawSpec().transform[2] = TVec3(float(x + dx), float(y + dy), 1.0f);
  image->sprite->AddChild(label);
}

// Hiding an image also removes its hint entry from ObjectList; showing it does not add one back.
void TGameWindowScript::SetImageVisible(const TString& name, bool visible) {
  TMapNode* room = Room();
  if (room == nullptr) return;
  room->SetImageVisible(name, visible);
  if (!visible) {
    if (TWindow* list = InWindow("ObjectList")) RemoveObjectListHintItem(list, name);
  }
}

void TGameWindowScript::SetItemFound(const TString& name, bool found) {
  if (TMapNode* room = Room()) room->SetItemFound(name, found);
}

// ---------------------------------------------------------------------------
// World objects.

void TGameWindowScript::NextInteractiveObjectState(const TString& name) { TL50::NextInteractiveObjectState(InWindow(name)); }

void TGameWindowScript::SetInteractiveObjectState(const TString& name, int state) {
  TL50::SetInteractiveObjectState(InWindow(name), state);
}

// The three message setters differ only in the kind number: 0 look, 1 success, 2 fail.
void TGameWindowScript::SetIntObjStateLookMsg(const TString& name, int state, const TString& label) {
  SetInteractiveStateMessage(InWindow(name), state, 0, label);
}

void TGameWindowScript::SetIntObjStateSuccessMsg(const TString& name, int state, const TString& label) {
  SetInteractiveStateMessage(InWindow(name), state, 1, label);
}

void TGameWindowScript::SetIntObjStateFailMsg(const TString& name, int state, const TString& label) {
  SetInteractiveStateMessage(InWindow(name), state, 2, label);
}

void TGameWindowScript::AddStateToAssemblyObject(const TString& name, TLuaTable* pieces, const TString& state,
                                                 bool flag) {
  TL50::AddStateToAssemblyObject(InWindow(name), pieces, state, flag);
}

TString TGameWindowScript::GetAssemblyBaseName() {
  TMapNode* room = Room();
  return room != nullptr ? room->GetAssemblyBaseName() : TString("");
}

// Empty without a room or without an assembly base name; otherwise asks the window named by the
// base for its hint piece.
TString TGameWindowScript::GetAssemblyPieceName() {
  TMapNode* room = Room();
  if (room == nullptr || room->GetAssemblyBaseName().IsEmpty()) return TString("");
  return GetAssemblyHintPieceName(InWindow(room->GetAssemblyBaseName()));
}

void TGameWindowScript::AddCustomGetSound(const TString& name, const TString& sound) {
  SetCollectableSound(InWindow(name), sound);
}

void TGameWindowScript::SetDragableObjectVisible(const TString& name, bool visible) {
  TL50::SetDragableObjectVisible(InWindow(name), visible);
}

void TGameWindowScript::ResetDragableObjectPosition(const TString& name) {
  TL50::ResetDragableObjectPosition(InWindow(name));
}

void TGameWindowScript::SetDragableObjectPosition(const TString& name, int x, int y) {
  TL50::SetDragableObjectPosition(InWindow(name), x, y);
}

void TGameWindowScript::SetDrabableImageMouseRegister(const TString& name, int x, int y) {
  SetDragableGrabPoint(InWindow(name), x, y);
}

// First deactivates every child that is not a quill button, then reactivates every nav zone. Quill
// buttons keep whatever state they had, and nav zones end up active even if they were inactive
// before.
void TGameWindowScript::DisableAllObjects() {
  // Children may be switched while walking: the walk reads a copy.
  const std::vector<TWindow*> children = mWindow->GetChildren();
  for (TWindow* child : children) {
    if (WindowCast<TQuillButton>(child) == nullptr) child->SetActive(false);
  }
  for (TWindow* child : children) {
    if (WindowCast<TNavZone>(child) != nullptr) child->SetActive(true);
  }
}

void TGameWindowScript::PlayAnimPath(const TString& name) { TL50::PlayAnimPath(InWindow(name)); }
void TGameWindowScript::StopAnimPath(const TString& name) { TL50::StopAnimPath(InWindow(name)); }
void TGameWindowScript::PlayAnimPathFX(const TString& name) { TL50::PlayAnimPathFX(InWindow(name)); }
void TGameWindowScript::ShowAnimPath(const TString& name, bool show) { TL50::ShowAnimPath(InWindow(name), show); }
void TGameWindowScript::ShowAnimPathFX(const TString& name, bool show) { TL50::ShowAnimPathFX(InWindow(name), show); }
void TGameWindowScript::SetAnimPathRoot(const TString& name, int x, int y) { TL50::SetAnimPathRoot(InWindow(name), x, y); }
// GetAnimPathValue index 0 gives x, 1 gives y, 2 gives rotation.
int TGameWindowScript::GetAnimPathPosX(const TString& name) { return GetAnimPathValue(InWindow(name), 0); }
int TGameWindowScript::GetAnimPathPosY(const TString& name) { return GetAnimPathValue(InWindow(name), 1); }
int TGameWindowScript::GetAnimPathRotation(const TString& name) { return GetAnimPathValue(InWindow(name), 2); }
void TGameWindowScript::StartAnimation(const TString& name) { TL50::StartAnimation(InWindow(name)); }
void TGameWindowScript::StopAnimation(const TString& name) { TL50::StopAnimation(InWindow(name)); }

void TGameWindowScript::ShowStaticParticle(const TString& name, bool show) {
  if (TStaticParticle* particle = WindowCast<TStaticParticle>(InWindow(name))) particle->Show(show);
}

// Showing clears the stopped flag, starts the animation with kScalingButtonPeriodMs and makes the
// button visible; hiding stops it, detaches the animation and hides it. The stopped flag is always
// set before the animation calls.
void TGameWindowScript::ShowScalingButton(const TString& name, bool show) {
  TScalingButton* button = WindowCast<TScalingButton>(InWindow(name));
  if (button == nullptr) return;
  button->SetStopped(!show);
  if (show) {
    button->StartAnim(kScalingButtonPeriodMs, 1);
  } else {
    button->DetachAnim();
  }
  button->SetVisible(show);
}

void TGameWindowScript::SetQuillButtonEnabled(const TString& name, bool enabled) {
  if (TQuillButton* button = WindowCast<TQuillButton>(InWindow(name))) button->SetEnabled(enabled);
}

void TGameWindowScript::EnableWindow(const TString& name, bool active) {
  if (TWindow* window = InWindow(name)) window->SetActive(active);
}

// ---------------------------------------------------------------------------
// HUD and state.

void TGameWindowScript::EnableGameWindow(bool enabled) {
  // The window's mEnabled field and its active state are set together.
  mWindow->mEnabled = enabled;
  mWindow->SetActive(enabled);
}

// hud_disabled gets the opposite visibility of the inventory and pack. The progress value is
// written even when none of these windows exists.
void TGameWindowScript::ShowInventoryWindow(bool show) {
  if (TWindow* disabled = InWindow("hud_disabled")) disabled->SetVisible(!show);
  if (TWindow* inventory = InWindow("Inventory")) inventory->SetVisible(show);
  if (TWindow* pack = InWindow("hud_pack")) pack->SetVisible(show);
  SetProgressBool("inventory_visible", show);
}

void TGameWindowScript::ShowMapButton(bool show) {
  if (TWindow* button = InWindow("btn_map")) button->SetVisible(show);
  SetProgressBool("map_btn_visible", show);
}

void TGameWindowScript::EnableMapButton(bool enabled) {
  if (TQuillButton* button = WindowCast<TQuillButton>(InWindow("btn_map"))) button->SetEnabled(enabled);
  SetProgressBool("map_btn_enabled", enabled);
}

// The progress value is written first; the panel is found under the top modal, not under this
// window.
void TGameWindowScript::ShowAbilitiesPanel(bool show) {
  SetProgressBool("showAbilitiesPanel", show);
  if (TWindow* panel = OnScreen("abilitiesPanel")) panel->SetVisible(show);
}

// The first show flashes a hint circle at the button centre, e.g. left 100 and width 40 give x =
// 120. showedMetaBtnHint then stops it from repeating. showMetaButton is recorded even when the
// button is missing.
void TGameWindowScript::ShowMetaButton(bool show) {
  TWindow* button = InWindow("metamap_btn");
  if (button != nullptr) {
    button->SetVisible(show);
    if (show && !ProgressBool("showedMetaBtnHint")) {
      const TRect rect = button->GetRect();
      mWindow->ShowHintCircle(rect.left + button->GetWidth() / 2, rect.top + button->GetHeight() / 2,
                              "anim/mapflash/metamapflash.xml");
      SetProgressBool("showedMetaBtnHint", true);
    }
  }
  SetProgressBool("showMetaButton", show);
}

void TGameWindowScript::ShowMessageDialog(const TString& label) { mWindow->ShowMessageDialog(label); }

void TGameWindowScript::HideMessageDialog() { mWindow->HideMessageDialog(); }

// Stored only; OnMouseUp shows it on each missed click, and an empty label makes misses close the
// dialog instead.
void TGameWindowScript::SetGlobalMessage(const TString& label) { mWindow->mGlobalMessage = label; }

// Clears the window's hint circle and also the hint in ObjectList.
void TGameWindowScript::PurgeHintCircle() {
  mWindow->PurgeHintCircle();
  if (TWindow* list = InWindow("ObjectList")) PurgeObjectListHint(list);
}

// Stores the three durations and restarts the sequence with the clock at 0, even in the middle of
// an earlier fade.
void TGameWindowScript::FadeInNavArrows(int fadeIn, int hold, int fadeOut) {
  mWindow->mNavArrowFadeIn = fadeIn;
  mWindow->mNavArrowHold = hold;
  mWindow->mNavArrowFadeOut = fadeOut;
  mWindow->mNavArrowClock = 0;
  mWindow->mNavArrowsIn = true;
}

void TGameWindowScript::ShowTutorialDelayed(const TString& name, bool show, int delay) {
  if (TTutorialWindow* tutorial = WindowCast<TTutorialWindow>(InWindow(name))) tutorial->Show(show, delay);
}

void TGameWindowScript::PauseWindowAnimation(bool pause) { mWindow->PauseWindowAnimation(pause); }

TString TGameWindowScript::GetLastDroppedItemGlobal() { return mWindow->GetLastDroppedItem(); }

// ---------------------------------------------------------------------------
// Flow, sound and media.

void TGameWindowScript::NavigateToRoom(const TString& room, bool fast) { mWindow->NavigateToRoom(room, fast); }

// The hint is purged before the map-click script callback is raised.
void TGameWindowScript::OnMapClick() {
  PurgeHintCircle();
  mWindow->RaiseScriptCallback(mWindow->mOnMapClick.get());
}

// The room is stored under the progress key LastNonHogRoom.
void TGameWindowScript::SetLastMapLocation(const TString& room) { SetProgressStr("LastNonHogRoom", room); }

// The inventory buttons are re-enabled even when no item was held.
void TGameWindowScript::StopUsingInventoryItem() {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  if (inventory != nullptr && inventory->HasHeldItem()) inventory->ClearHeldItem();
  SetInventoryHudButtonsEnabled(OnScreen("Inventory"), true);
}

// The movie is loaded only if the loader was added as a child.
void TGameWindowScript::ShowCutscene(const TString& movie) {
  auto* loader = new TFlashLoader();
  if (mWindow->AddChild(loader, true)) loader->Load(movie);
}

// With no second argument, the name goes to the window host's plain PlaySound. Otherwise arguments
// 2 to 5 are volume, fade-in, fade-out and loops for the window's reusable sounds, e.g.
// PlaySound("a.ogg", 0.5, 500, 500, 0). Either way no values are returned to Lua.
int TGameWindowScript::PlaySound(lua_State* L) {
  const TString name = LuaArgStr(L, 1);
  if (lua_isnoneornil(L, 2)) {
    TWindowManager* manager = GetWindowManager();
    if (manager != nullptr && manager->GetHost() != nullptr) manager->GetHost()->PlaySound(name);
    return 0;
  }
  mWindow->PlaySound(name, LuaArgFloat(L, 2), LuaArgInt(L, 3), LuaArgInt(L, 4), LuaArgInt(L, 5));
  return 0;
}

// Only a sound window found by that name is played; any other window type is ignored.
void TGameWindowScript::PlayScriptSound(const TString& name) {
  if (TQuillSound* sound = WindowCast<TQuillSound>(InWindow(name))) sound->Play();
}

void TGameWindowScript::KillScriptSound(const TString& name) {
  if (TQuillSound* sound = WindowCast<TQuillSound>(InWindow(name))) sound->Stop();
}

}  // namespace TL50
