/*
 * Implements the one-line text edit. The edited text and the cursor live in mText and mCursor, and
 * RefreshText rebuilds from them the marked-up string handed to the base text window: masked or
 * escaped, with a blinking cursor tag. Most key and character handlers ask AllowEdit before
 * changing anything, then refresh and post a change message. The edits of one modal window find
 * each other with a spider walk and share one list, which Tab cycles through. Joining is retried
 * from OnOpen, Init, Draw and OnKeyDown until a modal parent exists, and joining also starts the
 * animation task that drives the blink.
 */
#include "core/window/text_edit.h"

#include <algorithm>

#include "core/script/script_message.h"
#include "core/text/text_graphic.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_spider.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

constexpr uint32_t kBlinkPeriod = 800;
// With the 800 ms period the cursor shows for phases 401 to 799, so a clock at 1234 ms gives phase
// 434 and a visible cursor.
constexpr uint32_t kBlinkHidden = 401;  // the cursor is hidden below this phase
constexpr uint32_t kBlinkStep = 200;

// A character that UTF-8 can carry: not a surrogate half, not one the
// encoder refuses, not 0 (what a malformed sequence reads as).
bool IsValidCharacter(uint32_t c) {
  // Utf8EncodeChar writes at most four bytes here, and an answer of 0 means the encoder refused
  // the character.
  char bytes[4];
  return c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && Utf8EncodeChar(c, bytes) != 0;
}

// Finds the list of text edits of a modal window's tree for a new member:
// the first other edit that has a list this edit is not in yet.
class TextSpider : public TWindowSpider {
 public:
  explicit TextSpider(TTextEdit* edit) : mEdit(edit) {}

  // The answer is the walk's continue signal. A non-edit window is searched through its own
  // children, and the walk stops once that inner search has filled found.
  bool Process(TWindow* window) override {
    TTextEdit* other = WindowCast<TTextEdit>(window);
    if (other == nullptr) {
      window->ApplySpider(*this, false);
      return found == nullptr;
    }
    // The edit itself, and edits not yet linked, offer no list to join.
    if (other == mEdit || other->GetLinkedEdits() == nullptr) return true;
    const TTextEditList& list = *other->GetLinkedEdits();
    // A list that already holds this edit is passed over, so an edit never joins the same list
    // twice.
    if (std::find(list.begin(), list.end(), mEdit) != list.end()) return true;
    found = other->GetLinkedEdits();
    return false;
  }

  std::shared_ptr<TTextEditList> found;

 private:
  TTextEdit* mEdit;
};

}  // namespace

TString EscapeMarkup(const TString& text) {
  // Text with neither character comes back unchanged; otherwise each one gets a backslash, so
  // "a<b" becomes "a\<b".
  if (text.FindFirstOf("<\\", 0) < 0) return text;
  TString escaped;
  const int32_t length = text.Length();
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t c = text.CharAt(i);
    if (c == '<' || c == '\\') escaped.AppendChar('\\');
    escaped.AppendChar(c);
  }
  return escaped;
}

TTextEdit::TTextEdit() : mClock(TClock::Create()) {
  SetFixedFlags(kWindowTakesFocus, true);
  mClock->Reset();
  mClock->Resume();
}

TTextEdit::~TTextEdit() {
  if (mLinked != nullptr) {
    // The list is shared, so the edit only takes itself out; the other edits keep the list alive.
    mLinked->erase(std::remove(mLinked->begin(), mLinked->end(), this), mLinked->end());
    mLinked.reset();
  }
  mClock.reset();
  // A task without its window ends at its next run.
  DetachAnim();
}

TWindow* TTextEdit::Create() { return new TTextEdit(); }

const void* TTextEdit::GetClassId() { return reinterpret_cast<const void*>(&TTextEdit::Create); }

bool TTextEdit::OnOpen() {
  LinkTextEdits();
  return TText::OnOpen();
}

