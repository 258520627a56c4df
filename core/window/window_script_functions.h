// The engine functions of the window script: the script names scripts call
// (besides the screen library's), each bound to a member of this object,
// which the window script owns.
//
// Most act on the top modal window of the window manager or on the window
// script's current window; a window "found below" another is the result of
// its FindWindow (name, any depth). Functions that name a window that does
// not exist do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"

namespace TL50 {

class TMessage;
class TModalWindow;
class TWindow;
class TWindowManager;
class TWindowScript;

class TWindowScriptFunctions {
 public:
  explicit TWindowScriptFunctions(TWindowScript& script) : mScript(script) {}
  TWindowScriptFunctions(const TWindowScriptFunctions&) = delete;
  TWindowScriptFunctions& operator=(const TWindowScriptFunctions&) = delete;

  // Registers every function as a global of L.
  void Register(lua_State* L);
  // Calls through bindings that outlive this object do nothing.
  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

  // "StripKeyFromLabel" and "TagHotKey" as plain operations: the label
  // without its first "&" and the key ("@" and the character after the "&"
  // when that is ASCII, "" otherwise); the label with the key's character
  // underlined.
  static void StripKeyFromLabel(const TString& label, TString* stripped, TString* key);
  static TString TagHotKey(const TString& key, const TString& label);

 private:
  TWindowManager* Manager() const;
  TModalWindow* TopModal() const;
  // The window of that name at any depth below the top modal window.
  TWindow* FindBelowTop(const TString& name) const;
  TWindow* FindBelowCurrent(const TString& name) const;
  // Calls visit (TWindow*) on each modal window from the top one down the
  // stack until it answers false.
  template <class F>
  void ForEachModalLevel(F visit) const;
  // The first window of that name below a modal window, from the top one
  // down the stack.
  TWindow* FindDownModalStack(const TString& name) const;

  // ---- Bound functions ----
  void UpdateWindow();
  TString PushModal(TString name);
  void ClearModalChildren();
  int GetWindowDepth();
  void PopWindow();
  int HandleGetMessage(lua_State* L);
  int GenericCreate(lua_State* L);
  int PostCreate(lua_State* L);
  void SetWindowName(TString name);
  void DoFitToChildren();
  void DoSelectLayer(int layer);
  void RealSetFocus(TString name);
  void DestroyWindow(TString name);
  TString GetLabel(TString name);
  void SetLabel(TString name, TString label);
  void SetPosition(TString name, int x, int y);
  int SetCommand(lua_State* L);
  bool SetWindowVisible(TString name, bool visible);
  bool GetButtonToggleState(TString name);
  void SetButtonToggleState(TString name, bool on);
  void SetBitmap(TString name, TString image, float scale);
  bool ImageLoaded(TString name);
  int FillRect(lua_State* L);
  void PlaySound(TString name);
  void RegisterHotkey(TString key, TString button);
  int StripKeyFromLabelScript(lua_State* L);
  TString TagHotKeyScript(TString key, TString label);
  int GetString(lua_State* L);
  TMessage* CreateCloseMessage();
  int PostMessage(lua_State* L);
  int PostMessageToParent(lua_State* L);
  void Load(TString list, TString options);
  void Unload(TString list, TString options);
  void LoaderReset();
  bool StartMovie(TString movie, bool translate, bool allowInput);
  bool IsMoviePlaying();
  bool IsMovieReady();
  bool SetMovieVariable(TString name, TString value);
  TString GetMovieVariable(TString name, TString defaultValue);
  void StopMovie();

  // Posts the message userdata of argument 1 with the target.
  int Post(lua_State* L, TWindow* target, bool toParent);

  TWindowScript& mScript;
  TScriptLiveness mLiveness;
};

}  // namespace TL50
