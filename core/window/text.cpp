/*
 * Builds a text window from style settings: the label, translated unless it starts with '#' or is
 * all digits and dots, is laid out in a text graphic of the window's size with the font name, size
 * and colour from the style's font table, the line spacing and an optional rotation. Every later
 * call works through that graphic and does nothing without it. A press on a link remembers it;
 * releasing on the same link runs the action of the button the link names in the modal parent.
 */
#include "core/window/text.h"

#include <memory>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "core/text/text_graphic.h"
#include "core/window/button_link.h"
#include "core/window/modal_window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

constexpr int32_t kDefaultFontSize = 16;
constexpr int32_t kZeroFontSize = 12;

// The translation switch as it stands: set on, then back to what it was.
bool IsTranslationOn() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return false;
  // The code uses the value returned here as the setting being replaced and writes it straight
  // back, so only the value is read.
  const bool on = manager->SetScriptInitMode(true);
  manager->SetScriptInitMode(on);
  return on;
}

bool IsNumberLabel(const TString& label) {
  // True when no character outside digits and the point is found, as in "12.5".
  return label.FindFirstNotOf("0123456789.", 0) < 0;
}

}  // namespace

TString TranslateWindowLabel(const TString& label, bool translate) {
  if (!translate || label.IsEmpty()) return label;
  // A leading '#' shows the rest as it stands: "#Score" shows "Score".
  if (label.CharAt(0) == '#') return label.Substring(1);
  if (IsNumberLabel(label)) return label;
  TWindowManager* manager = GetWindowManager();
  TWindowHost* host = manager != nullptr ? manager->GetHost() : nullptr;
  if (host == nullptr) return label;
  // The host gets five empty arguments with the key.
  const TString args[5];
  return host->GetString(label, args);
}

TText::TText() = default;

TText::~TText() = default;

TWindow* TText::Create() { return new TText(); }

const void* TText::GetClassId() { return reinterpret_cast<const void*>(&TText::Create); }

void TText::Init(TWindowStyle& style) {
  const TString label = style.GetString("label", TString(""));
  TString fontName("__DEFAULT");
  int32_t fontSize = kDefaultFontSize;
  TColor colour(0.0f, 1.0f, 0.0f, 1.0f);
  // The font table gives name, size and colour at positions 1 to 3, each keeping its default when
  // absent.
  if (std::unique_ptr<TLuaTable> font{style.GetTable("font")}) {
    fontName = font->GetStringAt(1, fontName);
    if (font->PushFieldAt(2)) {
      fontSize = LuaArgInt(font->GetState(), -1);
      // Popped so the Lua stack is left as it was after PushFieldAt.
      lua_pop(font->GetState(), 1);
    }
    colour = font->GetColorAt(3, colour);
  }
  // A size of 0 becomes 12; a missing size stays 16.
  if (fontSize == 0) fontSize = kZeroFontSize;

  const TString shown = TranslateWindowLabel(label, IsTranslationOn());

  const int32_t defaultFlags = style.GetInt("defflags", 0);
  const int32_t flags = style.GetInt("flags", defaultFlags);
  const int32_t padding = style.GetInt("padding", 0);
  const float rotation = static_cast<float>(style.GetNumber("rotation", 0.0));
  int32_t originX = style.GetInt("rotationOriginX", 0);
  int32_t originY = style.GetInt("rotationOriginY", 0);
  const int32_t rotationAlign = style.GetInt("rotationAlign", 0);

  TWindow::Init(style);

  // A window without size gets no graphic, so it draws nothing and ignores the pointer.
  if (GetWidth() == 0 || GetHeight() == 0) {
    WriteLogLine(TString::Format("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'",
                                 GetName().CStr(), shown.CStr()));
    return;
  }
  CreateGraphic(fontName, fontSize, colour, GetWidth(), GetHeight(), flags, shown);
  mGraphic->SetLineSpacing(padding);

  if (rotation != 0.0f) {
    TWindow* parent = GetParent();
    int32_t width = GetWidth();
    int32_t height = GetHeight();
    // Bits 1 and 2 of "rotationAlign" go with the x origin, bits 4 and 8 with the y origin; the
    // origin is passed negated.
    ResolvePosition(originX, width, parent != nullptr, parent != nullptr ? parent->GetWidth() : 0,
                    (rotationAlign & 1) != 0, (rotationAlign & 2) != 0);
    ResolvePosition(originY, height, parent != nullptr, parent != nullptr ? parent->GetHeight() : 0,
                    (rotationAlign & 4) != 0, (rotationAlign & 8) != 0);
    SetRotation(rotation, -originX, -originY);
  }
}

