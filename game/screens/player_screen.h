// The new-player form (window type "PlayerScreen"): an image window with a
// name field "nameedit" (a text edit), a start window "startgame" shown only
// while the name is usable, and a note "playernote" drawn slightly turned;
// all are found at any depth, and missing ones are skipped.
//
// The field opens with the string table's "enternameprompt"; on every
// message the screen hears, leading white space leaves the field. A name
// is usable when, without its trailing white space, it is neither empty
// nor the prompt.
//
// Script functions: "SavePlayerSettings" (does nothing once the screen is
// gone) makes the player from the field and closes the dialog, with the screen's
// name as its result; "IsNameInUse" () answers whether a player has the
// field's name (the application's own "IsNameInUse" (name) comes back when
// the screen is gone).
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "core/window/image.h"

namespace TL50 {

class TTextEdit;

class TPlayerScreen : public TImage {
 public:
  TPlayerScreen();

  // The creator of the "PlayerScreen" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TPlayerScreen"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TPlayerScreen() override;

  // Turns the note and puts the prompt in the name field.
  void PostChildrenInit(TWindowStyle& style) override;
  // Cleans the name field and shows or hides "startgame"; the message goes
  // on to the script.
  bool OnMessage(TMessage* message) override;

  // Refuses (with a log line; the dialog stays open) a name that is empty
  // or the prompt.
  void SavePlayerSettings();
  bool IsNameInUse();

  // The text with its leading / trailing white space removed.
  static TString TrimLeadingSpace(const TString& text);
  static TString TrimTrailingSpace(const TString& text);

 private:
  TTextEdit* FindNameEdit();
  TString GetPrompt() const;
  bool IsUsableName(const TString& name) const;
};

}  // namespace TL50