void TTextEdit::Init(TWindowStyle& style) {
  LinkTextEdits();
  const bool password = style.GetBool("password", false);
  const int32_t length = style.GetInt("length", 10);
  const TString ignore = style.GetString("ignore", TString(""));
  mUtf8 = style.GetBool("utf8", true);

  // The label is shown as written, never looked up.
  TWindowManager* manager = GetWindowManager();
  // SetScriptInitMode's answer is kept so that the same mode can be put back after the base Init,
  // which is what keeps the label from being translated.
  const bool translation = manager != nullptr && manager->SetScriptInitMode(false);
  if (password) mPassword = true;
  TText::Init(style);
  if (manager != nullptr) manager->SetScriptInitMode(translation);

  // These are set after the base Init, so the base Init does not use the style's length or ignore
  // text.
  mMaxLength = length;
  mIgnore = ignore;
}

void TTextEdit::LinkTextEdits() {
  // Returns at once after the first success; before a modal parent exists nothing happens, and a
  // later call tries again.
  if (mLinked != nullptr) return;
  TModalWindow* modal = GetModalParent();
  if (modal == nullptr) return;
  StartAnim(kBlinkStep, 1);
  TextSpider spider(this);
  modal->ApplySpider(spider, false);
  // The edit joins the first list the spider found, or starts a new one that later edits will
  // find.
  mLinked = spider.found != nullptr ? spider.found : std::make_shared<TTextEditList>();
  mLinked->push_back(this);
}

void TTextEdit::Draw() {
  LinkTextEdits();
  TText::Draw();
}

bool TTextEdit::OnAnimate() {
  RefreshText();
  return true;
}

void TTextEdit::SetLabel(const TString& text) {
  mText = text;
  mCursor = mText.Length();
  RefreshText();
}

TString TTextEdit::GetLabel() const { return mText; }

void TTextEdit::SetPassword(bool on) {
  mPassword = on;
  RefreshText();
}

void TTextEdit::RefreshText() {
  TString before;
  TString after;
  const int32_t length = mText.Length();
  // The cursor is clamped first, because SetLabel, Delete and Backspace can leave it past a
  // shorter text.
  mCursor = std::clamp(mCursor, 0, length);
  if (mPassword) {
    for (int32_t i = 0; i < length; ++i) (i < mCursor ? before : after).AppendChar('*');
  } else {
    // Each half is escaped on its own so that the cursor tag lands between them and not inside an
    // escape.
    before = EscapeMarkup(mText.Substring(0, mCursor));
    after = EscapeMarkup(mText.Substring(mCursor));
  }
  TString shown = before;
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr && manager->GetFocus() == this) {
    const bool show = mClock->Now() % kBlinkPeriod >= kBlinkHidden;
    // The windows are repainted only when the blink actually flips, not on every 200 ms tick.
    if (show != mCursorShown) InvalidateWindows();
    mCursorShown = show;
    if (show) shown.Append("<cursor>");
  }
  shown.Append(after);
  TText::SetLabel(shown);
}

bool TTextEdit::AllowEdit(int32_t action, uint32_t character) {
  switch (action) {
    case kEditInsert: {
      const TTextGraphic* graphic = GetGraphic();
      // A refused insert also sends a refusal notice to AllowEdit, so that a subclass sees it.
      if (mText.Length() < mMaxLength && graphic != nullptr && graphic->CanDisplayChar(character, true)) {
        return true;
      }
      AllowEdit(kEditRefused, character);
      return false;
    }
    case kEditMove:
    case kEditPaste:
      return true;
    default:
      return false;
  }
}

void TTextEdit::PostChange() {
  if (TWindowManager* manager = GetWindowManager()) {
    manager->PostMessage(new TMessage(kTextEditChanged, GetName(), nullptr));
  }
}

