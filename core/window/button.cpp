/*
 * Implements a clickable window with push, toggle and radio types, whose look switches among up to
 * four picture layers. The state is packed into bits 4-6 of mTypeAndState. SetState stores it, and
 * OnStateChanged plays the state's sound and picks the layer from the state and the on flag. Mouse
 * handlers move between states, optionally rejecting points over dark mask pixels. A release while
 * pressed runs Click, which calls DoAction to close a dialog, run an attached action and post a
 * button-press message. Turning a radio button on switches off its group through a two-pass spider
 * over the parent's children.
 */
#include "core/window/button.h"

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_message.h"
#include "core/texture/surface_texture.h"
#include "core/window/image.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

constexpr uint32_t kStateShift = 4;
// Example: state 2 is stored as 0x20, and other bits of mTypeAndState are kept.
constexpr uint32_t kStateMask = 0x7u << kStateShift;

// GetButtonName(): the name the closure was made over.
int ButtonNameOf(lua_State* L) {
  // The name is the closure's upvalue, so each call returns the name captured when the action ran.
  lua_pushvalue(L, lua_upvalueindex(1));
  return 1;
}

// The wrapper's value is of the Lua type.
bool HoldsType(const TLuaObjectWrapper* wrapper, int type) {
  if (wrapper == nullptr) return false;
  lua_State* L = wrapper->GetState();
  // The guard restores the stack after the push, so the test leaves nothing behind.
  TLuaStackGuard guard(L);
  wrapper->Push();
  return lua_type(L, -1) == type;
}

// Visits the siblings of a radio button from the back of the list to the
// front (creation order). Pass 0 finds the group start: the nearest window
// that begins a group at or before the button. Pass 1 switches off the
// other buttons from the group start up to the next group's start.
class TRadioButtonSpider : public TWindowSpider {
 public:
  explicit TRadioButtonSpider(TButton* button) : mButton(button) {}

  // Returning false stops the visit. Pass 0 stops at the button, so the last group beginner seen
  // is the nearest one before it. Pass 1 starts switching at that window and stops at the next
  // beginner after it.
  bool Process(TWindow* window) override {
    const bool beginsGroup = (window->GetFlags() & kWindowBeginGroup) != 0;
    if (mPass == 0) {
      if (beginsGroup) mGroupStart = window;
      return window != mButton;
    }
    if (window == mGroupStart) {
      mInGroup = true;
    } else if (beginsGroup && mInGroup) {
      return false;
    }
    if (!mInGroup) return true;
    if (window != mButton) {
      if (TButton* other = WindowCast<TButton>(window)) other->SetToggleState(false);
    }
    return true;
  }

  void NextPass() { mPass = 1; }
  bool HasGroup() const { return mGroupStart != nullptr; }

 private:
  int mPass = 0;
  bool mInGroup = false;
  TWindow* mGroupStart = nullptr;
  TButton* mButton;
};

// Some ancestor of the window is the manager's root screen.
bool IsInScreenTree(const TWindow* window) {
  TWindowManager* manager = GetWindowManager();
  const TWindow* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  if (screen == nullptr) return false;
  for (const TWindow* up = window; up != nullptr; up = up->GetParent()) {
    if (up == screen) return true;
  }
  return false;
}

}  // namespace

// ---- Actions ----------------------------------------------------------------------

TButton::LuaAction::LuaAction(TLuaFunction* command) : mCommand(command) {}

TButton::LuaAction::~LuaAction() = default;

void TButton::LuaAction::Do(TButton* button) {
  // The message is deleted here only when there is no manager; otherwise it goes to
  // OnScriptMessage with the command.
  auto* message = new TMessage(kCommandOnly, TString("LuaAction:").Concat(button->GetName()), nullptr);
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) {
    WriteLogLine(TString::Format("TButton[%s]: no window manager to run the command", button->GetName().CStr()));
    delete message;
    return;
  }
  if (TWindowScript* script = manager->GetScript()) {
    // A closure over the name: any text the name holds stays a name.
    lua_State* L = script->GetLuaState();
    const TString& name = button->GetName();
    lua_pushlstring(L, name.CStr(), name.Length());
    lua_pushcclosure(L, &ButtonNameOf, 1);
    lua_setglobal(L, "GetButtonName");
  }
  manager->OnScriptMessage(message, mCommand.get());
}

