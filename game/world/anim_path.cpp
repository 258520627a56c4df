/*
 * Gives an animation path its sprite. PostChildrenInit makes an animated sprite from the "image"
 * texture or animation file, adds it to the current room's node on the path's layer and starts the
 * steps; after that, each step's ApplyTransform places the sprite. The end, finish, stop, play and
 * show calls keep the sprite's animation in line with the path.
 */
#include "game/world/anim_path.h"

#include "core/base/log_once.h"
#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"
#include "core/window/window_style.h"
#include "game/world/map_node.h"

namespace TL50 {

TWindow* TAnimPath::Create() { return new TAnimPath(); }

const void* TAnimPath::GetClassId() { return reinterpret_cast<const void*>(&TAnimPath::Create); }

// Removes the sprite from the node it was added to; nothing happens without a sprite, that node or
// a room manager.
TAnimPath::~TAnimPath() { RemoveFromRoom(mSprite); }

void TAnimPath::PostChildrenInit(TWindowStyle& style) {
  TAnimPathBase::PostChildrenInit(style);
  const TString timeline = style.GetString("timeline", TString("main"));
  const TString image = style.GetString("image", TString(""));
  const bool hideBeforeStart = style.GetBool("hidebeforestart", false);
  if (image.IsNotEmpty()) {
    if (image.Find(".xml") < 0) {
      TTextureHandle texture = GetTexture(image);
      if (texture) {
        mSprite = TAnimatedSprite::Create(GetLayer());
        mSprite->SetTexture(texture);
      }
    } else if (TAnimatedTextureHandle texture = GetAnimatedTexture(image, false)) {
      mSprite = TAnimatedSprite::Create(GetLayer());
      mSprite->SetTexture(texture);
      // A path that starts stopped shows the animation at the root, unscaled and unturned, without
      // playing it.
      if (IsStopped()) {
        mSprite->GetDrawSpec().transform = AnimPathTransform(TVec2(1.0f, 1.0f), 0.0f, float(GetRootX()),
                                                             float(GetRootY()));
      } else {
        mSprite->SetFrame(0);
        mSprite->PlayAnimation(timeline);
      }
    }
    if (mSprite == nullptr) {
      WriteLogLineOnce(TString("anim path image:").Concat(image),
                       TString::Format("TAnimPath \"%s\": \"%s\" cannot be loaded; the path shows nothing",
                                       GetName().CStr(), image.CStr()));
    }
  }
  if (hideBeforeStart && mSprite != nullptr) {
    mSprite->GetDrawSpec().transform = ParkedTransform();
    mSprite->SetVisible(false);
  }
  // Without a sprite, the path draws no loop delay, never steps and is added to no room node.
  if (mSprite == nullptr) return;
  RandomLoopDelay();
  StartSteps();
  if (TMapNode* node = TakeRoomNode()) node->AddSprite(mSprite, GetLayer());
}

void TAnimPath::ApplyTransform() {
  if (mSprite == nullptr) return;
  TDrawSpec& spec = mSprite->GetDrawSpec();
  // The sprite sits at the root plus the interpolated position; root 100,50 with position 10,-5
  // puts it at 110,45.
  spec.transform = AnimPathTransform(GetScale(), GetAngle(), float(GetRootX()) + float(GetPosX()),
                                     float(GetRootY()) + float(GetPosY()));
  spec.alpha = GetAlpha();
}

void TAnimPath::OnPathEnd() {
  TAnimPathBase::OnPathEnd();
  // A looping path keeps its animation running through the loop delay.
  if (IsLooping() || mSprite == nullptr) return;
  mSprite->StopAnimation();
  if (HidesOnEnd()) {
    mSprite->GetDrawSpec().transform = ParkedTransform();
  }
}

void TAnimPath::SetFinished(bool finished) {
  TAnimPathBase::SetFinished(finished);
  if (finished || mSprite == nullptr) return;
  mSprite->SetFrame(0);
  mSprite->PlayAnimation("main");
  StartSteps();
}

void TAnimPath::SetStopped(bool stop) {
  TAnimPathBase::SetStopped(stop);
  if (mSprite != nullptr) mSprite->SetPaused(stop, kSpriteWholeTree);
}

void TAnimPath::Play() {
  SetStoppedFlag(false);
  if (mSprite != nullptr) {
    mSprite->SetFrame(0);
    mSprite->PlayAnimation("main");
  }
  // Restart puts the path back on its first node and starts the steps; with fewer than two nodes,
  // only the animation restarts.
  Restart();
}

void TAnimPath::Stop() {
  SetStoppedFlag(true);
  if (mSprite != nullptr) {
    mSprite->SetFrame(0);
    mSprite->StopAnimation();
  }
  DetachAnim();
}

void TAnimPath::Show(bool visible) {
  if (mSprite != nullptr) mSprite->SetVisible(visible);
}

}  // namespace TL50
