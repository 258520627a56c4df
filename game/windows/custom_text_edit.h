// The game's text-entry field (window type "TextEdit", in place of the
// engine's): the engine's text edit with a typing sound for every accepted
// character, an initial text that goes at the first click or keystroke
// ("clearinitial"), and windows ("enablewindow", or the list
// "enablewindows") that are shown and made active only while the field is
// not empty, from the first edit on.
//
// Main thread only.
#pragma once

#include <vector>

#include "core/asset/asset_set.h"
#include "core/base/tstring.h"
#include "core/window/text_edit.h"

namespace TL50 {

class TCustomTextEdit : public TTextEdit {
 public:
  // The typing sound's name (effects group).
  static constexpr const char* kTypingSound = "audio/sfx/sfx_typing_01.ogg?group=0";

  TCustomTextEdit();

  // The creator of the game's "TextEdit" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCustomTextEdit"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTextEdit::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TCustomTextEdit() override;

  // Reads "clearinitial", "enablewindow" and "enablewindows", then the
  // text edit's own keys.
  void Init(TWindowStyle& style) override;
  // The first click clears the initial text (and is consumed).
  bool OnMouseUp(const TPoint& point) override;
  // Clears the initial text at the first edit; an accepted character plays
  // the typing sound; insertions and Backspace switch the enable list.
  bool AllowEdit(int32_t action, uint32_t character) override;

  bool IsInitialTextGone() const { return mInitialTextGone; }
  const std::vector<TString>& GetEnableList() const { return mEnableList; }

 private:
  void ClearInitialText();
  void PlayTypingSound();
  // Shows and activates the listed windows when the label's length plus
  // the change is above 0, else hides and deactivates them.
  void UpdateEnableList(int32_t change);

  TAssetMap mSounds;
  bool mInitialTextGone = true;
  bool mTypingSoundMissing = false;
  std::vector<TString> mEnableList;
};

}  // namespace TL50
