/*
 * Draws the loading bar and closes its holder when loading ends. Init reads the bar rectangle from
 * the style and resolves it against the parent. OnAnimate invalidates on every tick, so Draw runs
 * again and reads GetProgress, which queues the close once the progress is exactly 1. The mClosed
 * flag lets Close act only once.
 */
#include "game/screens/loading.h"

#include <memory>

#include "core/base/color.h"
#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/script/lua_wrappers.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/game_app.h"

namespace TL50 {

namespace {

// Adds a CloseWindow call to the script's command queue instead of calling it directly.
constexpr const char kCloseCommand[] = "gCommandQueue[ #gCommandQueue+1 ]=function() CloseWindow() ; end;";
// Above this progress at opening, the screen is not shown at all.
constexpr float kShowLimit = 0.75f;

}  // namespace

TLoading::TLoading() = default;

TWindow* TLoading::Create() { return new TLoading(); }

const void* TLoading::GetClassId() { return reinterpret_cast<const void*>(&TLoading::Create); }

TLoading::~TLoading() = default;

bool TLoading::OnOpen() {
  // Reading the progress here can already queue the close when loading has finished.
  if (GetProgress() > kShowLimit) {
    if (TWindow* parent = GetParent()) parent->SetVisible(false);
    Close();
    return false;
  }
  return true;
}

void TLoading::Init(TWindowStyle& style) {
  StartAnim(10, 1);
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  // Missing keys read as 0, so a partial table still gives a rectangle.
  if (std::unique_ptr<TLuaTable> bar{style.GetTable("loadingbar")}) {
    x = static_cast<int32_t>(bar->GetNumber("x", 0.0));
    y = static_cast<int32_t>(bar->GetNumber("y", 0.0));
    w = static_cast<int32_t>(bar->GetNumber("w", 0.0));
    h = static_cast<int32_t>(bar->GetNumber("h", 0.0));
  }
  TWindow::Init(style);
  TWindow* parent = GetParent();
  ResolvePosition(x, w, parent != nullptr, parent != nullptr ? parent->GetWidth() : 0, false, false);
  ResolvePosition(y, h, parent != nullptr, parent != nullptr ? parent->GetHeight() : 0, false, false);
  mBar = TRect(x, y, x + w, y + h);
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
}

void TLoading::Draw() {
  const float progress = GetProgress();
  // Example: a bar from x 10 to 111 at progress 0.5 ends at 10 + 1 + 50 = 61; at progress 0, a
  // single column of pixels shows.
  const int32_t right =
      mBar.left + 1 + static_cast<int32_t>(static_cast<float>(mBar.right - mBar.left - 1) * progress);
  TRenderer::GetInstance()->FillRect(TRect(mBar.left, mBar.top, right, mBar.bottom), TColor(1.0f, 0.0f, 0.0f, 1.0f));
}

bool TLoading::OnAnimate() {
  InvalidateWindows();
  return true;
}

float TLoading::GetProgress() {
  TWindowManager* manager = GetWindowManager();
  // Without a manager the progress counts as 1, so the screen closes itself.
  const float progress = manager != nullptr ? manager->GetLoadProgress() : 1.0f;
  // The exact comparison means only a full 1.0 queues the close.
  if (progress == 1.0f) Close();
  return progress;
}

void TLoading::Close() {
  if (mClosed) return;
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  // Without a script the close is only logged, yet mClosed is still set, so later calls never try
  // again.
  if (script == nullptr) {
    WriteLogLine("TLoading: no window script; the loading screen cannot close itself");
  } else {
    script->DoLuaString(EscapePercent(kCloseCommand));
  }
  mClosed = true;
}

}  // namespace TL50
