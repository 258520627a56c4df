// The tool-tip graphic: one line of styled text, centred on a screen
// position, on an optional stretched frame, fading in from alpha 0. Owned by
// exactly one user (the "ToolTip" window, the tool-tip wrapper of buttons,
// the tutorial bubble), which steps its fade and has it drawn, usually by a
// TToolTipOverlayWindow above everything else.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/color.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/text/text_graphic.h"
#include "core/texture/texture.h"
#include "core/window/window.h"
#include "game/hud/stretchable_sprite.h"

namespace TL50 {

class TToolTipGraphic {
 public:
  // The longest fade-in a style can ask for.
  static constexpr int32_t kMaxFadeInMs = 60000;

  TToolTipGraphic();
  ~TToolTipGraphic();
  TToolTipGraphic(const TToolTipGraphic&) = delete;
  TToolTipGraphic& operator=(const TToolTipGraphic&) = delete;

  // A new text graphic in a box of the display's size, centred both ways;
  // the fade starts again (alpha 0). The fade-in is kept in whole
  // milliseconds from 0 to kMaxFadeInMs (a negative or undefined time is 0).
  void SetStyle(float fadeInSeconds, const TString& font, int32_t fontSize, const TColor& colour, int32_t shadowX,
                int32_t shadowY);
  // With all three textures the frame is made of them and the text box fits
  // inside its middle piece less the border on each side; otherwise nothing
  // changes.
  void SetFrame(const TTextureHandle& left, const TTextureHandle& middle, const TTextureHandle& right, bool vertical,
                int32_t border);
  // Shows the text for the owner, centred on the position; the same owner,
  // text and position again change nothing (the fade goes on).
  void Show(TWindow* owner, const TString& text, const TVec2& position);
  void Hide();
  void UpdateFade(int32_t elapsedMs);
  // Draws with the stored alpha, or the one given; nothing at alpha 0.
  void Draw();
  void Draw(float alpha);

  bool IsShown() const { return mOwner != nullptr; }
  TWindow* GetOwner() const { return mOwner; }
  float GetAlpha() const { return mAlpha; }
  const TString& GetText() const { return mText; }
  const TVec2& GetPosition() const { return mPosition; }
  const TVec2& GetTextOffset() const { return mTextOffset; }
  const TRect& GetTextBounds() const { return mTextBounds; }
  TTextGraphic* GetTextGraphic() const { return mTextGraphic.get(); }
  const TStretchableSpriteHandle& GetFrame() const { return mFrame; }

 private:
  std::shared_ptr<TTextGraphic> mTextGraphic;
  TVec2 mTextOffset;
  TStretchableSpriteHandle mFrame;
  int32_t mFadeRemaining = 0;
  int32_t mFadeDuration = 0;
  float mAlpha = 0.0f;
  TRect mTextBounds;
  TString mText;
  TWindow* mOwner = nullptr;
  TVec2 mPosition;
  int32_t mShadowX = 0;
  int32_t mShadowY = 0;
};

}  // namespace TL50
