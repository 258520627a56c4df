// Animation paths headless: the node chain in the script's order, the
// easing of an open chain, Catmull-Rom on a closed one, the linear
// two-node path, nodes without length, loop delays, the room's pause,
// "hidebeforestart", and pictures and effects that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {
namespace {

class AnimPathTest : public RoomFixture {
 protected:
  // The bird picture is 8 x 8. The script is set up for the room "hall" before any test opens it.
  void SetUp() override {
    RoomFixture::SetUp();
    AddTexture("bird", 8, 8);
    SetUpScript("hall", "");
  }

  // A path "bird" in the hall from the fields and node list.
  TAnimPath* OpenPath(const std::string& fields, const std::string& nodes) {
    // The comma before the nodes is added only when there are nodes.
    Open("name = 'hall'", "AnimPath{ name = 'bird', image = 'bird', " + fields + (nodes.empty() ? "" : ", ") +
                              nodes + " }");
    return WindowCast<TAnimPath>(Find("bird"));
  }

  static std::string Node(int x, int y, int length) {
    return "AnimPathNode{ x = " + std::to_string(x) + ", y = " + std::to_string(y) +
           ", length = " + std::to_string(length) + " }";
  }
  // "x,y" in one string, so a single comparison shows both coordinates.
  static std::string Where(const TAnimPathBase& path) {
    return std::to_string(path.GetPosX()) + "," + std::to_string(path.GetPosY());
  }
};

TEST_F(AnimPathTest, AnOpenChainEasesNodeToNodeAndAClosedOneCurvesForEver) {
  const std::string nodes = Node(0, 0, 100) + ", " + Node(100, 0, 100) + ", " + Node(100, 100, 100);
  // Three nodes, 100 per segment. The open chain eases each segment with (1 - cos(pi t)) / 2.
  TAnimPath* open = OpenPath("continuouspath = false, stopped = true", nodes);
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->GetNodeCount(), 3u);
  EXPECT_EQ(open->GetNode(0)->GetX(), 0) << "the nodes keep the script's order";
  EXPECT_EQ(open->GetNode(2)->GetY(), 100);
  open->Restart();
  EXPECT_EQ(Where(*open), "0,0");
  ASSERT_TRUE(open->Advance(50));
  // (1 - cos(pi / 2)) / 2 is a hair below 0.5: the position truncates.
  EXPECT_EQ(Where(*open), "49,0") << "half way through the cosine ease";
  ASSERT_TRUE(open->Advance(25));
  // At t = 0.75: (1 + 0.7071) / 2 = 0.8536, so 85.
  EXPECT_EQ(Where(*open), "85,0");
  ASSERT_TRUE(open->Advance(75));
  EXPECT_EQ(Where(*open), "100,49") << "the second segment eases from B to C";
  // Total 210 is past the chain's 200, so Advance returns false.
  EXPECT_FALSE(open->Advance(60)) << "the chain ends after C";
  // The room is closed so the next path named 'bird' is the only one found.
  CloseRoom();

  TAnimPath* closed = OpenPath("stopped = true", nodes);
  closed->Restart();
  ASSERT_TRUE(closed->Advance(50));
  // Catmull-Rom through C, A, B, C at t = 0.5: 43.75 and -12.5, truncated.
  EXPECT_EQ(Where(*closed), "43,-12");
  ASSERT_TRUE(closed->Advance(100000)) << "a closed chain never ends";
  EXPECT_GE(closed->GetCurrentIndex(), 0);
}

TEST_F(AnimPathTest, TwoNodesMoveLinearlyAndNodesWithoutLengthArePassedOver) {
  TAnimPath* two = OpenPath("continuouspath = false, stopped = true",
                            Node(0, 0, 100) + ", AnimPathNode{ x = 100, y = 50, alpha = 0, angle = 90 }");
  two->Restart();
  ASSERT_TRUE(two->Advance(25));
  // 25 of 100: x 25, y 12.5 truncated to 12. Alpha goes 1 to 0, giving 0.75. Angle goes 0 to 90,
  // giving 22.5, stored as 22.
  EXPECT_EQ(Where(*two), "25,12");
  EXPECT_FLOAT_EQ(two->GetAlpha(), 0.75f);
  EXPECT_EQ(two->GetRotation(), 22);
  CloseRoom();

  // A node of length 0 is passed as soon as time passes, and the last
  // segment's 0 gives t = 1, not 0 / 0.
  TAnimPath* zero = OpenPath("continuouspath = false, stopped = true",
                             Node(0, 0, 0) + ", " + Node(10, 0, 0) + ", " + Node(20, 0, 0));
  zero->Restart();
  // Advance(0) already moves past the first node and returns true; one more unit ends the chain.
  EXPECT_TRUE(zero->Advance(0));
  EXPECT_EQ(Where(*zero), "10,0");
  EXPECT_FALSE(zero->Advance(1));
  CloseRoom();

  // A closed chain of nodes without length stands instead of turning for
  // ever.
  TAnimPath* still = OpenPath("stopped = true", Node(5, 5, 0) + ", " + Node(9, 9, 0));
  still->Restart();
  // Still running with a valid index after time passes, not stuck in an endless loop.
  EXPECT_TRUE(still->Advance(16));
  EXPECT_GE(still->GetCurrentIndex(), 0);
}