bool TTextEdit::OnChar(const TString& text) {
  const uint32_t c = text.CharAt(0);
  switch (c) {
    case kKeyEscape:
      return false;
    case kKeyEnter:
      if (!AllowEdit(kEditEnter, c)) return false;
      PostChange();
      return true;
    case kKeyTab: {
      if (AllowEdit(kEditTab, c)) {
        PostChange();
        return true;
      }
      if (mLinked == nullptr || mLinked->empty()) return false;
      const TTextEditList& list = *mLinked;
      const auto self = std::find(list.begin(), list.end(), this);
      // When the edit is not in the list, the index starts at the last entry so that the first
      // step lands on entry 0. With three edits and this one at index 2, the search checks 0, 1
      // and then 2.
      size_t index = self != list.end() ? size_t(self - list.begin()) : list.size() - 1;
      for (size_t step = 0; step < list.size(); ++step) {
        index = (index + 1) % list.size();
        if (list[index]->IsVisible()) {
          if (TWindowManager* manager = GetWindowManager()) manager->SetFocus(list[index]);
          break;
        }
      }
      // The Tab is reported as not consumed even after the focus moved.
      return false;
    }
    case kKeyBackspace:
      if (mCursor == 0) {
        if (!AllowEdit(kEditRefused, c)) return false;
        PostChange();
        return true;
      }
      if (!AllowEdit(kEditMove, c)) return false;
      mText.Erase(mCursor - 1, 1);
      --mCursor;
      RefreshText();
      PostChange();
      return true;
    default:
      break;
  }
  // Control characters other than the ones handled above insert nothing, but still post a change
  // and count as consumed.
  if (c > 31) {
    if (c > 127 && !mUtf8 && !mPassword) return false;
    // Ignored characters, and what no valid text can hold, are dropped.
    const bool dropped = mIgnore.FindChar(c, 0, 0) >= 0 || !IsValidCharacter(c);
    if (!dropped) {
      if (!AllowEdit(kEditInsert, c)) return false;
      mText.Insert(mCursor, TString(c));
      ++mCursor;
      RefreshText();
    }
  }
  PostChange();
  return true;
}

bool TTextEdit::OnKeyDown(int32_t key, int32_t modifiers) {
  LinkTextEdits();
  const int32_t length = mText.Length();
  switch (key) {
    case kKeyLeft:
      if (mCursor == 0) {
        AllowEdit(kEditRefused, uint32_t(key));
        return true;
      }
      if (AllowEdit(kEditMove, uint32_t(key))) {
        --mCursor;
        RefreshText();
        return true;
      }
      break;
    case kKeyRight:
      if (mCursor >= length) {
        AllowEdit(kEditRefused, uint32_t(key));
        return true;
      }
      if (AllowEdit(kEditMove, uint32_t(key))) {
        ++mCursor;
        RefreshText();
        return true;
      }
      break;
    case kKeyDelete:
      if (mCursor >= length) {
        AllowEdit(kEditRefused, uint32_t(key));
        return true;
      }
      mText.Erase(mCursor, 1);
      RefreshText();
      return true;
    default:
      // Key codes above 'Z' are left to other windows.
      if (key > 'Z') return false;
      if (key == kKeyPaste || (key == 'V' && (modifiers & kModifierControl) != 0)) {
        if (AllowEdit(kEditPaste, 0) && Paste()) return true;
      }
      break;
  }
  // Any other key is consumed unless Control, Alt or the extended modifier is held, so plain keys
  // do not reach the windows behind.
  return (modifiers & (kModifierControl | kModifierAlt | kModifierExtended)) == 0;
}

TString TTextEdit::CleanText(const TString& text) const {
  TString clean;
  const int32_t length = text.Length();
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t c = text.CharAt(i);
    if (c < 32 || !IsValidCharacter(c) || mIgnore.FindChar(c, 0, 0) >= 0) continue;
    clean.AppendChar(c);
  }
  return clean;
}

bool TTextEdit::Paste() {
  TWindowManager* manager = GetWindowManager();
  TWindowHost* host = manager != nullptr ? manager->GetHost() : nullptr;
  if (host == nullptr) return false;
  const TString clipboard = host->GetClipboardText();
  if (clipboard.IsEmpty() || (!clipboard.IsAscii() && !mUtf8)) return false;
  // The clipboard is cut to the maximum length before cleaning, so the result may be shorter. With
  // a length of 10, "ab\tcdefghijk" is cut to "ab\tcdefghi" and cleaned to the nine characters
  // "abcdefghi".
  const TString clean = CleanText(clipboard.Substring(0, std::max(mMaxLength, 0)));
  // The old text is cleared before the emptiness check, so a clipboard that cleans to nothing
  // still empties the edit.
  SetLabel(TString(""));
  if (clean.IsEmpty()) return false;
  AllowEdit(kEditInsert, ' ');
  SetLabel(clean);
  return true;
}

}  // namespace TL50
