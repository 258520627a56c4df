// Collectable objects headless: one collecting click, the pick-up sound and the progress blockers by kind and room, and the
// flight to the HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/windows/quill_sound.h"
#include "game/world/room_manager.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

constexpr const char kPrefix[] = "locations/hall/static/";

class CollectableObjectTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    Run("gHogObjectSound = 'hog.ogg' gInventoryObjectSound = 'inventory.ogg' gCollectedObjectVolume = 0.5");
  }
  // A 40 x 40 picture of the room.
  void Picture(const char* name) { AddTexture((std::string(kPrefix) + name).c_str(), 40, 40, true); }
  // The file the object's pick-up sound window plays; "" without one.
  std::string SoundOf(TWindow* object) {
    for (TWindow* child : object->GetChildren()) {
      if (TQuillSound* sound = WindowCast<TQuillSound>(child)) return sound->GetFileName().CStr();
    }
    return "";
  }
  TMapNode* Node() { return TRoomManager::GetInstance()->GetCurrentNode(); }
  // The room's vase, a 40 x 40 picture at (100, 100), collected by a click
  // and set flying.
  TCollectableObject* FlyingVase() {
    Picture("vase");
    SetUpScript("hall", "AddGetImage('vase', 100, 100, 1)");
    Open("name = 'hall'", kDialog);
    FadeIn();
    TCollectableObject* vase = Object<TCollectableObject>("vase");
    Click(110, 110);
    vase->StartFlight();
    return vase;
  }
};

TEST_F(CollectableObjectTest, AClickCollectsOnceWithItsCommandAndSound) {
  AddTexture("coin_pic", 30, 30);
  Open("name = 'hall', CollectableObject{ name = 'coin', x = 200, y = 200, w = 30, h = 30, image = 'coin_pic', "
       "command = function() return 'got' end }, CollectableObject{ name = 'hidden', hidden = true, x = 300, "
       "y = 300, w = 10, h = 10, gameprogresscritical = 'yes' }",
       kDialog);
  FadeIn();
  TakeCommands();
  TCollectableObject* coin = Object<TCollectableObject>("coin");
  EXPECT_FALSE(Visible(Object<TCollectableObject>("hidden")));
  EXPECT_FALSE(Object<TCollectableObject>("hidden")->IsProgressCritical()) << "a string is no boolean";
  // Not while an item is held.
  Hold("key");
  Click(210, 210);
  EXPECT_FALSE(coin->IsCollected());
  Inventory()->ClearHeldItem();
  Click(210, 210);
  EXPECT_TRUE(coin->IsCollected());
  EXPECT_EQ(TakeCommands(), "CollectableObject:coin=got");
  EXPECT_EQ(SoundOf(coin), "inventory.ogg");
  Click(210, 210);
  EXPECT_EQ(TakeCommands(), "") << "a second click is ignored";
  // A custom sound replaces the global one.
  Run("AddCustomGetSound('hidden', 'chime.ogg')");
  EXPECT_EQ(Object<TCollectableObject>("hidden")->GetCustomGetSound(), TString("chime.ogg"));
}

// Kinds 2 and 3 lower the room's progress blockers outside hidden-object
// rooms; 1 and 7 never. The sound follows the kind and the room.
TEST_F(CollectableObjectTest, BlockersAndSoundsFollowTheKindAndTheRoom) {
  for (const char* name : {"feather", "vase", "ring", "puzzle"}) Picture(name);
  SetUpScript("hall", "AddAbilityGetImage('feather', 0, 0, 1) AddGetImage('vase', 100, 0, 1) "
                      "AddGetImage('ring', 200, 0, 1) AddPuzzleGetImage('puzzle', 300, 0, 1)");
  struct TRow {
    bool hog;
    int blockersLeft;
    const char* vaseSound;
  };
  for (const TRow& row : {TRow{false, 8, "inventory.ogg"}, TRow{true, 10, "hog.ogg"}}) {
    Open(std::string("name = 'hall'") + (row.hog ? ", hog = true" : ""), kDialog);
    FadeIn();
    Node()->SetNumProgressBlockers(10);
    for (int x : {10, 110, 210, 310}) Click(x, 10);
    EXPECT_EQ(Progress()->GetPrefInt("hall_NumProgressBlockers"), row.blockersLeft) << row.hog;
    EXPECT_EQ(SoundOf(Object<TCollectableObject>("vase")), row.vaseSound);
    EXPECT_EQ(SoundOf(Object<TCollectableObject>("feather")), "inventory.ogg") << "an ability pick-up";
    CloseRoom();
  }
}

