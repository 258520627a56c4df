// The room images of a map node: adding, looking up, showing and hiding,
// building their sprites and object windows, drawing and hit testing.
#include "core/base/log_once.h"
#include "core/render/renderer.h"
#include "core/texture/animated_texture.h"
#include "core/texture/surface_texture.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "game/world/map_node.h"
#include "game/world/room_objects.h"
#include "game/world/world_object_support.h"

namespace TL50 {

namespace {

// The alpha a pixel needs for a pick by the picture.
constexpr int32_t kHitAlphaThreshold = 64;

// Measured with a fresh TDrawSpec; callers take only the width and height from it.
TRect SpriteBounds(TSprite& sprite) { return sprite.GetRect(TDrawSpec(), 0); }

}  // namespace

// Has external linkage, unlike the helpers in the anonymous namespaces; InitObjectWindow uses it
// to size object windows.
TRect LoadedSpriteBounds(TSprite& sprite) {
  // A picture still waiting for the loader has no size yet.
  const TTextureHandle texture = sprite.GetTexture();
  if (texture && texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
  return SpriteBounds(sprite);
}

namespace {

// Moves the image's sprite to where the room shows it: a picture by its
// centre, an animation by its current frame's registration point.
void PlaceImageSprite(TRoomImage& image) {
  TAnimatedSprite& sprite = *image.sprite;
  TDrawSpec& spec = sprite.GetDrawSpec();
  // The blend mode is copied on every placement, so SetImageBlendMode takes effect at the next
  // draw or hit test.
  spec.blendMode = image.blendMode;
  float x = 0.0f;
  float y = 0.0f;
  if (image.animation) {
    TPoint registration;
    // Without a texture the registration point stays default-constructed.
    if (const TAnimatedTextureHandle& texture = sprite.GetAnimatedTexture()) {
      registration = texture->GetFrameRegPoint(sprite.GetFrame());
    }
    x = float(image.x + registration.x);
    y = float(image.y + registration.y);
  } else {
    // Example: an image at (100, 50) whose picture is 41 by 20 lands at (120, 60), since the
    // halves use integer division.
    const TRect bounds = SpriteBounds(sprite);
    x = float(image.x + (bounds.right - bounds.left) / 2);
    y = float(image.y + (bounds.bottom - bounds.top) / 2);
  }
  // Only transform[2] is written; the rest of the spec stays as set elsewhere.
  spec.transform[2] = TVec3(x, y, 1.0f);
}

// Where the room's image of that name is put: the set-up script's place,
// within the room's reach.
TPoint BoundImagePosition(const TString& room, const TString& name, int32_t x, int32_t y) {
  return BoundRoomPosition(TPoint(x, y), TString::Format("TMapNode[%s]: \"%s\"", room.CStr(), name.CStr()));
}

}  // namespace

// The picture's file is mImagePrefix followed by the image name, while AddAnimation stores its
// name unprefixed. Records are appended, so the order of adds decides FindImage's first match and
// HitTestImage's order.
void TMapNode::AddImage(const TString& name, const TString& image, TRoomImageKind kind, int32_t x, int32_t y,
                        int32_t layer, int32_t initialValue) {
  auto record = std::make_unique<TRoomImage>();
  record->name = name;
  record->imageName = mImagePrefix.Concat(image);
  record->kind = kind;
  const TPoint at = BoundImagePosition(mName, name, x, y);
  record->x = at.x;
  record->y = at.y;
  record->layer = layer;
  record->initialValue = initialValue;
  mImages.push_back(std::move(record));
}

void TMapNode::AddImageOfKind(const TString& name, TRoomImageKind kind, int32_t x, int32_t y, int32_t layer) {
  AddImage(name, name, kind, x, y, layer, 0);
}

void TMapNode::AddStaticImage(const TString& name, int32_t x, int32_t y, int32_t layer) {
  TRoomImageKind kind = kImageStatic;
  // The kind comes from the suffix of the name as given. The record is stored under the name after
  // StripImageSuffix, so later lookups use that form; a name ending in "_i", for example, becomes
  // a kImageGet image.
  if (EndsWithSuffix(name, "_c")) {
    kind = kImageAbilityGet;
  } else if (EndsWithSuffix(name, "_i")) {
    kind = kImageGet;
  }
  AddImageOfKind(StripImageSuffix(name), kind, x, y, layer);
}

void TMapNode::AddAnimation(const TString& name, const TString& animation, int32_t x, int32_t y, int32_t layer) {
  auto record = std::make_unique<TRoomImage>();
  record->name = name;
  record->imageName = animation;
  record->animation = true;
  const TPoint at = BoundImagePosition(mName, name, x, y);
  record->x = at.x;
  record->y = at.y;
  record->layer = layer;
  mImages.push_back(std::move(record));
}

// Linear search returning the first record of that name; a later duplicate can't be reached by
// name.
TRoomImage* TMapNode::FindImage(const TString& name) const {
  for (const auto& image : mImages) {
    if (image->name == name) return image.get();
  }
  return nullptr;
}

int32_t TMapNode::GetImageKind(const TString& name) const {
  const TRoomImage* image = FindImage(name);
  // -1 stands for no image of that name; otherwise the kind's integer value is returned.
  return image != nullptr ? int32_t(image->kind) : -1;
}

TString TMapNode::GetImageName(const TString& name) const {
  const TRoomImage* image = FindImage(name);
  return image != nullptr ? image->imageName : TString("");
}

TTextureHandle TMapNode::GetImageTexture(const TRoomImage& image) const { return GetTexture(image.imageName); }

TTextureHandle TMapNode::GetImageTextureByName(const TString& name) const {
  const TRoomImage* image = FindImage(name);
  return image != nullptr ? GetImageTexture(*image) : TTextureHandle();
}

void TMapNode::SetImagePosition(const TString& name, const TPoint& point) {
  if (TRoomImage* image = FindImage(name)) {
    image->x = point.x;
    image->y = point.y;
  }
}

void TMapNode::SetImageBlendMode(const TString& name, int32_t mode) {
  // Unlike the other setters, the name goes through StripImageSuffix first, matching how
  // AddStaticImage stores it.
  if (TRoomImage* image = FindImage(StripImageSuffix(name))) image->blendMode = mode;
}

void TMapNode::SetImageVisible(const TString& name, bool visible) {
  TRoomImage* image = FindImage(name);
  // Does nothing until CreateRoomObjects has made the sprite. The object window follows the
  // sprite, and the removed flag is left alone.
  if (image == nullptr || !image->sprite) return;
  image->sprite->SetVisible(visible);
  if (image->objectWindow != nullptr) image->objectWindow->SetActive(visible);
}

void TMapNode::HideImage(const TString& name) {
  TRoomImage* image = FindImage(name);
  if (image == nullptr) return;
  // Detaching from mRootSprite takes the sprite out of drawing. The flag also makes DrawImages and
  // HitTestImage skip the image, and it is kept even when no sprite exists yet.
  if (image->sprite) mRootSprite->RemoveChild(image->sprite);
  image->removed = true;
}

void TMapNode::ShowImage(const TString& name) {
  TRoomImage* image = FindImage(name);
  if (image == nullptr) return;
  // The parent check keeps the sprite from being added twice when it is already shown.
  if (image->sprite && image->sprite->GetParent() != mRootSprite.get()) mRootSprite->AddChild(image->sprite);
  image->removed = false;
}

void TMapNode::AddSprite(const TSpriteHandle& sprite, int32_t layer) {
  if (!sprite) return;
  // A layer of -1 means the highest layer used so far: after layers 2 and 5, -1 puts the sprite on
  // 5. A higher explicit layer raises mHighestLayer.
  if (layer == -1) layer = mHighestLayer;
  sprite->SetLayer(layer, true);
  if (layer > mHighestLayer) mHighestLayer = layer;
  mRootSprite->AddChild(sprite);
}

void TMapNode::RemoveSprite(const TSpriteHandle& sprite) {
  if (sprite) mRootSprite->RemoveChild(sprite);
}

void TMapNode::PauseAnimations() {
  for (const auto& image : mImages) {
    if (image->animation && image->sprite) image->sprite->SetPaused(true, kSpriteWholeTree);
  }
}

void TMapNode::ResumeAnimations() {
  for (const auto& image : mImages) {
    if (image->animation && image->sprite) image->sprite->SetPaused(false, kSpriteWholeTree);
  }
}

void TMapNode::ClearImages() {
  // Children added through AddSprite go too, not just image sprites, and the layer count starts
  // again from 0.
  mImages.clear();
  mRootSprite->RemoveAllChildren();
  mHighestLayer = 0;
}

void TMapNode::CreateRoomObjects(TGameWindow* window) {
  // Counted afresh on each call. Each image gets a new sprite, and mAssemblyBaseName ends up as
  // the last assembly base in the list.
  mAssemblyPieceCount = 0;
  for (const auto& owned : mImages) {
    TRoomImage& image = *owned;
    image.sprite = TAnimatedSprite::Create(image.layer);
    if (image.animation) {
      TAnimatedTextureHandle texture = GetAnimatedTexture(image.imageName, false);
      if (texture) {
        image.sprite->SetTexture(texture);
        image.sprite->PlayAnimation("main");
      } else {
        // Logged once per image name. The sprite stays without a texture but is still added to the
        // tree below.
        WriteLogLineOnce(TString("room animation:").Concat(image.imageName),
                         TString::Format("TMapNode[%s]: the animation \"%s\" of \"%s\" is missing; nothing is drawn",
                                         mName.CStr(), image.imageName.CStr(), image.name.CStr()));
      }
    } else {
      TTextureHandle texture = GetImageTexture(image);
      if (!texture) {
        WriteLogLineOnce(TString("room picture:").Concat(image.imageName),
                         TString::Format("TMapNode[%s]: the picture \"%s\" of \"%s\" is missing; nothing is drawn",
                                         mName.CStr(), image.imageName.CStr(), image.name.CStr()));
      }
      image.sprite->SetTexture(texture);
    }
    AddSprite(image.sprite, image.layer);
    if (image.kind == kImageAssemblyBase) mAssemblyBaseName = image.name;
    if (image.kind == kImageAssemblyPiece) ++mAssemblyPieceCount;
    // An object window is made only when a game window is given, and kept only if
    // AddRoomObjectWindow accepts it. It is named, placed and sized before SetUpRoomObjectWindow
    // sees it.
    TWindow* objectWindow = window != nullptr ? CreateRoomObjectWindow(image) : nullptr;
    if (objectWindow == nullptr) continue;
    if (!AddRoomObjectWindow(window, objectWindow)) continue;
    InitObjectWindow(objectWindow, image);
    image.objectWindow = objectWindow;
    SetUpRoomObjectWindow(objectWindow, image);
  }
}

void TMapNode::InitObjectWindow(TWindow* objectWindow, const TRoomImage& image) {
  objectWindow->SetName(image.name);
  // The window's top-left is the image's x and y, the same corner from which PlaceImageSprite
  // centres the picture.
  objectWindow->SetPosition(image.x, image.y);
  if (image.sprite) {
    // A sprite without a picture has empty (inverted) bounds: the window
    // keeps no size rather than a negative one.
    const TRect bounds = LoadedSpriteBounds(*image.sprite);
    if (bounds.right >= bounds.left && bounds.bottom >= bounds.top) {
      objectWindow->SetSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
  }
}

void TMapNode::DrawImages() {
  mRootSprite->GetDrawSpec().transform[2].z = 1.0f;
  // Positions are recomputed on every draw, since SetImagePosition, the blend mode and an
  // animation's frame registration point can change between frames.
  for (const auto& image : mImages) {
    if (image->sprite && !image->removed) PlaceImageSprite(*image);
  }
  mRootSprite->Draw(TDrawSpec(), kSpriteWholeTree);
}

void TMapNode::DrawHitOutlines() {
  TRenderer* renderer = TRenderer::GetInstance();
  TWindowManager* manager = GetWindowManager();
  if (renderer == nullptr || manager == nullptr || manager->GetScreen() == nullptr) return;
  const TRect screen = manager->GetScreen()->GetScreenRect();
  const TColor yellow(1.0f, 1.0f, 0.0f, 1.0f);
  for (const auto& image : mImages) {
    // Outlines are drawn only for pictures that can be picked; animations, static images and
    // removed images are skipped.
    if (!image->sprite || image->animation || image->removed || image->kind == kImageStatic) continue;
    const TRect bounds = SpriteBounds(*image->sprite);
    // The box runs from the image's x and y over the picture's width and height, each edge clamped
    // at 0: an image at x -10 that is 30 wide gives left 0, right 20.
    const int32_t left = std::max(image->x, 0);
    const int32_t top = std::max(image->y, 0);
    const int32_t right = std::max(image->x + (bounds.right - bounds.left), 0);
    const int32_t bottom = std::max(image->y + (bounds.bottom - bounds.top), 0);
    // Each outline clears depth and draws with the screen as clip and viewport. The four 2-pixel
    // bars are top, right, bottom and left, all inside the box.
    renderer->ClearDepth(1.0f);
    renderer->PushClipRect(screen);
    renderer->PushViewport(screen);
    renderer->FillRect(TRect(left, top, right, top + 2), yellow);
    renderer->FillRect(TRect(right - 2, top, right, bottom), yellow);
    renderer->FillRect(TRect(left, bottom - 2, right, bottom), yellow);
    renderer->FillRect(TRect(left, top, left + 2, bottom), yellow);
    renderer->PopViewport();
    renderer->PopClipRect();
  }
}

bool TMapNode::HitTestImage(const TString& name, const TPoint& point) {
  const TDrawSpec& rootSpec = mRootSprite->GetDrawSpec();
  // Runs back to front from the newest record. The first image whose pixels under the point reach
  // alpha 64 decides, so a hit on another image in front returns false even when the named one
  // lies beneath.
  for (auto image = mImages.rbegin(); image != mImages.rend(); ++image) {
    // A collected or hidden picture is off the scene: it hides nothing.
    if (!(*image)->sprite || (*image)->removed) continue;
    // The sprite is placed first, so the test uses the same position that drawing would.
    PlaceImageSprite(**image);
    if ((*image)->sprite->HitTest(point, rootSpec, kHitAlphaThreshold, kSpriteWholeTree)) return (*image)->name == name;
  }
  return false;
}

}  // namespace TL50