TEST_F(AnimPathTest, ALoopWaitsItsDelayAndAnOpenLoopWithoutDelayRestarts) {
  TAnimPath* path = OpenPath("continuouspath = false, minloopdelay = 1000, maxloopdelay = 1000",
                             Node(0, 0, 100) + ", " + Node(100, 0, 100));
  ASSERT_NE(path->GetSprite(), nullptr);
  EXPECT_EQ(path->GetLoopDelayLeft(), 1000) << "the first pass waits too";
  // The times at which the path starts and ends its passes.
  std::vector<uint32_t> starts;
  std::vector<uint32_t> ends;
  // A negative index marks waiting between passes, so each change of sign is a start or an end.
  int previous = path->GetCurrentIndex();
  for (int frame = 0; frame < 200; ++frame) {
    Frames(16);
    const int now = path->GetCurrentIndex();
    if (now >= 0 && previous < 0) starts.push_back(time_.Get());
    if (now < 0 && previous >= 0) ends.push_back(time_.Get());
    previous = now;
  }
  ASSERT_GE(starts.size(), 2u);
  ASSERT_GE(ends.size(), 1u);
  EXPECT_GT(starts[1] - ends[0], 1000u) << "more than the delay";
  // The delay is checked once per Frames(16) call, so the gap may exceed 1000 by up to three of
  // those steps.
  EXPECT_LE(starts[1] - ends[0], 1000u + 3 * 16) << "tested once per period";
  EXPECT_EQ(path->GetNode(0)->GetX(), 0);
  CloseRoom();

  // Without a delay the path runs off its end once more and starts again.
  path = OpenPath("continuouspath = false", Node(0, 0, 30) + ", " + Node(30, 0, 30));
  int restarts = 0;
  previous = path->GetCurrentIndex();
  for (int frame = 0; frame < 40; ++frame) {
    Frames(16);
    if (path->GetCurrentIndex() == 0 && previous != 0) ++restarts;
    previous = path->GetCurrentIndex();
  }
  EXPECT_GE(restarts, 3);
  EXPECT_FALSE(path->IsStopped());
}

TEST_F(AnimPathTest, ThePausedRoomResumesThePathWhereItWasAndAStoppedPathStaysStopped) {
  Open("name = 'hall'",
       "AnimPath{ name = 'bird', image = 'bird', continuouspath = false, " + Node(0, 0, 10000) + ", " +
           Node(10000, 0, 10000) + " }, AnimPath{ name = 'idle', image = 'bird', stopped = true, " +
           Node(0, 0, 10) + ", " + Node(5, 5, 10) + " }");
  auto* path = WindowCast<TAnimPath>(Find("bird"));
  auto* idle = WindowCast<TAnimPath>(Find("idle"));
  // The first segment is 10000 long, so after Frames(1000) the eased x is past 800 but far from
  // the end.
  Frames(1000);
  const int before = path->GetPosX();
  EXPECT_GT(before, 800);
  // The room's pause stops the path, and 5000 more leave x unchanged.
  room_->PauseWindowAnimation(true);
  EXPECT_TRUE(path->IsStopped());
  Frames(5000);
  EXPECT_EQ(path->GetPosX(), before);
  room_->PauseWindowAnimation(false);
  EXPECT_TRUE(idle->IsStopped()) << "stopped before the pause";
  Frames(64);
  EXPECT_GT(path->GetPosX(), before);
  EXPECT_LE(path->GetPosX(), before + 64) << "the paused time is not counted";
  // The room's script functions reach it by name.
  Run("x = GetAnimPathPosX('bird') nobody = GetAnimPathPosX('nobody') StopAnimPath('bird')");
  EXPECT_EQ(Global("x"), std::to_string(path->GetPosX()));
  // An unknown name yields 0.
  EXPECT_EQ(Global("nobody"), "0");
  EXPECT_TRUE(path->IsStopped());
}