// The flight: a straight line that reaches its target as the alpha reaches
// 0, then one second until the object hides.
TEST_F(CollectableObjectTest, TheFlightArrivesAsItFadesOutAndHidesASecondLater) {
  TCollectableObject* vase = FlyingVase();
  ASSERT_TRUE(vase->IsCollected());
  const TPoint target(manager_->GetScreen()->GetWidth() / 2, manager_->GetScreen()->GetHeight());
  int fadedAt = -1;
  int hiddenAt = -1;
  for (int ms = 0; ms < 4000 && hiddenAt < 0; ms += 16) {
    Frames(16);
    const float alpha = vase->GetAlpha();
    EXPECT_GE(alpha, 0.0f);
    if (alpha > 0.0f) {
      // On the line between the start and the target.
      const TPoint at = vase->GetRect().TopLeft();
      EXPECT_NEAR(float(at.x), alpha * 100.0f + (1.0f - alpha) * float(target.x), 1.0f);
    } else if (fadedAt < 0) {
      fadedAt = ms;
      EXPECT_EQ(vase->GetRect().TopLeft().x, target.x);
      EXPECT_EQ(vase->GetRect().TopLeft().y, target.y);
    }
    if (!Visible(vase)) hiddenAt = ms;
  }
  ASSERT_GE(fadedAt, 0);
  ASSERT_GE(hiddenAt, 0);
  EXPECT_GE(hiddenAt - fadedAt, 1000 - 16);
  EXPECT_LE(hiddenAt - fadedAt, 1000 + 16);
  // Put back by the room: at its start, whole and clickable again.
  Run("SetItemFound('vase', false)");
  EXPECT_TRUE(Visible(vase));
  EXPECT_EQ(Box(vase), "100,100 40x40");
  EXPECT_FLOAT_EQ(vase->GetAlpha(), 1.0f);
  EXPECT_FALSE(vase->IsCollected());
}

// Put back by the room, objects watch for the pointer to leave them, and so
// hear presses anywhere: a click collects only the object under it.
TEST_F(CollectableObjectTest, ObjectsPutBackTakeOnlyTheClicksOnThem) {
  for (const char* name : {"vase", "ring", "cup"}) Picture(name);
  SetUpScript("hall", "AddGetImage('vase', 100, 100, 1) AddGetImage('ring', 200, 100, 1) "
                      "AddGetImage('cup', 300, 100, 1)");
  Open("name = 'hall', hog = true", kDialog);
  FadeIn();
  Click(110, 110);
  Click(210, 110);
  Run("SetItemFound('vase', false) SetItemFound('ring', false)");
  Click(310, 110);
  EXPECT_TRUE(Object<TCollectableObject>("cup")->IsCollected());
  EXPECT_FALSE(Object<TCollectableObject>("vase")->IsCollected());
  EXPECT_FALSE(Object<TCollectableObject>("ring")->IsCollected());
  Click(210, 110);
  EXPECT_TRUE(Object<TCollectableObject>("ring")->IsCollected());
  EXPECT_FALSE(Object<TCollectableObject>("vase")->IsCollected());
}

// A screen over the room (the pause screen) stops the room's clock: the
// flight stands where it was and goes on from there, as its pick-up effect
// does, instead of jumping by the time the room stood still.
TEST_F(CollectableObjectTest, TheFlightStandsStillWhileTheRoomIsCovered) {
  TCollectableObject* vase = FlyingVase();
  Frames(304);
  const float before = vase->GetAlpha();
  Frames(16);
  const float alpha = vase->GetAlpha();
  const TPoint at = vase->GetRect().TopLeft();
  ASSERT_GT(alpha, 0.5f);
  ASSERT_LT(alpha, before);
  Push("pausemenu", TRect(0, 0, 1024, 768));
  Frames(5000);
  manager_->DoPopModal(TString("pausemenu"));
  EXPECT_FLOAT_EQ(vase->GetAlpha(), alpha);
  // One frame on: one frame's fade, a few pixels on.
  Frames(16);
  EXPECT_NEAR(vase->GetAlpha(), alpha - (before - alpha), 0.0001f);
  EXPECT_NEAR(vase->GetRect().left, at.x, 4);
  EXPECT_NEAR(vase->GetRect().top, at.y, 4);
  EXPECT_TRUE(Visible(vase));
}

TEST_F(CollectableObjectTest, AMetascrollFliesToTheMapButtonOnlyWhileItShows) {
  Picture("metascroll_1");
  SetUpScript("hall", "AddGetImage('metascroll_1', 0, 0, 1)");
  for (const bool shown : {true, false}) {
    Progress()->SetPrefBool("map_btn_visible", shown);
    Open("name = 'hall'", std::string(kDialog) + ", QuillButton{ name = 'btn_map', x = 600, y = 400, w = 40, h = 40 }");
    FadeIn();
    TCollectableObject* scroll = Object<TCollectableObject>("metascroll_1");
    Click(10, 10);
    scroll->StartFlight();
    Frames(3000);
    const TPoint expected = shown ? TPoint(600, 400)
                                  : TPoint(manager_->GetScreen()->GetWidth() / 2, manager_->GetScreen()->GetHeight());
    EXPECT_EQ(scroll->GetRect().left, expected.x) << shown;
    EXPECT_EQ(scroll->GetRect().top, expected.y) << shown;
    CloseRoom();
  }
}

TEST_F(CollectableObjectTest, AnObjectAtItsTargetFadesForOnePointTwoSeconds) {
  const int x = manager_->GetScreen()->GetWidth() / 2;
  const int y = manager_->GetScreen()->GetHeight();
  AddTexture("coin_pic", 30, 30);
  Open("name = 'hall', CollectableObject{ name = 'coin', x = " + std::to_string(x) + ", y = " + std::to_string(y) +
       ", w = 30, h = 30, image = 'coin_pic' }");
  TCollectableObject* coin = Object<TCollectableObject>("coin");
  coin->StartFlight();
  Frames(16);  // the first frame only takes the time
  int faded = 0;
  while (coin->GetAlpha() > 0.0f && faded < 3000) {
    Frames(16);
    faded += 16;
  }
  EXPECT_GE(faded, 1200 - 16);
  EXPECT_LE(faded, 1200 + 16);
}

}  // namespace
}  // namespace TL50
