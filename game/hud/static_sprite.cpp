/*
 * Shows one animated sprite. Init sizes the window, loads an animation texture and places a new
 * sprite at xpos, ypos. Draw renders whatever sprite is held, which stays the empty one from the
 * constructor when no animation loaded.
 */
#include "game/hud/static_sprite.h"

#include "core/file/file_api.h"
#include "core/render/renderer.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"

namespace TL50 {

void GetRootScreenSize(TWindow*, int32_t& width, int32_t& height) {
  // The window argument is not used. Without a manager or a screen, the size stays 0 by 0.
  width = 0;
  height = 0;
  TWindowManager* manager = GetWindowManager();
  TScreen* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  if (screen == nullptr) return;
  width = screen->GetWidth();
  height = screen->GetHeight();
}

TStaticSprite::TStaticSprite() : mSprite(TAnimatedSprite::Create(0)) {}

TStaticSprite::~TStaticSprite() = default;

TWindow* TStaticSprite::Create() { return new TStaticSprite(); }

const void* TStaticSprite::GetClassId() { return reinterpret_cast<const void*>(&TStaticSprite::Create); }

void TStaticSprite::Init(TWindowStyle& style) {
  TWindow::Init(style);
  SetActive(false);
  const TString timeline = style.GetString("timeline", "main");
  const TString image = style.GetString("image", "");
  MoveTo(TPoint(style.GetInt("x", 0), style.GetInt("y", 0)));
  int32_t width = 0, height = 0;
  GetRootScreenSize(this, width, height);
  SetSize(style.GetInt("w", width), style.GetInt("h", height));
  // Unlike the particle window, these defaults use the size after w and h: a 1280 by 720 window
  // centres the sprite at (640, 360).
  const int32_t x = int32_t(style.GetNumber("xpos", GetWidth() / 2));
  const int32_t y = int32_t(style.GetNumber("ypos", GetHeight() / 2));
  const float alpha = float(style.GetNumber("alpha", 1.0));
  // Any image whose name holds .xml and which exists is tried; any other leaves the constructor's
  // sprite in place.
  if (image.Find(".xml") < 0 || !FileExists(image)) return;
  TAnimatedTextureHandle texture = GetAnimatedTexture(image, true);
  if (!texture) return;
  mSprite = TAnimatedSprite::Create(1);
  mSprite->SetTexture(texture);
  mSprite->SetFrame(0);
  mSprite->PlayAnimation(timeline);
  TDrawSpec& spec = mSprite->GetDrawSpec();
  spec.transform.SetIdentity();
  spec.transform.rows[2] = TVec3(float(x), float(y), 1.0f);
  spec.alpha = alpha;
}

void TStaticSprite::Draw() {
  T2dDrawScope scope;
  if (!scope.IsBegun()) return;
  mSprite->Draw(TDrawSpec(0.0f, 0.0f, 1.0f, 1.0f, 0), kSpriteWholeTree);
}

}  // namespace TL50
