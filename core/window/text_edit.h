// The text edit (window type "TextEdit"): a one-line text entry on the text
// window. It keeps the edited text apart from the shown one: the shown text
// masks a password with "*", escapes the markup characters "<" and "\" so
// that what was typed shows as typed, and carries the "<cursor>" tag at the
// cursor while the blink shows it (only in the focus window). The blink
// runs on the edit's own clock, through its animation task every 200 ms.
//
// Typing inserts at the cursor up to the maximum length; characters of the
// ignore text and control characters are dropped; characters above 127
// need "utf8" (or a password). Left, Right, Backspace and Delete edit; Tab
// moves the focus to the next visible edit of the dialog (the edits of one
// modal window share a list, in the order they joined it); Ctrl+V or the
// Paste key replaces the text with the clipboard's, cleaned the same way.
// Every edit decision passes through AllowEdit, which subclasses override
// to filter input. Typing posts kTextEditChanged messages named after the
// edit.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/task/clock.h"
#include "core/window/text.h"

namespace TL50 {

class TTextEdit;

// The edits of one modal window, shared by all of them.
using TTextEditList = std::vector<TTextEdit*>;

class TTextEdit : public TText {
 public:
  // What AllowEdit is asked about.
  enum TEditAction : int32_t {
    kEditInsert = 0,     // a character is about to be inserted
    kEditMove = 1,       // Backspace deletes, Left or Right moves the cursor
    kEditEnter = 2,      // Enter
    kEditTab = 3,        // Tab
    kEditPaste = 4,      // a paste is about to happen
    kEditRefused = 5,    // notice: a refusal, or an end reached
  };

  // Takes the focus when pressed; its clock starts now.
  TTextEdit();

  static TWindow* Create();
  static const void* GetClassId();

  const char* GetClassName() const override { return "TTextEdit"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TText::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Leaves the shared list and parts from the animation task.
  ~TTextEdit() override;
  bool OnOpen() override;
  // Reads "password", "length", "ignore" and "utf8"; the label is used as
  // written (translation is off around the text's own Init).
  void Init(TWindowStyle& style) override;
  void Draw() override;
  // The blink; keeps running.
  bool OnAnimate() override;
  bool OnChar(const TString& text) override;
  bool OnKeyDown(int32_t key, int32_t modifiers) override;
  // The edited text (the maximum length is not applied); the cursor goes to
  // its end.
  void SetLabel(const TString& text) override;
  // The edited text, never the masked one.
  TString GetLabel() const override;

  // The base answers: inserts while there is room and the font has the
  // character; Backspace, Left, Right and pastes are allowed; Enter, Tab
  // and notices are not.
  virtual bool AllowEdit(int32_t action, uint32_t character);

  void SetPassword(bool on);
  void SetUtf8(bool on) { mUtf8 = on; }
  void SetIgnore(const TString& characters) { mIgnore = characters; }
  void SetMaxLength(int32_t length) { mMaxLength = length; }
  // Rebuilds the shown text from the edited one and the blink.
  void RefreshText();
  // Joins the modal window's list of edits (once; not without a modal
  // window) and starts the blink.
  void LinkTextEdits();

  int32_t GetCursor() const { return mCursor; }
  int32_t GetMaxLength() const { return mMaxLength; }
  const std::shared_ptr<TTextEditList>& GetLinkedEdits() const { return mLinked; }
  const TClockHandle& GetClock() const { return mClock; }
  // The text as the graphic shows it.
  TString GetShownText() const { return TText::GetLabel(); }

 private:
  void PostChange();
  // Takes the clipboard's text, cleaned, in place of the text; false when
  // it left the edit empty or did nothing.
  bool Paste();
  // Removes every ignored character, and every character below 32 or that
  // is no valid character.
  TString CleanText(const TString& text) const;

  int32_t mMaxLength = 10;
  std::shared_ptr<TTextEditList> mLinked;
  TString mText;
  int32_t mCursor = 0;
  bool mUtf8 = false;
  bool mPassword = false;
  bool mCursorShown = false;
  TString mIgnore;
  TClockHandle mClock;
};

// The text with "<" and "\" escaped by a backslash, so that markup shows it
// as it stands.
TString EscapeMarkup(const TString& text);

}  // namespace TL50