TEST_F(AnimPathTest, HiddenBeforeStartTheSpriteShowsWhereThePathHasGot) {
  TAnimPath* path = OpenPath("continuouspath = false, hidebeforestart = true",
                             Node(0, 0, 1000) + ", " + Node(1000, 0, 1000));
  ASSERT_NE(path->GetSprite(), nullptr);
  // hidebeforestart hides the sprite while the path runs.
  EXPECT_FALSE(path->GetSprite()->IsVisible());
  Frames(500);
  Run("ShowAnimPath('bird', true)");
  EXPECT_TRUE(path->GetSprite()->IsVisible());
  Frames(32);
  // After 532 on a 1000-long eased segment, the third row of the draw transform lies between 300
  // and 600. Showing the sprite does not restart the path.
  const TVec3 at = path->GetSprite()->GetDrawSpec().transform[2];
  EXPECT_GT(at.x, 300.0f);
  EXPECT_LT(at.x, 600.0f);
}

TEST_F(AnimPathTest, APictureOrEffectThatCannotBeMadeLeavesThePathWithoutSprite) {
  AddFile("fx/broken.lua", "this is no effect");
  Open("name = 'hall'", "AnimPath{ name = 'ghost', image = 'nowhere', " + Node(0, 0, 10) + ", " + Node(1, 1, 10) +
                            " }, AnimPathFX{ name = 'spark', particleFX = 'absent', " + Node(0, 0, 10) + ", " +
                            Node(1, 1, 10) + " }, AnimPathFX{ name = 'smoke', particleFX = 'broken', " +
                            Node(0, 0, 10) + ", " + Node(1, 1, 10) + " }");
  // The missing picture, the missing effect file and the script that is no effect each leave the
  // path without its sprite or effect. Each failure is logged.
  EXPECT_EQ(WindowCast<TAnimPath>(Find("ghost"))->GetSprite(), nullptr);
  EXPECT_EQ(WindowCast<TAnimPathFX>(Find("spark"))->GetEffect(), nullptr);
  EXPECT_EQ(WindowCast<TAnimPathFX>(Find("smoke"))->GetEffect(), nullptr);
  const std::string log = TakeLog();
  EXPECT_NE(log.find("\"nowhere\" cannot be loaded"), std::string::npos);
  EXPECT_NE(log.find("fx/absent.lua cannot be made"), std::string::npos);
  EXPECT_NE(log.find("fx/broken.lua cannot be made"), std::string::npos);
  // The script functions and frames then run on these paths; the test passes if they return.
  Run("PlayAnimPath('ghost') PlayAnimPathFX('spark') ShowAnimPathFX('smoke', true) StartAnimation('ghost')");
  Frames(64);
}

TEST_F(AnimPathTest, AnEffectPathFollowsEndsOnceAndIsNotRestartedByTheRoomsResume) {
  // The effect script sets four particles and an empty Update.
  AddFile("fx/glow.lua", "SetNumParticles(4)\nfunction Update(s) end\n");
  Open("name = 'hall'", "AnimPathFX{ name = 'spark', particleFX = 'glow', loop = false, continuouspath = false, "
                        "onend = function() return 'ended' end, " +
                            Node(0, 0, 100) + ", AnimPathNode{ x = 100, y = 40, scaleX = 3 } }");
  auto* path = WindowCast<TAnimPathFX>(Find("spark"));
  ASSERT_NE(path->GetEffect(), nullptr);
  Frames(64);
  ASSERT_GE(path->GetCurrentIndex(), 0);
  const TVec3 at = path->GetEffect()->GetDrawSpec().transform[2];
  EXPECT_EQ(at.x, float(path->GetPosX()));
  // The second node's scaleX of 3 makes the x scale grow above 1 partway along.
  EXPECT_GT(path->GetEffect()->GetDrawSpec().transform[0].x, 1.0f) << "scaled on its way to 3";
  Frames(200);
  EXPECT_TRUE(path->IsStopped());
  // The onend return value arrives once, as a command naming the window.
  EXPECT_EQ(TakeCommands(), "GameWindow:spark=ended");
  room_->PauseWindowAnimation(true);
  room_->PauseWindowAnimation(false);
  Frames(64);
  // A finished path with loop = false is not restarted by the room's pause and resume, and sends
  // no second command.
  EXPECT_TRUE(path->IsStopped()) << "a finished effect stays finished";
  EXPECT_EQ(TakeCommands(), "");
  // Hidden it stops; shown it runs from where it was.
  Run("PlayAnimPathFX('spark') ShowAnimPathFX('spark', false)");
  EXPECT_TRUE(path->IsStopped());
  EXPECT_FALSE(path->GetEffect()->IsVisible());
  Run("ShowAnimPathFX('spark', true)");
  Frames(48);
  EXPECT_FALSE(path->IsStopped());
  EXPECT_GT(path->GetPosX(), 0);
}

}  // namespace
}  // namespace TL50
