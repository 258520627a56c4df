// One picture or animation of a room, as the room's set-up script declared
// it ("AddStaticImage", "AddGetImage", "AddAnim" ...): its object name, the
// asset it shows, its kind, where it stands and on which sprite layer, its
// blend mode, and once the room is built its sprite and object window.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/sprite/animated_sprite.h"

namespace TL50 {

class TWindow;

// What a room image is, and which object window the room makes for it.
enum TRoomImageKind : int32_t {
  kImageStatic = 0,         // a picture or animation only
  kImageAbilityGet = 1,     // an ability pick-up
  kImageGet = 2,            // a collectable
  kImageGetHitTest = 3,     // a collectable tested by its pixels
  kImageAssemblyBase = 4,   // the base of an assembly puzzle
  kImageAssemblyPiece = 5,  // a piece of an assembly puzzle
  kImageDragable = 6,       // an object the player carries
  kImagePuzzleGet = 7,      // a puzzle pick-up
};
constexpr int32_t kRoomImageKindCount = 8;

struct TRoomImage {
  TString name;       // the object name, also its object window's name
  TString imageName;  // image prefix + name for pictures; the animation as given
  TRoomImageKind kind = kImageStatic;
  bool animation = false;
  // A picture's top-left corner; an animation's point to which its frame's
  // registration offset is added.
  int32_t x = 0;
  int32_t y = 0;
  int32_t layer = 0;
  int32_t blendMode = 0;
  int32_t initialValue = 0;  // handed to a draggable's set-up
  TWindow* objectWindow = nullptr;  // not owned: the window tree owns it
  TAnimatedSpriteHandle sprite;     // empty until the room is built
  // The sprite is off the room's root sprite (collected or hidden).
  bool removed = false;
};

// Whether the name ends with "_s", "_c" or "_i".
bool EndsWithSuffix(const TString& name, const char* suffix);
// The name without a last "_s", "_c" or "_i"; the name itself otherwise.
TString StripImageSuffix(const TString& name);

}  // namespace TL50
