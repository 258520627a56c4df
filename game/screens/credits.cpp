/*
 * Builds the credits screen from its style and credits file, then scrolls three text graphics
 * upwards on the platform timer. Init reads the style and fills a TCreditsFile. It builds the
 * left, right and header graphics, each from its column text written twice, takes half the left
 * graphic's height as the scroll distance and starts the animation whose OnAnimate only
 * invalidates windows. Draw does nothing until Init has built the graphics. Its first call starts
 * the clock, kept in mStarted and mStartTime, and each call turns the elapsed time into a pixel
 * offset through ScrollAt and shows all three graphics from the same fractional line.
 */
#include "game/screens/credits.h"

#include "core/base/debug_log.h"
#include "core/base/rect.h"
#include "core/file/file_api.h"
#include "core/render/renderer.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_message.h"
#include "core/task/task.h"
#include "core/text/text_graphic.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"
#include "game/screens/credits_file.h"

namespace TL50 {

namespace {

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A negative count from the style reads as 0.
uint32_t Milliseconds(TWindowStyle& style, const char* key, const TString& window) {
  const int32_t value = style.GetInt(key, 0);
  if (value >= 0) return static_cast<uint32_t>(value);
  WriteLogLine(TString::Format("CreditsWindow %s: \"%s\" %d is below 0; 0 is used", window.CStr(), key, value));
  return 0;
}

bool IsFunction(const TLuaFunction& value) {
  lua_State* L = value.GetState();
  // The value is pushed only to test its type and is popped again, so the Lua stack is left as it
  // was.
  value.Push(L);
  const bool function = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return function;
}

}  // namespace

TCredits::TCredits() = default;

TWindow* TCredits::Create() { return new TCredits(); }

const void* TCredits::GetClassId() { return reinterpret_cast<const void*>(&TCredits::Create); }

TCredits::~TCredits() = default;

void TCredits::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mPassTime = Milliseconds(style, "time", GetName());
  mIntroPause = Milliseconds(style, "intropause", GetName());
  mColumnGap = style.GetInt("columngap", 0);
  mColumnWidth = style.GetInt("columnwidth", 0);
  mLoop = style.GetBool("loop", true);
  mOnEnd.reset(style.GetFunction("onend"));
  if (mOnEnd != nullptr && !IsFunction(*mOnEnd)) {
    WriteLogLine(TString::Format("CreditsWindow %s: \"onend\" is not a function; the end is not raised",
                                 GetName().CStr()));
    mOnEnd.reset();
  }
  mEndOffset = style.GetNumber("yoffset", 100.0);
  mFont = style.GetString("font", "");
  mFontSize = style.GetInt("fontsize", 16);
  if (mFontSize < 1) {
    WriteLogLine(TString::Format("CreditsWindow %s: font size %d is refused; 16 is used", GetName().CStr(), mFontSize));
    mFontSize = 16;
  }
  mFontColour = style.GetColor("fontcolor", kWhite);
  const TColor header = style.GetColor("headercolor", kWhite);
  mHeaderColour = TCreditsFile::ColourText(header.r, header.g, header.b, header.a);
  mFileName = style.GetString("file", "");

  TCreditsFile credits(mHeaderColour);
  if (TFile* file = FileOpen(mFileName, kFileModeRead)) {
    credits.ReadFile(file);
    FileClose(file);
  } else {
    WriteLogLine(TString::Format("CreditsWindow %s: the credits file \"%s\" cannot be opened; nothing scrolls",
                                 GetName().CStr(), mFileName.CStr()));
  }
  // Adds a screenful of empty lines: a 600-pixel window with 16-pixel type adds 37. The font size
  // is at least 1 here, so the division is defined.
  credits.AddEmptyLines(GetHeight() / mFontSize);

  auto build = [&](const TString& text, int32_t width) {
    return TTextGraphic::Create(text.Concat(text), width, GetHeight(), kHAlignCenter, mFont, mFontSize, mFontColour);
  };
  mLeft = build(credits.GetLeft(), mColumnWidth);
  mRight = build(credits.GetRight(), mColumnWidth);
  mHeader = build(credits.GetHeader(), GetWidth());

  TRect bounds;
  mLeft->GetBounds(&bounds, 1.0f);
  // Each graphic holds its text twice, so half the left graphic's height is one copy's height, the
  // distance after which ScrollAt wraps.
  mScrollDistance = bounds.bottom / 2;
  mStarted = false;
  mStartTime = 0;
  StartAnim(16, 1);
}

float TCredits::ScrollAt(uint32_t elapsed) const {
  // Without a pass time nothing moves.
  if (mPassTime == 0) return 0.0f;
  // Worked: pause 2000, pass 20000, distance 4000. At elapsed 1500 the offset is 0; at 12000 t is
  // 10000 and the offset 2000 px; at 32000 t wraps to 10000 and gives 2000 again.
  uint32_t t = elapsed < mIntroPause ? 0 : elapsed - mIntroPause;
  t %= mPassTime;
  return static_cast<float>(static_cast<double>(t) * mScrollDistance / mPassTime);
}

void TCredits::Draw() {
  if (!mLeft) return;
  const uint32_t now = GetTaskPlatformTime();
  if (!mStarted) {
    mStarted = true;
    mStartTime = now;
  }
  // The unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit timer.
  const float y = ScrollAt(now - mStartTime);
  mScrollOffset = y;
  if (!mLoop && mPassTime != 0 && IsPastEnd(mScrollDistance, mEndOffset, y)) PostEnd();

  T2dDrawScope scope;
  const int32_t centre = GetWidth() / 2;
  const int32_t height = GetHeight() + 2 * mFontSize;
  const float top = static_cast<float>(-mFontSize);
  const float line = y / static_cast<float>(mFontSize);
  // The name columns sit gap/2 either side of the centre: width 800, gap 40 and column width 300
  // put the left column at x 80 and the right at x 420, while the header spans the window from x
  // 0.
  const struct {
    TTextGraphic* text;
    int32_t x;
  } columns[] = {{mLeft.get(), centre - mColumnGap / 2 - mColumnWidth},
                 {mRight.get(), centre + mColumnGap / 2},
                 {mHeader.get(), 0}};
  for (const auto& column : columns) {
    column.text->SetFirstShownLine(line);
    column.text->Draw(static_cast<float>(column.x), top, height, 1.0f, 1.0f, TTextureHandle());
  }
}

bool TCredits::OnAnimate() {
  InvalidateWindows();
  return true;
}

void TCredits::PostEnd() {
  if (!mOnEnd) return;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->OnScriptMessage(new TMessage(kCommandOnly, TString("CreditsWindow:").Concat(GetName()), nullptr),
                           mOnEnd.get());
}

}  // namespace TL50