// ---- The button -------------------------------------------------------------------

TButton::TButton() : TLayeredWindow(4) {}

TWindow* TButton::Create() { return new TButton(); }

// Each class's Create function has its own address, which serves as its id.
const void* TButton::GetClassId() { return reinterpret_cast<const void*>(&TButton::Create); }

TButton::~TButton() {
  // Off the watch list; the pictures need no change any more.
  if (GetState() != kNormal) TrackMouseLeave(false);
}

bool TButton::OnOpen() {
  TLayeredWindow::OnOpen();
  SetState(kNormal);
  return true;
}

void TButton::Init(TWindowStyle& style) {
  TLayeredWindow::Init(style);
  const TString sound = style.GetString("sound", TString(""));
  const TString rolloverSound = style.GetString("rolloversound", TString(""));
  const TString mask = style.GetString("mask", TString(""));
  const int32_t type = style.GetInt("type", kPush);
  const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
  uint32_t flags = 0;
  if (style.GetBool("sendToParent", false)) flags |= kWindowSendToParent;
  if (style.GetBool("beginGroup", false)) flags |= kWindowBeginGroup;
  if (style.GetBool("close", false)) flags |= kWindowClosesDialog;
  if (style.GetBool("default", false)) flags |= kWindowDefaultButton;
  if (style.GetBool("cancel", false)) flags |= kWindowCancelButton;
  const bool on = style.GetBool("on", false);
  const bool hflip = style.GetBool("hflip", false);
  const bool vflip = style.GetBool("vflip", false);
  const bool rotate = style.GetBool("rotate", false);

  SetType(uint32_t(type));
  // The flags first: a radio button that begins a group and starts on
  // switches off only its own group.
  SetFlags(GetFlags() | flags);
  if (on) SetToggleState(true);

  if (!sound.IsEmpty()) LoadStateSound(kPressed, sound);
  if (!rolloverSound.IsEmpty()) LoadStateSound(kRollover, rolloverSound);
  if (!mask.IsEmpty()) {
    const TTextureHandle texture = TL50::GetTexture(mask);
    if (!texture || !LoadMask(texture)) {
      WriteLogLine(TString::Format("TButton[%s]: the mask \"%s\" cannot be read; every point of the button counts",
                                   GetName().CStr(), mask.CStr()));
    }
  }

  std::unique_ptr<TLuaTable> graphics(style.GetTable("graphics"));
  if (HoldsType(graphics.get(), LUA_TTABLE)) {
    // Push buttons use 3 layers, one per state up to pressed. Toggle and radio buttons use 4: off
    // and on for normal in 0 and 1, and off and on for rollover in 2 and 3. Pressed shows the
    // opposite normal picture.
    const int32_t count = GetType() == kPush ? 3 : 4;
    TImage* picture = nullptr;
    for (int32_t i = 0; i < count; ++i) {
      // Lua tables count from 1, so picture i is read at i + 1.
      const TString name = graphics->GetStringAt(double(i + 1), TString(""));
      if (!name.IsEmpty()) {
        picture = new TImage();
        picture->SetImage(TL50::GetTexture(name), scale);
        // Opaque only when the picture has no alpha channel.
        picture->SetAlpha(1.0f);
        picture->SetName(TString::Format("image%d", i));
        int32_t drawFlags = 0;
        if (hflip) drawFlags |= TImage::kImageFlipHorizontal;
        if (vflip) drawFlags |= TImage::kImageFlipVertical;
        picture->SetDrawFlags(drawFlags);
        picture->SetRotated(rotate);
      }
      // The layer selected here is the one AddChild fills, so the same picture can sit in several
      // layers.
      SetLayer(i);
      // A missing name repeats the previous state's picture in this layer.
      if (picture != nullptr) AddChild(picture, true);
    }
    FitToChildren();
  }

  std::unique_ptr<TLuaFunction> command(style.GetFunction("command"));
  // release hands the function's ownership to the action.
  if (HoldsType(command.get(), LUA_TFUNCTION)) SetAction(new LuaAction(command.release()));

  SetLayer(-1);
}

