/*
 * A text field built on TTextEdit that clears a placeholder label at the first click or edit,
 * plays a typing sound for each accepted insertion, and shows or hides named windows depending on
 * whether the label will be empty. Init reads the style keys before handing the style to
 * TTextEdit::Init. AllowEdit is the hook every edit passes through; it drives PlayTypingSound and
 * UpdateEnableList. UpdateEnableList finds the listed windows by name inside the modal parent.
 */
#include "game/windows/custom_text_edit.h"

#include <memory>

#include "core/script/lua_wrappers.h"
#include "core/sound/sound.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"

namespace TL50 {

TCustomTextEdit::TCustomTextEdit() {
  const char* const sounds[] = {kTypingSound, nullptr};
  mSounds.AddAssetList(sounds);
}

TWindow* TCustomTextEdit::Create() { return new TCustomTextEdit(); }

const void* TCustomTextEdit::GetClassId() { return reinterpret_cast<const void*>(&TCustomTextEdit::Create); }

TCustomTextEdit::~TCustomTextEdit() = default;

void TCustomTextEdit::Init(TWindowStyle& style) {
  // The flag starts false only when "clearinitial" is true, so only then is the style's label
  // treated as placeholder text.
  mInitialTextGone = !style.GetBool("clearinitial", false);
  const TString one = style.GetString("enablewindow", "");
  if (one.IsNotEmpty()) mEnableList.push_back(one);
  std::unique_ptr<TLuaTable> list(style.GetTable("enablewindows"));
  if (list) {
    lua_State* L = list->GetState();
    list->Push();
    const bool isTable = lua_istable(L, -1);
    lua_pop(L, 1);
    if (isTable) {
      // A table replaces the single "enablewindow" entry. Reading stops at the first empty or
      // missing string, so {"a", "", "b"} keeps only "a".
      mEnableList.clear();
      for (int32_t i = 1;; ++i) {
        const TString name = list->GetStringAt(i, "");
        if (name.IsEmpty()) break;
        mEnableList.push_back(name);
      }
    }
  }
  TTextEdit::Init(style);
}

void TCustomTextEdit::ClearInitialText() {
  mInitialTextGone = true;
  SetLabel("");
}

bool TCustomTextEdit::OnMouseUp(const TPoint& point) {
  if (!mInitialTextGone) {
    ClearInitialText();
    return true;
  }
  return TText::OnMouseUp(point);
}

bool TCustomTextEdit::AllowEdit(int32_t action, uint32_t character) {
  if (!mInitialTextGone) ClearInitialText();
  if (action == kEditInsert) {
    // The base decides first, so a refused insertion plays no sound and leaves the windows as they
    // were.
    if (!TTextEdit::AllowEdit(action, character)) return false;
    PlayTypingSound();
    // The label still holds the text from before the insert, so +1 predicts the length after it:
    // an empty label gives 0 + 1 > 0 and turns the windows on.
    UpdateEnableList(+1);
    return true;
  }
  if (!TTextEdit::AllowEdit(action, character)) return false;
  // Only a move action carrying Backspace counts as a deletion here; on a one-character label 1 +
  // (-1) = 0 turns the windows off.
  if (action == kEditMove && character == uint32_t(kKeyBackspace)) UpdateEnableList(-1);
  return true;
}

void TCustomTextEdit::PlayTypingSound() {
  if (mTypingSoundMissing) return;
  std::shared_ptr<TSound> sound = mSounds.GetSound(kTypingSound);
  if (sound) {
    sound->Play();
  } else {
    mTypingSoundMissing = true;  // logged once by the lookup; quiet from now on
  }
}

void TCustomTextEdit::UpdateEnableList(int32_t change) {
  TModalWindow* modal = GetModalParent();
  if (modal == nullptr) return;
  const bool on = GetLabel().Length() + change > 0;
  for (const TString& name : mEnableList) {
    TWindow* window = modal->FindWindow(name, -1);
    if (window == nullptr) continue;
    // Enabled and visible are always switched together to the same value.
    window->ChangeFlags(kWindowEnabled | kWindowVisible, on);
    if (TWindowManager* manager = GetWindowManager()) manager->Invalidate();
  }
}

}  // namespace TL50
