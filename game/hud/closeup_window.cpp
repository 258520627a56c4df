/*
 * Builds a close-up screen once, at initialisation. The picture's texture name and the caption's
 * label are read from two script globals. The picture is scaled by ScaleFor and centred at the top
 * margin, and the caption fills the rest of the window below it.
 */
#include "game/hud/closeup_window.h"

#include "core/base/debug_log.h"
#include "core/texture/surface_texture.h"
#include "core/window/text.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "game/hud/hud_script.h"
#include "core/window/window_script.h"

namespace TL50 {

namespace {

// An empty string when there is no window manager or script, so the lookups below simply miss.
TString ScriptGlobal(const char* name) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetScript() == nullptr) return TString();
  return manager->GetScript()->GetGlobalString(name);
}

}  // namespace

TCloseupWindow::TCloseupWindow() : mPicture(new TImage()), mCaption(new TText()) {
  AddChild(mPicture, true);
  AddChild(mCaption, true);
}

TWindow* TCloseupWindow::Create() { return new TCloseupWindow(); }

const void* TCloseupWindow::GetClassId() { return reinterpret_cast<const void*>(&TCloseupWindow::Create); }

TCloseupWindow::~TCloseupWindow() = default;

float TCloseupWindow::ScaleFor(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                               int32_t windowHeight) {
  auto fit = [](int32_t room, int32_t size) {
    if (size <= 0) return 1.0f;
    const float scale = float(room) / float(size);
    return scale > 1.0f ? 1.0f : scale;
  };
  // Worked: an 800x600 picture in a 1024x768 window gives sx = min(824/800, 1) = 1 and sy =
  // 528/600 = 0.88, so the result is 0.88.
  const float sx = fit(windowWidth - 200, pictureWidth);
  const float sy = fit(windowHeight - 4 * kMargin, pictureHeight);
  return sx < sy ? sx : sy;
}

void TCloseupWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();

  const TString imageName = ScriptGlobal("gCloseupWindow_image");
  const TTextureHandle texture = TL50::GetTexture(imageName);
  // A missing picture is only logged; the caption is still laid out, below the picture window as
  // it stands.
  if (!texture) {
    WriteLogLine(TString::Format("TCloseupWindow[%s]: no picture \"%s\"", GetName().CStr(), imageName.CStr()));
  } else if (mPicture != nullptr) {
    const float scale = ScaleFor(texture->GetWidth(), texture->GetHeight(), width, height);
    mPicture->SetImage(texture, scale);
    mPicture->SetPosition(int32_t((uint32_t(width) - uint32_t(mPicture->GetWidth())) / 2), kMargin);
  }

  if (mCaption == nullptr) return;
  const TString text = HudTableText(ScriptGlobal("gCloseupWindow_text"));
  const TRect picture = mPicture != nullptr ? mPicture->GetRect() : TRect();
  // The caption starts half a margin (30 pixels) below the picture and may use all of the window's
  // remaining height.
  const int32_t captionTop = picture.top + picture.GetHeight() + kMargin / 2;
  mCaption->SetPosition(kMargin, captionTop);
  mCaption->CreateGraphic("fonts/lithos.mvec", 20, TColor(1, 1, 1, 1), width - 2 * kMargin, height - captionTop, 1,
                          text);
}

void TCloseupWindow::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mPicture, window);
  TWindowDeletionWatch::Forget(mCaption, window);
}

}  // namespace TL50
