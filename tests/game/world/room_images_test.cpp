// Room images on the real display: the pick by pixels (the later picture
// wins, transparent pixels and removed pictures let the click through) and
// an animation placed by its frame's registration point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/room_manager.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

// A 40 x 20 strip of two frames, registration point (10, 5).
constexpr const char kStripXml[] =
    "<sequence name='strip'>\n"
    "  <img name='strip.png' w='80' h='20'/>\n"
    "  <framelist>\n"
    "    <frame name='a' x='0' y='0' w='40' h='20' regx='10' regy='5'/>\n"
    "    <frame name='b' x='40' y='0' w='40' h='20' regx='10' regy='5'/>\n"
    "  </framelist>\n"
    "  <timeline name='main' frametime='100'><keyframe frame='1'/><keyframe frame='2'/></timeline>\n"
    "</sequence>\n";

TEST(RoomImagesTest, ThePickGoesToTheTopmostPixelOfAPictureStillInTheRoom) {
  TGameRun game;
  const std::string folder = "locations/hall/static/";
  game.WritePng(folder + "back.png", 100, 100);
  // The front picture's left half is transparent.
  std::vector<uint32_t> front(100 * 100, 0xFFC06030u);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 50; ++x) front[size_t(y * 100 + x)] = 0x00C06030u;
  }
  game.WritePng(folder + "front.png", 100, 100, front);
  game.WritePng(folder + "under.png", 60, 60);
  game.WritePng(folder + "cup.png", 60, 60);
  game.WritePng("anim/strip.png", 80, 20);
  game.WriteAsset("anim/strip.xml", kStripXml);
  game.WriteAsset(folder + "setup.lua",
                  "AddStaticImage('back', 100, 100, 0) AddStaticImage('front', 100, 100, 1) "
                  "AddStaticImage('under', 300, 100, 0) AddGetImage('cup', 300, 100, 2) "
                  "AddAnim('flame', 'anim/strip.xml', 500, 300, 3, false)");
  std::vector<std::string> picks;
  std::string placed;
  game.Run([&](int step) {
    if (step == 1) {
      RunLua("PushModal('hall') MakeDialog{ GameWindow{ name = 'hall', x = 0, y = 0, w = 1024, h = 768 } }");
      return true;
    }
    // The pictures load on the loader thread.
    TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
    for (const auto& image : node->GetImages()) {
      if (image->sprite->GetRect(TDrawSpec(), 0).GetWidth() <= 0) return true;
    }
    auto pick = [&](int x, int y) {
      std::string hit;
      for (const char* name : {"back", "front", "under", "cup", "flame"}) {
        if (node->HitTestImage(name, TPoint(x, y))) hit += name;
      }
      picks.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + (hit.empty() ? "-" : hit));
    };
    pick(175, 150);  // the front's opaque half
    pick(125, 150);  // the front's transparent half: the back
    pick(330, 130);  // the cup over the picture below
    node->HideImage("cup");
    pick(330, 130);  // the cup collected: the picture below
    pick(50, 50);    // nothing
    pick(501, 301);  // the animation's first pixel
    pick(499, 301);
    const TRoomImage* flame = node->FindImage("flame");
    const TVec3 at = flame->sprite->GetDrawSpec().transform[2];
    placed = std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
    return false;
  });
  EXPECT_EQ(picks, (std::vector<std::string>{"175,150:front", "125,150:back", "330,130:cup", "330,130:under",
                                             "50,50:-", "501,301:flame", "499,301:-"}));
  EXPECT_EQ(placed, "510,305") << "placed by the registration point, not the centre";


}

}  // namespace
}  // namespace TL50