void TButton::PostChildrenInit(TWindowStyle& style) {
  TLayeredWindow::PostChildrenInit(style);
  // Setting the state again once children exist shows the layer for normal.
  SetState(kNormal);
}

// ---- States -----------------------------------------------------------------------

void TButton::SetState(uint32_t state) {
  const uint32_t old = GetState();
  mTypeAndState = (mTypeAndState & ~kStateMask) | ((state << kStateShift) & kStateMask);
  OnStateChanged(state, old);
}

void TButton::OnStateChanged(uint32_t newState, uint32_t oldState) {
  // A sound plays only on a real change into a state below 3, not into pressed (Click plays that
  // one) and not when leaving clicked.
  if (newState != oldState && newState != kPressed && oldState != kClicked && newState < 3 &&
      mSounds[newState] && IsVisible()) {
    mSounds[newState]->Play();
  }
  const int32_t on = mOn ? 1 : 0;
  switch (GetType()) {
    case kPush:
      // A push button's layer index is its state's value.
      if (newState < kClicked) SetLayer(int32_t(newState));
      break;
    case kToggle:
    case kRadio:
      if (newState == kNormal) SetLayer(on);
      if (newState == kPressed) SetLayer(1 - on);
      if (newState == kRollover) SetLayer(2 + on);
      break;
    default:
      break;
  }
}

void TButton::Toggle() {
  mOn = !mOn;
  // Setting the unchanged state again reselects the layer for the new on flag.
  SetState(GetState());
}

void TButton::SetToggleState(bool on) {
  if (GetType() == kRadio && on && GetParent() != nullptr) {
    TRadioButtonSpider spider(this);
    GetParent()->ApplySpider(spider, true);
    // With no group beginner before the button, no other button is switched off.
    if (spider.HasGroup()) {
      spider.NextPass();
      GetParent()->ApplySpider(spider, true);
    }
  }
  mOn = on;
  SetState(GetState());
  InvalidateWindows();
}

void TButton::SetAction(Action* action) { mAction.reset(action); }

void TButton::LoadStateSound(uint32_t state, const TString& name) {
  if (state >= 3) return;
  mSounds[state] = LoadSound(name.Concat("?inmemory"), false);
  if (!mSounds[state]) {
    WriteLogLine(TString::Format("TButton[%s]: no sound \"%s\"", GetName().CStr(), name.CStr()));
  }
}

bool TButton::LoadMask(const TTextureHandle& texture) {
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!texture || !texture->Lock(&pixels, &pitch, kLockReadOnly)) return false;
  const int32_t width = texture->GetWidth();
  const int32_t height = texture->GetHeight();
  // Negative sizes become 0, giving an empty mask that HitTestMask treats as no mask.
  mMask.assign(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0u);
  mMaskWidth = width;
  mMaskHeight = height;
  for (int32_t row = 0; row < height; ++row) {
    // The source advances by pitch pixels per row, and the copy packs the rows at width pixels.
    std::copy(pixels + size_t(row) * size_t(pitch), pixels + size_t(row) * size_t(pitch) + size_t(width),
              mMask.begin() + ptrdiff_t(size_t(row) * size_t(width)));
  }
  texture->Unlock();
  return true;
}

// ---- Pointer ----------------------------------------------------------------------

