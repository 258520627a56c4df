// A pixel-tested pick-up on the real display: its transparent pixels and
// the pixels a later picture covers do not collect it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/collectable_object.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

TEST(CollectablePickTest, APixelTestedPickUpMissesTransparentAndCoveredPixels) {
  TGameRun game;
  const std::string folder = "locations/hall/static/";
  // The ring's left half is transparent.
  std::vector<uint32_t> ring(40 * 40, 0xFFE0C040u);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 20; ++x) ring[size_t(y * 40 + x)] = 0x00E0C040u;
  }
  game.WritePng(folder + "ring.png", 40, 40, ring);
  game.WritePng(folder + "cover.png", 20, 20);
  game.WriteAsset(folder + "setup.lua", "AddGetImageHitTest('ring', 100, 100, 1) AddStaticImage('cover', 120, 100, 2)");
  std::vector<bool> collected;
  game.Run([&](int step) {
    if (step == 1) {
      RunLua("PushModal('hall') MakeDialog{ GameWindow{ name = 'hall', x = 0, y = 0, w = 1024, h = 768 } }");
      return true;
    }
    TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
    for (const auto& image : node->GetImages()) {
      if (image->sprite->GetRect(TDrawSpec(), 0).GetWidth() <= 0) return true;
    }
    auto* object = WindowCast<TCollectableObject>(TRoomManager::GetInstance()->GetGameWindow()->FindWindow("ring"));
    if (object == nullptr) return false;
    // Client points of the 40 x 40 window at (100, 100).
    for (const TPoint point : {TPoint(10, 30), TPoint(30, 10), TPoint(30, 30)}) {
      object->OnMouseUp(point);
      collected.push_back(object->IsCollected());
    }
    return false;
  });
  EXPECT_EQ(collected, (std::vector<bool>{false, false, true})) << "transparent, covered, opaque";
}

}  // namespace
}  // namespace TL50
