/*
 * Handles the keyboard and focus side of modal windows, plus bookkeeping that other windows rely
 * on. A static list of live modals lets ForgetEverywhere remove a window from every modal's watch
 * list, cover set and focus slot. Enter and Escape go to the default and cancel buttons found by a
 * FindDefault walk. Other keys become normalized hot-key names mapped to button names, which are
 * clicked through the button link. The cover set keeps the modal flagged opaque, and IsOpaqueNow
 * also requires a cover to be shown.
 */
#include "core/window/modal_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/debug_log.h"
#include "core/script/script_message.h"
#include "core/window/button_link.h"
#include "core/window/key_code.h"
#include "core/window/window_manager.h"
#include "core/window/window_spider.h"

namespace TL50 {

namespace {

std::vector<TModalWindow*>& LiveModalWindows() {
  static std::vector<TModalWindow*> windows;
  return windows;
}

// Finds the default and cancel buttons: visible buttons with 0x40000 and
// 0x80000, the last met winning. Once both are known the walk over the
// siblings of the button that completed the pair ends there.
class FindDefault : public TWindowSpider {
 public:
  bool Process(TWindow* window) override {
    TButtonLink& buttons = GetButtonLink();
    if (buttons.IsButton(window)) {
      const uint32_t flags = window->GetFlags();
      if ((flags & kWindowDefaultButton) != 0 && window->IsVisible()) defaultButton = window;
      if ((flags & kWindowCancelButton) != 0 && window->IsVisible()) cancelButton = window;
      if (defaultButton != nullptr && cancelButton != nullptr) return false;
    }
    // The nested walk's result is ignored and true is returned, so walks at outer levels keep
    // going and later buttons can still replace ones already found.
    window->ApplySpider(*this, false);
    return true;
  }