bool TButton::HitTestMask(const TPoint& point) {
  // A true result means the point misses the button; the pointer is then treated as having left.
  if (!GetClientRect().Contains(point)) {
    OnMouseLeave();
    return true;
  }
  if (mMask.empty() || mMaskWidth <= 0 || mMaskHeight <= 0) return false;
  // Example: a button 200 wide over a 100-wide mask gives sx 2, so x 50 reads column 25.
  const float sx = float(GetWidth()) / float(mMaskWidth);
  const float sy = float(GetHeight()) / float(mMaskHeight);
  const int32_t column = int32_t(float(point.x) / sx);
  const int32_t row = int32_t(float(point.y) / sy);
  // A point outside the mask's range also counts as a miss.
  if (column >= 0 && row >= 0 && column < mMaskWidth && row < mMaskHeight) {
    const uint32_t pixel = mMask[size_t(row) * size_t(mMaskWidth) + size_t(column)];
    const uint32_t red = (pixel >> 16) & 0xFFu;
    const uint32_t green = (pixel >> 8) & 0xFFu;
    const uint32_t blue = pixel & 0xFFu;
    // A pixel with any channel above 19 is a hit; one with all channels at 19 or below is a miss.
    if (red > 19 || green > 19 || blue > 19) return false;
  }
  OnMouseLeave();
  return true;
}

bool TButton::OnMouseDown(const TPoint& point) {
  // Coming from normal, the button starts watching for the pointer leaving.
  if (GetState() == kNormal) TrackMouseLeave(true);
  SetState(kPressed);
  // A miss resets the button to normal through OnMouseLeave.
  HitTestMask(point);
  return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
  if (HitTestMask(point)) return false;
  if (GetState() == kNormal) {
    SetState(kRollover);
    TrackMouseLeave(true);
  }
  return true;
}

bool TButton::OnMouseUp(const TPoint& point) {
  if (GetState() == kNormal) return true;
  if (HitTestMask(point)) return true;
  // Click returns false after already resetting to normal. A true result means it stayed under the
  // top modal and goes on to rollover.
  if (GetState() == kPressed && !Click()) return true;
  if (IsVisible()) {
    SetState(kRollover);
  } else {
    OnMouseLeave();
  }
  return true;
}

bool TButton::OnMouseLeave() {
  if (GetState() != kNormal) TrackMouseLeave(false);
  SetState(kNormal);
  return true;
}

// ---- Click and action -------------------------------------------------------------

bool TButton::Click() {
  // Only the reaction to clicked runs; the stored state stays pressed.
  OnStateChanged(kClicked, kPressed);
  if (IsVisible() && mSounds[kPressed]) mSounds[kPressed]->Play();
  // DoAction is true only when an attached action ran and the button has left the screen tree.
  if (!DoAction()) {
    if (GetType() == kRadio) {
      SetToggleState(true);
    } else if (GetType() == kToggle) {
      Toggle();
    }
    TWindowManager* manager = GetWindowManager();
    // While its modal is still the top one, the button keeps its state for the caller.
    if (manager != nullptr && manager->GetTopModal() == GetModalParent()) return true;
  }
  OnMouseLeave();
  return false;
}

bool TButton::DoAction() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return false;
  TModalWindow* modal = GetModalParent();
  // Closing needs a modal parent; the posted close names it by serial string, and the button's
  // name becomes gReturnValue.
  if ((GetFlags() & kWindowClosesDialog) != 0 && modal != nullptr) {
    manager->PostMessage(new TMessage(kCloseWindow, modal->GetSerialString(), nullptr));
    if (TWindowScript* script = manager->GetScript()) script->SetGlobalString("gReturnValue", GetName());
  }
  TWindow* source = GetParent();
  if ((GetFlags() & kWindowSendToParent) != 0) {
    TModalWindow* top = manager->GetTopModal();
    // Send-to-parent makes the message's source the top modal's parent, or none without a modal.
    source = top != nullptr ? top->GetParent() : nullptr;
  }
  auto* message = new TMessage(kButtonPress, GetName(), source);
  if (!mAction) {
    manager->PostMessage(message);
    return false;
  }
  mAction->Do(this);
  // After the action, a button still on screen posts its press like a button without an action.
  if (IsInScreenTree(this)) {
    manager->PostMessage(message);
    return false;
  }
  // A button gone from the screen tree posts its press only with send-to-parent; otherwise the
  // message is deleted.
  if ((GetFlags() & kWindowSendToParent) != 0) {
    manager->PostMessage(message);
  } else {
    delete message;
  }
  return true;
}

}  // namespace TL50

