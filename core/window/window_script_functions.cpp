/*
 * Implements the engine functions that the window script's Lua state calls, and binds them as
 * globals along with a few free platform functions and the engine's window types. Most bound
 * members first locate a window by name: below the top modal window, below the window script's
 * current window, or down the chain of modal windows. They then act on it and return a neutral
 * value when nothing matches. As a friend, the object works directly on the window script's loader
 * map, its in-progress loader list and its movie host, so those three stay consistent only through
 * the functions here and the script's own teardown.
 */
#include "core/window/window_script_functions.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/task/task.h"
#include "core/texture/surface_texture.h"
#include "core/window/button.h"
#include "core/window/button_link.h"
#include "core/window/image.h"
#include "core/window/layered_window.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/slider.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "core/window/window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TL50 {

namespace {

uint32_t ScriptGetTimer() { return GetTaskPlatformTime(); }

TMessage* CreateNamedMessage(int kind, TString name) { return new TMessage(kind, name, nullptr); }

// Does nothing when no window manager exists yet.
void DoPopModal(TString target) {
  if (TWindowManager* manager = GetWindowManager()) manager->DoPopModal(target);
}

// Element i of a Lua table as an int (truncated toward zero), 0 when absent.
int32_t IntAt(lua_State* L, int table, int i) {
  // A non-table argument gives 0 for every element, so FillRect with a missing rectangle builds a
  // rect of four zeros.
  if (!lua_istable(L, table)) return 0;
  // rawgeti skips metatables, so an element served only by __index reads as absent.
  lua_rawgeti(L, table, i);
  const int32_t value = LuaArgInt(L, -1);
  lua_pop(L, 1);
  return value;
}

// Like IntAt but keeps the fraction: lua_tonumber yields 0 for absent or non-numeric elements, and
// the double is narrowed to float.
float FloatAt(lua_State* L, int table, int i) {
  if (!lua_istable(L, table)) return 0.0f;
  lua_rawgeti(L, table, i);
  const float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

}  // namespace

// Forwards to RegisterScriptFunction with this object as the receiver; templating on M passes each
// member's own signature to the binding unchanged.
template <class M>
static void Bind(lua_State* L, const char* name, TWindowScriptFunctions* object, M member) {
  RegisterScriptFunction(L, name, object, member);
}

void TWindowScriptFunctions::Register(lua_State* L) {
  // The platform's functions; the host's versions replace the first three.
  RegisterScriptFunction(L, "GetTimer", &ScriptGetTimer);
  // These defaults are registered before the host's functions so that the host's globals of the
  // same name overwrite them.
  RegisterScriptFunction(L, "GetConfig", &GetConfig);
  RegisterScriptFunction(L, "IsEnabled", &IsEnabled);
  TWindowManager* manager = Manager();
  // The host hook only runs when a manager with a host exists at registration time; otherwise the
  // defaults above stay in place.
  if (manager != nullptr && manager->GetHost() != nullptr) manager->GetHost()->RegisterPlatformFunctions(L);
  RegisterScriptFunction(L, "CreateNamedMessage", &CreateNamedMessage);
  RegisterScriptFunction(L, "DoPopModal", &DoPopModal);

  Bind(L, "UpdateWindow", this, &TWindowScriptFunctions::UpdateWindow);
  Bind(L, "PushModal", this, &TWindowScriptFunctions::PushModal);
  Bind(L, "ClearModalChildren", this, &TWindowScriptFunctions::ClearModalChildren);
  Bind(L, "GetWindowDepth", this, &TWindowScriptFunctions::GetWindowDepth);
  Bind(L, "PopWindow", this, &TWindowScriptFunctions::PopWindow);
  Bind(L, "HandleGetMessage", this, &TWindowScriptFunctions::HandleGetMessage);
  Bind(L, "GenericCreate", this, &TWindowScriptFunctions::GenericCreate);
  Bind(L, "PostCreate", this, &TWindowScriptFunctions::PostCreate);
  Bind(L, "SetWindowName", this, &TWindowScriptFunctions::SetWindowName);
  Bind(L, "DoFitToChildren", this, &TWindowScriptFunctions::DoFitToChildren);
  Bind(L, "DoSelectLayer", this, &TWindowScriptFunctions::DoSelectLayer);
  Bind(L, "RealSetFocus", this, &TWindowScriptFunctions::RealSetFocus);
  Bind(L, "DestroyWindow", this, &TWindowScriptFunctions::DestroyWindow);
  Bind(L, "GetLabel", this, &TWindowScriptFunctions::GetLabel);
  Bind(L, "SetLabel", this, &TWindowScriptFunctions::SetLabel);
  Bind(L, "SetPosition", this, &TWindowScriptFunctions::SetPosition);
  Bind(L, "SetCommand", this, &TWindowScriptFunctions::SetCommand);
  Bind(L, "SetWindowVisible", this, &TWindowScriptFunctions::SetWindowVisible);
  Bind(L, "GetButtonToggleState", this, &TWindowScriptFunctions::GetButtonToggleState);
  Bind(L, "SetButtonToggleState", this, &TWindowScriptFunctions::SetButtonToggleState);
  Bind(L, "_SetBitmap", this, &TWindowScriptFunctions::SetBitmap);
  Bind(L, "ImageLoaded", this, &TWindowScriptFunctions::ImageLoaded);
  Bind(L, "FillRect", this, &TWindowScriptFunctions::FillRect);
  Bind(L, "PlaySound", this, &TWindowScriptFunctions::PlaySound);
  Bind(L, "_RegisterHotkey", this, &TWindowScriptFunctions::RegisterHotkey);
  Bind(L, "StripKeyFromLabel", this, &TWindowScriptFunctions::StripKeyFromLabelScript);
  Bind(L, "TagHotKey", this, &TWindowScriptFunctions::TagHotKeyScript);
  Bind(L, "_GetString", this, &TWindowScriptFunctions::GetString);
  Bind(L, "CreateCloseMessage", this, &TWindowScriptFunctions::CreateCloseMessage);
  Bind(L, "PostMessage", this, &TWindowScriptFunctions::PostMessage);
  Bind(L, "PostMessageToParent", this, &TWindowScriptFunctions::PostMessageToParent);
  Bind(L, "_Load", this, &TWindowScriptFunctions::Load);
  Bind(L, "_Unload", this, &TWindowScriptFunctions::Unload);
  Bind(L, "LoaderReset", this, &TWindowScriptFunctions::LoaderReset);
  Bind(L, "_StartMovie", this, &TWindowScriptFunctions::StartMovie);
  Bind(L, "_IsMoviePlaying", this, &TWindowScriptFunctions::IsMoviePlaying);
  Bind(L, "IsMovieReady", this, &TWindowScriptFunctions::IsMovieReady);
  Bind(L, "_SetMovieVariable", this, &TWindowScriptFunctions::SetMovieVariable);
  Bind(L, "_GetMovieVariable", this, &TWindowScriptFunctions::GetMovieVariable);
  Bind(L, "StopMovie", this, &TWindowScriptFunctions::StopMovie);

  // The engine's window types, in their order.
  mScript.RegisterWindowType("Slider", &TSlider::Create);
  mScript.RegisterWindowType("Bitmap", &TImage::Create);
  mScript.RegisterWindowType("Button", &TButton::Create);
  mScript.RegisterWindowType("Text", &TText::Create);
  mScript.RegisterWindowType("TextEdit", &TTextEdit::Create);
  mScript.RegisterWindowType("Window", &TWindow::Create);
}

// ---- Helpers --------------------------------------------------------------------------

TWindowManager* TWindowScriptFunctions::Manager() const { return GetWindowManager(); }

// Null with no manager or no modal window; most functions below treat that as "nothing to do".
TModalWindow* TWindowScriptFunctions::TopModal() const {
  TWindowManager* manager = Manager();
  return manager != nullptr ? manager->GetTopModal() : nullptr;
}

TWindow* TWindowScriptFunctions::FindBelowTop(const TString& name) const {
  TModalWindow* top = TopModal();
  return top != nullptr ? top->FindWindow(name, -1) : nullptr;
}

TWindow* TWindowScriptFunctions::FindBelowCurrent(const TString& name) const {
  TWindow* current = mScript.GetCurrentWindow();
  return current != nullptr ? current->FindWindow(name, -1) : nullptr;
}

template <class F>
void TWindowScriptFunctions::ForEachModalLevel(F visit) const {
  TWindowManager* manager = Manager();
  if (manager == nullptr) return;
  // Walks parents from the top modal window to the root, visiting only modal roots; other
  // ancestors are skipped without ending the walk.
  for (TWindow* level = manager->GetTopModal(); level != nullptr; level = level->GetParent()) {
    if (level->IsModalRoot() && !visit(level)) return;
  }
}

TWindow* TWindowScriptFunctions::FindDownModalStack(const TString& name) const {
  TWindow* found = nullptr;
  // Returning true while nothing is found keeps the walk going, so the result is the match on the
  // level nearest the top.
  ForEachModalLevel([&](TWindow* level) {
    found = level->FindWindow(name, -1);
    return found == nullptr;
  });
  return found;
}

// ---- Windows and the modal stack -----------------------------------------------------------

void TWindowScriptFunctions::UpdateWindow() {
  if (TWindowManager* manager = Manager()) manager->Invalidate();
}

// Returns the new modal window's serial string, or "" when there is no manager; the name is not
// checked against existing modals.
TString TWindowScriptFunctions::PushModal(TString name) {
  TWindowManager* manager = Manager();
  if (manager == nullptr) return TString("");
  TModalWindow* modal = new TModalWindow();
  modal->SetName(name);
  manager->PushModal(modal);
  return modal->GetSerialString();
}

// Leaves the top modal as an empty, zero-size window at the origin, so a script can rebuild its
// contents in place.
void TWindowScriptFunctions::ClearModalChildren() {
  TModalWindow* top = TopModal();
  if (top == nullptr) return;
  top->ClearTasks();
  top->DeleteChildren();
  top->SetPosition(0, 0);
  top->SetSize(0, 0);
}

// Counts every ancestor of the top modal window, modal root or not, unlike ForEachModalLevel; a
// top modal whose only ancestor is the screen gives 2, and no modal gives 0.
int TWindowScriptFunctions::GetWindowDepth() {
  int depth = 0;
  for (TWindow* window = TopModal(); window != nullptr; window = window->GetParent()) ++depth;
  return depth;
}

void TWindowScriptFunctions::PopWindow() { mScript.PopWindow(); }

int TWindowScriptFunctions::HandleGetMessage(lua_State* L) { return mScript.HandleGetMessage(L); }

int TWindowScriptFunctions::GenericCreate(lua_State* L) { return mScript.GenericCreate(L); }

int TWindowScriptFunctions::PostCreate(lua_State* L) { return mScript.PostCreate(L); }

void TWindowScriptFunctions::SetWindowName(TString name) {
  if (TWindow* window = mScript.GetCurrentWindow()) window->SetName(name);
}

void TWindowScriptFunctions::DoFitToChildren() {
  if (TWindow* window = mScript.GetCurrentWindow()) window->FitToChildren();
}

void TWindowScriptFunctions::DoSelectLayer(int layer) {
  TWindow* current = mScript.GetCurrentWindow();
  if (current == nullptr) return;
  if (TLayeredWindow* layered = WindowCast<TLayeredWindow>(current)) {
    layered->SetLayer(layer);
    return;
  }
  // A window without layers is left unchanged; the call is only logged.
  WriteLogLine(TString::Format("DoSelectLayer(%d): the window \"%s\" (%s) has no layers", layer,
                               current->GetName().CStr(), current->GetClassName()));
}

void TWindowScriptFunctions::RealSetFocus(TString name) {
  // An unknown name still reaches SetFocus, with null.
  if (TWindowManager* manager = Manager()) manager->SetFocus(FindBelowCurrent(name));
}

void TWindowScriptFunctions::DestroyWindow(TString name) {
  TWindow* window = FindBelowCurrent(name);
  TWindowManager* manager = Manager();
  // A window without a parent is never destroyed here; the window is detached from its parent
  // before SafeDestroyWindow gets it.
  if (window == nullptr || window->GetParent() == nullptr || manager == nullptr) return;
  window->GetParent()->RemoveChild(window);
  manager->SafeDestroyWindow(window);
}

// Returns readable markers instead of failing: with no modal "", a missing "ok" gives
// "ok_is_not_found", and any type other than text or button gets the second suffix.
TString TWindowScriptFunctions::GetLabel(TString name) {
  if (TopModal() == nullptr) return TString("");
  TWindow* window = FindBelowTop(name);
  if (window == nullptr) return name.Concat("_is_not_found");
  if (TText* text = WindowCast<TText>(window)) return text->GetLabel();
  if (WindowCast<TButton>(window) != nullptr) return window->GetChildLabel();
  return name.Concat("_is_not_a_TText_window_or_TButton");
}

// Windows of other types, and names that match nothing, are ignored without a log.
void TWindowScriptFunctions::SetLabel(TString name, TString label) {
  TWindow* window = FindBelowTop(name);
  if (TText* text = WindowCast<TText>(window)) {
    text->SetLabel(label);
  } else if (WindowCast<TButton>(window) != nullptr) {
    window->SetChildLabel(label);
  }
}

void TWindowScriptFunctions::SetPosition(TString name, int x, int y) {
  TWindow* window = FindBelowTop(name);
  if (window == nullptr) return;
  TWindow* parent = window->GetParent();
  int32_t width = window->GetWidth();
  int32_t height = window->GetHeight();
  // Each axis is resolved on its own against the parent's size (0 when there is no parent); x and
  // y are read back afterwards as the resolved values.
  const bool resolvedX =
      TWindow::ResolvePosition(x, width, parent != nullptr, parent ? parent->GetWidth() : 0, false, false);
  const bool resolvedY =
      TWindow::ResolvePosition(y, height, parent != nullptr, parent ? parent->GetHeight() : 0, false, false);
  const TRect rect = window->GetRectRef();
  // An axis that fails to resolve keeps the window's current coordinate, so a call where only y
  // resolves moves the window only vertically.
  window->SetPosition(resolvedX ? x : rect.left, resolvedY ? y : rect.top);
}

int TWindowScriptFunctions::SetCommand(lua_State* L) {
  const TString name = LuaArgStr(L, 1);
  // Returns silently for a missing or non-button window; only a non-function command is logged.
  TButton* button = WindowCast<TButton>(FindBelowTop(name));
  if (button == nullptr) return 0;
  if (!lua_isfunction(L, 2)) {
    WriteLogLine(TString::Format("SetCommand(\"%s\"): the command is a %s, not a function; the button keeps "
                                 "its action",
                                 name.CStr(), luaL_typename(L, 2)));
    return 0;
  }
  // TLuaFunction is built from the stack top, hence the copy of argument 2 there; the new action
  // replaces the button's previous one.
  lua_pushvalue(L, 2);
  button->SetAction(new TButton::LuaAction(new TLuaFunction(L)));
  return 0;
}

bool TWindowScriptFunctions::SetWindowVisible(TString name, bool visible) {
  // Searches the whole modal stack, not only the top modal window, and takes the first match from
  // the top.
  TWindow* found = FindDownModalStack(name);
  if (found == nullptr) return false;
  found->SetVisible(visible);
  // Hiding a button sends it a mouse-leave so that its hover state does not survive while it is
  // invisible.
  if (!visible && GetButtonLink().IsButton(found)) found->OnMouseLeave();
  // A non-null result implies Manager() returned a manager during the search, so Invalidate is
  // only reached with one.
  Manager()->Invalidate();
  return true;
}

bool TWindowScriptFunctions::GetButtonToggleState(TString name) {
  TButton* button = WindowCast<TButton>(FindDownModalStack(name));
  // Both a missing window and a non-button window read as off.
  return button != nullptr && button->IsOn();
}

void TWindowScriptFunctions::SetButtonToggleState(TString name, bool on) {
  // Unlike the getter, this sets the first matching button on every modal level, because the
  // visitor always answers true.
  ForEachModalLevel([&](TWindow* level) {
    if (TButton* button = WindowCast<TButton>(level->FindWindow(name, -1))) button->SetToggleState(on);
    return true;
  });
}

void TWindowScriptFunctions::SetBitmap(TString name, TString image, float scale) {
  if (TImage* window = WindowCast<TImage>(FindBelowTop(name))) window->SetImage(GetTexture(image), scale);
}

bool TWindowScriptFunctions::ImageLoaded(TString name) {
  TImage* image = WindowCast<TImage>(FindBelowTop(name));
  // True only for an image window that currently holds a texture; a missing or non-image window
  // gives false.
  return image != nullptr && image->GetTexture() != nullptr;
}

int TWindowScriptFunctions::FillRect(lua_State* L) {
  // Argument 1 supplies four integers in TRect constructor order and argument 2 four floats in
  // TColor order; absent entries are 0.
  const TRect rect(IntAt(L, 1, 1), IntAt(L, 1, 2), IntAt(L, 1, 3), IntAt(L, 1, 4));
  const TColor color(FloatAt(L, 2, 1), FloatAt(L, 2, 2), FloatAt(L, 2, 3), FloatAt(L, 2, 4));
  TWindowManager* manager = Manager();
  TScreen* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  TRenderer* renderer = TRenderer::GetInstance();
  // Clipping to the screen rect (or re-pushing the current clip when there is no screen) keeps the
  // fill inside the screen, and the matching pop keeps the renderer's clip stack balanced.
  renderer->PushClipRect(screen != nullptr ? screen->GetScreenRect() : renderer->GetClipRect());
  renderer->FillRect(rect, color);
  renderer->PopClipRect();
  return 0;
}

void TWindowScriptFunctions::PlaySound(TString name) {
  TWindowManager* manager = Manager();
  if (manager != nullptr && manager->GetHost() != nullptr) manager->GetHost()->PlaySound(name);
}

void TWindowScriptFunctions::RegisterHotkey(TString key, TString button) {
  TModalWindow* top = TopModal();
  // An empty key, or no modal window, registers nothing.
  if (key.IsNotEmpty() && top != nullptr) top->RegisterHotKey(key, button);
}

// ---- Labels and hot keys -------------------------------------------------------------------

void TWindowScriptFunctions::StripKeyFromLabel(const TString& label, TString* stripped, TString* key) {
  *stripped = label;
  *key = TString("");
  // Only the first "&" counts: "a&&b" becomes "a&b" with key "@&".
  const int32_t at = label.FindChar('&');
  if (at < 0) return;
  // A zero here marks the end of the label: "Save&" becomes "Save" with key "@".
  const uint32_t next = label.CharAt(at + 1);
  // The "&" is removed even when no key results, so a label whose character after the "&" is 128
  // or above loses the "&" and gets key "".
  stripped->Erase(at, 1);
  if (next == 0) {
    *key = TString("@");
  } else if (next < 128) {
    *key = TString("@").ConcatChar(next);
  }
}

TString TWindowScriptFunctions::TagHotKey(const TString& key, const TString& label) {
  if (key.IsEmpty()) return label;
  // The search ignores case, while the character copied below is the label's own: key "@s" with
  // "Save" gives "<u>S</u>ave". A label without that character comes back unchanged.
  const int32_t at = label.Find(TString(key.CharAt(-1)), TFindFlags(kFindIgnoreCase));
  if (at < 0) return label;
  TString tagged = label.Substring(0, at);
  tagged.Append("<u>");
  tagged.AppendChar(label.CharAt(at));
  tagged.Append("</u>");
  tagged.Append(label.Substring(at + 1));
  return tagged;
}

// Returns two Lua values, the stripped label first and the key second.
int TWindowScriptFunctions::StripKeyFromLabelScript(lua_State* L) {
  TString stripped;
  TString key;
  StripKeyFromLabel(LuaArgStr(L, 1), &stripped, &key);
  LuaPushStr(L, stripped);
  LuaPushStr(L, key);
  return 2;
}

TString TWindowScriptFunctions::TagHotKeyScript(TString key, TString label) { return TagHotKey(key, label); }

int TWindowScriptFunctions::GetString(lua_State* L) {
  const TString key = LuaArgStr(L, 1);
  // A leading "#" bypasses translation: "#Hello" returns "Hello" as written.
  if (key.CharAt(0) == '#') {
    LuaPushStr(L, key.Substring(1));
    return 1;
  }
  TString args[5];
  // Arguments 2 to 6 are always read, present or not, and handed to the host as five substitution
  // values.
  for (int i = 0; i < 5; ++i) args[i] = LuaArgStr(L, i + 2);
  TWindowManager* manager = Manager();
  if (manager == nullptr || manager->GetHost() == nullptr) {
    // Without a host, the key itself is returned untranslated.
    LuaPushStr(L, key);
    return 1;
  }
  LuaPushStr(L, manager->GetHost()->GetString(key, args));
  return 1;
}

// ---- Messages ------------------------------------------------------------------------------

TMessage* TWindowScriptFunctions::CreateCloseMessage() {
  TWindow* window = mScript.GetCurrentWindow();
  // Addresses the current window by serial string, or "" when there is none.
  return new TMessage(kCloseWindow, window != nullptr ? window->GetSerialString() : TString(""), nullptr);
}

int TWindowScriptFunctions::Post(lua_State* L, TWindow* target, bool toParent) {
  TWindowManager* manager = Manager();
  // Argument 1 must be a message userdata; anything else posts nothing.
  if (manager == nullptr || LuaArgMessage(L, 1) == nullptr) return 0;
  // The wrapper is built from the stack top, so argument 1 is copied there first.
  lua_pushvalue(L, 1);
  auto* wrapper = new TLuaMessageWrapper(L);
  // toParent selects the targeted overload even when the target is null, as with
  // PostMessageToParent when no modal window exists.
  if (toParent) {
    manager->PostMessage(wrapper, target);
  } else {
    manager->PostMessage(wrapper);
  }
  return 0;
}

int TWindowScriptFunctions::PostMessage(lua_State* L) { return Post(L, nullptr, false); }

int TWindowScriptFunctions::PostMessageToParent(lua_State* L) {
  TModalWindow* top = TopModal();
  return Post(L, top != nullptr ? top->GetParent() : nullptr, true);
}

// ---- Asset loaders ---------------------------------------------------------------------------

void TWindowScriptFunctions::Load(TString list, TString options) {
  TWindowManager* manager = Manager();
  // Loaders are keyed by list and options joined with ":": Load("menu", "hd") uses "menu:hd".
  const TString key = list.Concat(":").Concat(options);
  auto found = mScript.mLoaders.find(key);
  TScriptAssetLoader* loader = found != mScript.mLoaders.end() ? found->second.get() : nullptr;
  if (loader == nullptr) {
    // A failing or missing host creates nothing, and the call is then a no-op.
    if (manager == nullptr || manager->GetHost() == nullptr) return;
    std::unique_ptr<TScriptAssetLoader> made = manager->GetHost()->CreateAssetLoader();
    if (made == nullptr) return;
    loader = made.get();
    mScript.mLoaders[key] = std::move(made);
    mScript.mLoadersInProgress.push_back(loader);
  }
  // A reused loader is set up and started again but is not added to mLoadersInProgress a second
  // time.
  loader->SetupLoaderScript(list, options);
  loader->Start();
}

void TWindowScriptFunctions::Unload(TString list, TString options) {
  auto found = mScript.mLoaders.find(list.Concat(":").Concat(options));
  if (found == mScript.mLoaders.end()) return;
  std::vector<TScriptAssetLoader*>& progress = mScript.mLoadersInProgress;
  // The loader leaves the progress list before its map entry is erased, since erasing the
  // unique_ptr deletes it and the list must not keep the pointer.
  progress.erase(std::remove(progress.begin(), progress.end(), found->second.get()), progress.end());
  mScript.mLoaders.erase(found);
}

// Only the progress tracking is cleared; the loaders stay in mLoaders.
void TWindowScriptFunctions::LoaderReset() { mScript.mLoadersInProgress.clear(); }

// ---- Movie host ----------------------------------------------------------------------------------

bool TWindowScriptFunctions::StartMovie(TString movie, bool translate, bool allowInput) {
  TWindowManager* manager = Manager();
  if (movie.IsEmpty() || manager == nullptr || manager->GetHost() == nullptr) return false;
  // Any current movie is stopped first, even when the new one then fails to be created or to
  // start.
  mScript.StopMovie();
  mScript.mMovie = manager->GetHost()->CreateMovieHost(movie);
  if (mScript.mMovie == nullptr) return false;
  if (!mScript.mMovie->StartMovie(translate, allowInput)) {
    // A movie that refuses to start is dropped, so later movie queries see no movie.
    mScript.mMovie.reset();
    return false;
  }
  return true;
}

bool TWindowScriptFunctions::IsMoviePlaying() { return mScript.mMovie != nullptr && mScript.mMovie->IsPlaying(); }

bool TWindowScriptFunctions::IsMovieReady() {
  return mScript.mMovie != nullptr && mScript.mMovie->IsMovieReady();
}

bool TWindowScriptFunctions::SetMovieVariable(TString name, TString value) {
  // Variables are only written while the movie plays; otherwise the call reports false.
  if (mScript.mMovie == nullptr || !mScript.mMovie->IsPlaying()) return false;
  mScript.mMovie->SetMovieVariable(name, value);
  return true;
}

TString TWindowScriptFunctions::GetMovieVariable(TString name, TString defaultValue) {
  // Without a playing movie, the caller's default comes back.
  if (mScript.mMovie == nullptr || !mScript.mMovie->IsPlaying()) return defaultValue;
  return mScript.mMovie->GetMovieVariable(name, defaultValue);
}

void TWindowScriptFunctions::StopMovie() { mScript.StopMovie(); }

}  // namespace TL50
