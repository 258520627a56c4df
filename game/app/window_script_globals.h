// The script globals that game windows bind to themselves: the one place
// that knows which window owns which global of the window script.
//
// A window binds its functions through Bind when it is made; a later Bind
// of the same name (a newer screen's) takes the name over. When a window is
// deleted its bindings stop reaching it: a script that still holds one of
// its functions (or calls the global before a newer screen took it) gets
// nothing back, and the call does nothing. The names bound with
// clearOnDestroy become nil when the window is deleted, but only those it
// still owns; names a newer window took over are never touched.
//
// One instance for the game, from its init callback to its shutdown
// callback; it hears of deleted windows from the window manager. Main
// thread only.
#pragma once

#include <cstring>
#include <map>
#include <memory>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/window/window_manager.h"

namespace TL50 {

class TWindow;

class TWindowScriptGlobals : public TWindowDeletionListener {
 public:
  static TWindowScriptGlobals* CreateInstance();
  static void DestroyInstance();
  // Null outside the span of the instance.
  static TWindowScriptGlobals* GetInstance();

  explicit TWindowScriptGlobals(TWindowManager* manager);
  ~TWindowScriptGlobals() override;
  TWindowScriptGlobals(const TWindowScriptGlobals&) = delete;
  TWindowScriptGlobals& operator=(const TWindowScriptGlobals&) = delete;

  // Makes the member of the window (or of an object that lives exactly as
  // long as it) the global name of the window script.
  template <class T, class M>
  void Bind(TWindow* window, const char* name, T* object, M member, bool clearOnDestroy = false) {
    BindAs(window, name, object, member, clearOnDestroy ? kClear : kKeep);
  }
  // The same; when the window is deleted while it owns the name, the
  // global's value from before (kept across windows that bind it this way
  // in turn) comes back.
  template <class T, class M>
  void BindRestoringPrevious(TWindow* window, const char* name, T* object, M member) {
    BindAs(window, name, object, member, kRestore);
  }

  // The window that owns the global; null when none does.
  TWindow* GetOwner(const TString& name) const;

  void OnWindowDeleted(TWindow* window) override;

 private:
  enum TOnDestroy { kKeep, kClear, kRestore };
  struct TOwner {
    TWindow* window;
    TOnDestroy onDestroy;
    int previous;  // registry reference of the value to restore, or LUA_NOREF
  };

  template <class T, class M>
  void BindAs(TWindow* window, const char* name, T* object, M member, TOnDestroy onDestroy) {
    lua_State* L = ScriptState();
    if (L == nullptr) return;
    const int previous = TakePrevious(L, name, onDestroy == kRestore);
    TScriptBinding* binding = NewScriptBinding(L, object, &LivenessOf(window));
    static_assert(sizeof(M) <= sizeof(binding->function), "member pointer too large");
    std::memcpy(binding->function, &member, sizeof(M));
    lua_pushcclosure(L, &ScriptThunk<T, M>, 1);
    lua_setglobal(L, name);
    mOwners[TString(name)] = TOwner{window, onDestroy, previous};
  }
  // The value to restore for a new owner of the name: the one the current
  // owner keeps, else (with keep) the global's value now; LUA_NOREF without
  // keep, releasing what the current owner kept.
  int TakePrevious(lua_State* L, const char* name, bool keep);

  lua_State* ScriptState() const;
  const TScriptLiveness& LivenessOf(TWindow* window);

  TWindowManager* mManager;
  std::map<TString, TOwner> mOwners;
  std::map<TWindow*, std::unique_ptr<TScriptLiveness>> mLiveness;
};

}  // namespace TL50