bool TText::CreateGraphic(const TString& fontName, int32_t fontSize, const TColor& colour, int32_t width,
                          int32_t height, int32_t flags, const TString& text) {
  if (width == 0 || height == 0) return false;
  // Made with empty text so that SetLabel below sets the label and, finding no earlier text, does
  // not invalidate.
  mGraphic = TTextGraphic::Create(TString(""), width, height, flags, fontName, fontSize, colour);
  SetSize(width, height);
  SetLabel(text);
  return true;
}

void TText::SetLabel(const TString& text) {
  if (mGraphic == nullptr || mGraphic->GetText() == text) return;
  // Only replacing text that was already shown asks for a redraw.
  if (mGraphic->GetText().IsNotEmpty()) InvalidateWindows();
  mGraphic->SetText(text);
}

TString TText::GetLabel() const { return mGraphic != nullptr ? mGraphic->GetText() : TString(""); }

void TText::SetColor(const TColor& colour) {
  if (mGraphic == nullptr) return;
  if (mGraphic->GetColor() == colour) return;
  mGraphic->SetColor(colour);
  InvalidateWindows();
}

TRect TText::GetTextRect() const {
  TRect rect;
  if (mGraphic != nullptr) mGraphic->GetBounds(&rect, 1.0f);
  return rect;
}

void TText::SetRotation(float degrees, int32_t originX, int32_t originY) {
  if (mGraphic != nullptr) mGraphic->SetRotation(degrees, originX, originY);
}

void TText::Draw() {
  if (mGraphic == nullptr) return;
  T2dDrawScope scope;
  mGraphic->Draw(0.0f, 0.0f, GetHeight(), mDrawScale, mDrawAlpha, TTextureHandle());
}

void TText::SetScroll(float x, float /*y*/) {
  if (mGraphic == nullptr) return;
  mGraphic->SetFirstShownLine((mScrollBase + static_cast<float>(mGraphic->GetBottomScrollLine(mDrawScale))) * x);
  InvalidateWindows();
}

// ---- Links -----------------------------------------------------------------------------

bool TText::OnMouseDown(const TPoint& point) {
  if (mGraphic == nullptr) return false;
  mPressedLink = mGraphic->GetLinkAt(point);
  // Handled only when the press lands on a link.
  return mPressedLink.IsNotEmpty();
}

bool TText::OnMouseMove(const TPoint& point) {
  if (mGraphic == nullptr) return false;
  const bool changed = mGraphic->UpdateHoverLink(point);
  InvalidateWindows();
  // Watched for as long as a link is lit, so leaving always unlights it.
  TrackMouseLeave(mGraphic->GetHoveredLink().IsNotEmpty());
  return changed;
}

bool TText::OnMouseLeave() {
  if (mGraphic != nullptr) {
    mGraphic->SetHoveredLink(TString(""));
    InvalidateWindows();
  }
  TrackMouseLeave(false);
  return true;
}

bool TText::OnMouseUp(const TPoint& point) {
  if (mPressedLink.IsEmpty()) return false;
  // The pressed link is cleared before the button runs: its action may
  // delete this window.
  const TString pressed = mPressedLink;
  mPressedLink = TString("");
  // A release off the pressed link cancels it but still counts as handled.
  if (mGraphic == nullptr || mGraphic->GetLinkAt(point) != pressed) return true;
  TModalWindow* modal = GetModalParent();
  if (modal == nullptr) return true;
  // The link text is the name of the window to press, searched for in the modal parent.
  TWindow* target = modal->FindWindow(pressed, -1);
  if (target == nullptr) {
    WriteLogLine(TString::Format("ERROR: Command window %s not found", pressed.CStr()));
  } else if (!GetButtonLink().IsButton(target)) {
    WriteLogLine(TString::Format("ERROR: Command window %s not a derived class of TButton", pressed.CStr()));
  } else {
    GetButtonLink().DoAction(target);
  }
  return true;
}

}  // namespace TL50