  TWindow* defaultButton = nullptr;
  TWindow* cancelButton = nullptr;
};

void EraseFrom(std::vector<TWindow*>& list, const TWindow* window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

bool Holds(const std::vector<TWindow*>& list, const TWindow* window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

// Lower-cases ASCII letters.
std::string AsciiLower(const char* text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return result;
}

// One character (in code points): its ASCII letter upper-cased.
std::string UpperIfOneCharacter(const std::string& key) {
  // Length counts code points, so a multi-byte character stays unchanged. Only a-z are
  // upper-cased: "q" gives "Q", while "f5" is kept.
  if (TString(key.c_str()).Length() != 1) return key;
  std::string result = key;
  if (result[0] >= 'a' && result[0] <= 'z') result[0] = char(result[0] - 'a' + 'A');
  return result;
}

bool RemoveAll(std::string& text, const char* word) {
  bool found = false;
  const size_t length = std::strlen(word);
  // Each search restarts from the beginning after an erase, so text joined by a removal is removed
  // too: "shishift-ft-" ends up empty.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word)) {
    text.erase(at, length);
    found = true;
  }
  return found;
}

}  // namespace

TString NormalizeHotKeyName(const TString& name) {
  std::string text = AsciiLower(name.CStr());
  // An '@' name longer than one character is a label key. Modifiers are not pulled out of it, and
  // only its rest gets the single-character upper-casing: "@x" gives "@X".
  if (name.Length() > 1 && text[0] == '@') {
    return TString(("@" + UpperIfOneCharacter(text.substr(1))).c_str());
  }
  const bool shift = RemoveAll(text, "shift-");
  // Bitwise | makes sure both spellings are removed. "Ctrl-Shift-a" and "shift-control-A" both
  // give "shift-ctrl-A", because modifiers are rewritten in a fixed order.
  const bool control = RemoveAll(text, "control-") | RemoveAll(text, "ctrl-");
  const bool alt = RemoveAll(text, "alt-");
  std::string result;
  if (shift) result += "shift-";
  if (control) result += "ctrl-";
  if (alt) result += "alt-";
  result += UpperIfOneCharacter(text);
  return TString(result.c_str());
}

TModalWindow::TModalWindow() : mTasks(std::make_unique<TTaskList>()), mClock(TClock::Create()) {
  SetFixedFlags(kWindowModal, true);
  LiveModalWindows().push_back(this);
}

TModalWindow::~TModalWindow() {
  std::vector<TModalWindow*>& live = LiveModalWindows();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (TWindowManager* manager = GetWindowManager()) {
    // The closed modal is named by its serial string.
    manager->PostMessage(new TMessage(kModalClosed, GetSerialString(), nullptr));
  }
  mTasks.reset();
  mWatchList.clear();
  mHotKeys.clear();
  mClock.reset();
  mCoverSet.clear();
}

const void* TModalWindow::GetClassId() { return reinterpret_cast<const void*>(&TModalWindow::GetClassId); }

bool TModalWindow::OnOpen() {
  mClock->Resume();
  return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style) {
  FitToChildren();
  TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message) {
  const TString& name = message->GetName();
  // A close request naming a window pops that modal by name. An unnamed close falls through and is
  // not handled here.
  if (message->GetKind() == kCloseWindow && name.IsNotEmpty()) {
    if (TWindowManager* manager = GetWindowManager()) manager->DoPopModal(name);
    return true;
  }
  // A message named "http=<address>" opens the address, and it counts as handled even when the
  // address is empty or there is no manager.
  if (std::strncmp(name.CStr(), "http=", 5) == 0) {
    const TString address = name.Substring(5);
    TWindowManager* manager = GetWindowManager();
    if (address.IsNotEmpty() && manager != nullptr) manager->OpenUrl(address);
    return true;
  }
  return false;
}

bool TModalWindow::OnMouseDown(const TPoint&) {
  TWindowManager* manager = GetWindowManager();
  // A click inside the modal gives focus back to its focus child. The click is consumed only when
  // focus actually moved.
  if (mFocusChild == nullptr || manager == nullptr || mFocusChild == manager->GetFocus()) return false;
  manager->SetFocus(mFocusChild);
  return true;
}

bool TModalWindow::OnChar(const TString& text) {
  const uint32_t character = text.CharAt(0);
  if (character != uint32_t(kKeyEnter) && character != uint32_t(kKeyEscape)) return false;
  FindDefault buttons;
  ApplySpider(buttons, false);
  TButtonLink& link = GetButtonLink();
  // An action runs only for a button that exists. If the action leaves the button in the tree,
  // DoAction returns false and the key goes on to kDefaultAction.
  if (character == uint32_t(kKeyEnter) && buttons.defaultButton != nullptr &&
      link.DoAction(buttons.defaultButton)) {
    return true;
  }
  if (character == uint32_t(kKeyEscape) && buttons.cancelButton != nullptr &&
      link.DoAction(buttons.cancelButton)) {
    return true;
  }
  TWindowManager* manager = GetWindowManager();
  // kDefaultAction bubbles up from the focused window, or from the modal itself when nothing has
  // focus. From here on, Enter and Escape are always consumed.
  TWindow* from = manager != nullptr && manager->GetFocus() != nullptr ? manager->GetFocus() : this;
  from->BubbleMessage(new TMessage(kDefaultAction, TString(""), nullptr));
  return true;
}

bool TModalWindow::OnKeyDown(int32_t key, int32_t modifiers) {
  TString prefix("");
  if ((modifiers & kModifierShift) != 0) prefix.Append("shift-");
  if ((modifiers & kModifierControl) != 0) prefix.Append("ctrl-");
  if ((modifiers & kModifierAlt) != 0) prefix.Append("alt-");
  const TString keyName = GetKeyName(key);
  // Example: Ctrl with key 'a' builds "ctrl-a", which normalizes to "ctrl-A".
  TString button = GetHotKeyButton(NormalizeHotKeyName(prefix.Concat(keyName)));
  // A label hot key of one character fires with any modifiers.
  if (button.IsEmpty()) button = GetHotKeyButton(TString("@").Concat(keyName));
  if (button.IsEmpty()) return false;
  FindHotKeyButton(button);
  // This runs whether or not the named button was found; the key counts as handled once a hot key
  // matched.
  SetSwallowNextCharacter(true);
  return true;
}

void TModalWindow::OnSetFocus(TWindow*) {
  TWindowManager* manager = GetWindowManager();
  if (mFocusChild != nullptr && manager != nullptr) manager->SetFocus(mFocusChild);
}

void TModalWindow::RegisterHotKey(const TString& keyName, const TString& buttonName) {
  const TString key = NormalizeHotKeyName(keyName);
  // An empty button name unregisters the key. Keys are normalized both here and in OnKeyDown, so
  // any spelling of the same combination reaches the same entry.
  if (buttonName.IsEmpty()) {
    mHotKeys.erase(key);
  } else {
    mHotKeys[key] = buttonName;
  }
}

TString TModalWindow::GetHotKeyButton(const TString& normalizedKey) const {
  auto found = mHotKeys.find(normalizedKey);
  return found == mHotKeys.end() ? TString("") : found->second;
}

void TModalWindow::FindHotKeyButton(const TString& buttonName) {
  TWindow* window = FindWindow(buttonName, -1);
  TButtonLink& link = GetButtonLink();
  if (window != nullptr && link.IsButton(window)) {
    link.Click(window);
  } else {
    WriteLogLine(TString::Format("ERROR: Hot key button not found. Button:'%s'", buttonName.CStr()));
  }
}

// ---- Focus and watch list ----------------------------------------------------------

void TModalWindow::SetFocusWindow(TWindow* window) {
  mFocusChild = window;
  TWindowManager* manager = GetWindowManager();
  // Focus moves at once only when the modal itself holds it. Otherwise the child gets focus at the
  // next OnSetFocus or mouse down.
  if (manager != nullptr && manager->GetFocus() == this) manager->SetFocus(mFocusChild);
}

void TModalWindow::WatchMouseLeave(TWindow* window) {
  if (window != nullptr && !Holds(mWatchList, window)) mWatchList.push_back(window);
}

void TModalWindow::UnwatchMouseLeave(TWindow* window) {
  if (!Holds(mWatchList, window)) return;
  mWatchListChanged = true;
  EraseFrom(mWatchList, window);
}

bool TModalWindow::IsWatched(const TWindow* window) const { return Holds(mWatchList, window); }

// ---- Opaque cover -------------------------------------------------------------------

void TModalWindow::SetCoveredBy(TWindow* window, bool covers) {
  if (covers) {
    if (!Holds(mCoverSet, window)) mCoverSet.push_back(window);
  } else {
    EraseFrom(mCoverSet, window);
  }
  const bool opaque = !mCoverSet.empty();
  // Flags change only when opacity flips. For example, adding two covers and then removing one
  // keeps the modal opaque without touching its flags.
  if (opaque != ((GetFlags() & kWindowOpaque) != 0)) ChangeFlags(kWindowOpaque, opaque);
}

bool TModalWindow::IsCoveredBy(const TWindow* window) const { return Holds(mCoverSet, window); }

bool TModalWindow::IsShownWithin(const TWindow* window) const {
  // Every window from the given one up to, but not including, the modal must carry kWindowVisible.
  // A window outside the modal gives false.
  for (; window != nullptr && window != this; window = window->GetParent()) {
    if ((window->GetFlags() & kWindowVisible) == 0) return false;
  }
  return window == this;
}

bool TModalWindow::IsOpaqueNow() const {
  if ((GetFlags() & kWindowOpaque) == 0) return false;
  if (mCoverSet.empty()) return true;  // opaque of its own (the root screen)
  for (const TWindow* cover : mCoverSet) {
    if (IsShownWithin(cover)) return true;
  }
  return false;
}

void TModalWindow::ForgetEverywhere(TWindow* window) {
  // Every live modal is cleared, not just one. Covers are removed through SetCoveredBy so the
  // opaque flag is recomputed, while the focus slot is simply emptied without moving the manager's
  // focus.
  for (TModalWindow* modal : LiveModalWindows()) {
    modal->UnwatchMouseLeave(window);
    if (modal->IsCoveredBy(window)) modal->SetCoveredBy(window, false);
    if (modal->mFocusChild == window) modal->mFocusChild = nullptr;
  }
}

}  // namespace TL50
