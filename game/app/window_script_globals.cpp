/*
 * Keeps one record of which window owns which window-script global. Bind writes a closure into the
 * global and records its owner in mOwners, tied to the window's entry in mLiveness. The manager's
 * deletion callback drops that entry and then clears, restores or leaves each global the window
 * still owns. A name rebound by another window gets a new owner entry, so the earlier window's
 * deletion no longer touches it.
 */
#include "game/app/window_script_globals.h"

#include "core/window/window_script.h"

namespace TL50 {

namespace {

TWindowScriptGlobals* gScriptGlobals = nullptr;

}  // namespace

TWindowScriptGlobals* TWindowScriptGlobals::CreateInstance() {
  // Destroying any earlier instance first keeps a single listener registered with the manager.
  DestroyInstance();
  gScriptGlobals = new TWindowScriptGlobals(GetWindowManager());
  return gScriptGlobals;
}

void TWindowScriptGlobals::DestroyInstance() {
  delete gScriptGlobals;
  gScriptGlobals = nullptr;
}

TWindowScriptGlobals* TWindowScriptGlobals::GetInstance() { return gScriptGlobals; }

TWindowScriptGlobals::TWindowScriptGlobals(TWindowManager* manager) : mManager(manager) {
  if (mManager != nullptr) mManager->AddDeletionListener(this);
}

// The tokens go with their liveness objects: every binding left stops
// reaching its window.
TWindowScriptGlobals::~TWindowScriptGlobals() {
  // Only unregisters from the manager that is still current; one that has since been replaced is
  // left alone.
  if (mManager != nullptr && GetWindowManager() == mManager) mManager->RemoveDeletionListener(this);
}

lua_State* TWindowScriptGlobals::ScriptState() const {
  if (mManager == nullptr || mManager->GetScript() == nullptr) return nullptr;
  return mManager->GetScript()->GetOwnState();
}

const TScriptLiveness& TWindowScriptGlobals::LivenessOf(TWindow* window) {
  std::unique_ptr<TScriptLiveness>& liveness = mLiveness[window];
  if (!liveness) liveness = std::make_unique<TScriptLiveness>();
  return *liveness;
}

TWindow* TWindowScriptGlobals::GetOwner(const TString& name) const {
  const auto owner = mOwners.find(name);
  return owner != mOwners.end() ? owner->second.window : nullptr;
}

int TWindowScriptGlobals::TakePrevious(lua_State* L, const char* name, bool keep) {
  int previous = LUA_NOREF;
  const auto owner = mOwners.find(TString(name));
  if (owner != mOwners.end()) {
    previous = owner->second.previous;
    owner->second.previous = LUA_NOREF;
  }
  if (!keep) {
    luaL_unref(L, LUA_REGISTRYINDEX, previous);
    return LUA_NOREF;
  }
  // A chain of restoring binds passes the first value along: if A kept V, then B taking the name
  // receives V's reference rather than A's function.
  if (previous != LUA_NOREF) return previous;
  lua_getglobal(L, name);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

void TWindowScriptGlobals::OnWindowDeleted(TWindow* window) {
  const auto liveness = mLiveness.find(window);
  // A window with no liveness entry never bound a name, so it owns nothing here.
  if (liveness == mLiveness.end()) return;
  mLiveness.erase(liveness);
  lua_State* L = ScriptState();
  for (auto owner = mOwners.begin(); owner != mOwners.end();) {
    if (owner->second.window != window) {
      ++owner;
      continue;
    }
    if (L != nullptr && owner->second.onDestroy == kClear) {
      lua_pushnil(L);
      lua_setglobal(L, owner->first.CStr());
    } else if (L != nullptr && owner->second.onDestroy == kRestore) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, owner->second.previous);
      lua_setglobal(L, owner->first.CStr());
      luaL_unref(L, LUA_REGISTRYINDEX, owner->second.previous);
    }
    owner = mOwners.erase(owner);
  }
}

}  // namespace TL50
