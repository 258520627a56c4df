// The game singleton behind the script functions "GetStringFromTable"
// (label) → the string table's text of the label, and "SetTextField" (text,
// window name): the text window of that name below the top modal window
// gets the text as its label; nothing happens for any other window or none.
// Calls after the singleton is gone do nothing.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"

namespace TL50 {

class TStringTableAccess : public TGameSingleton<TStringTableAccess> {
 public:
  // Registers the two script functions in the window script.
  TStringTableAccess();
  ~TStringTableAccess();
  TStringTableAccess(const TStringTableAccess&) = delete;
  TStringTableAccess& operator=(const TStringTableAccess&) = delete;

  TString GetStringFromTable(TString label);
  void SetTextField(TString text, TString windowName);

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  TScriptLiveness mLiveness;
};

}  // namespace TL50
