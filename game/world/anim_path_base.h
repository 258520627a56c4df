// What the two kinds of animation path share: a chain of nodes (copied from
// the path window's "AnimPathNode" children, in the order the room's script
// wrote them) that a picture or an effect follows, node by node, easing
// in and out on an open chain and on Catmull-Rom curves on a closed one;
// at its end the path waits a random loop delay and starts again, or stops
// and raises its "onend" function ("GameWindow:<path name>").
//
// Style keys: "layer" (0), "rootx", "rooty" (0, added to every position),
// "continuouspath" (true: the chain is closed), "minloopdelay",
// "maxloopdelay" (ms, 0; a negative delay counts as 0 and a maximum below
// the minimum as the minimum), "loop" (true), "stopped" (false),
// "hideonend" (false), "onend" (function).
//
// The loop delays are drawn from a generator of the path's own, seeded with
// the platform timer when the path is made. The path steps on the platform
// timer every 16 ms while it runs; a stopped path's window animation ends,
// and whatever clears the stop starts it again.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/matrix.h"
#include "core/base/random.h"
#include "core/base/vec.h"
#include "core/script/lua_wrappers.h"
#include "core/sprite/sprite.h"
#include "core/window/window.h"
#include "game/world/anim_path_node.h"

namespace TL50 {

class TMapNode;

// The transform of a moved sprite: the identity scaled, turned by the
// degrees and moved to the point.
TMat3 AnimPathTransform(const TVec2& scale, float degrees, float x, float y);

class TAnimPathBase : public TWindow {
 public:
  // The period of the path's steps, in ms.
  static constexpr uint32_t kStepMs = 16;
  // Where a hidden picture is parked.
  static constexpr float kParkedAt = 2000.0f;

  TAnimPathBase();
  // No window type of its own: the id is the address of this function.
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimPathBase"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAnimPathBase() override;

  // Reads the style keys and copies the node children.
  void PostChildrenInit(TWindowStyle& style) override;
  // One step of the path; false (the step task ends) while stopped.
  bool OnAnimate() override;

  // Loops again after a random delay, or stops.
  virtual void OnPathEnd();
  // Finished: stopped, with the end's work. Not finished: runs on.
  virtual void SetFinished(bool finished);
  // A pause that keeps the path where it is; resuming does not count the
  // time paused.
  virtual void SetStopped(bool stop);
  // Back to the first node (nothing with fewer than two nodes).
  virtual void Restart();
  // Moves on by the milliseconds; false once the path has run off its end.
  virtual bool Advance(int32_t dt);

  void AddNode(int32_t x, int32_t y, int32_t length, float angle, const TVec2& scale, float alpha);
  // Loop delay left = a draw between the minimum and the maximum delay.
  void RandomLoopDelay();
  // The node after the current one (the first after the last on a closed
  // chain) and the one after that; false at the end of an open chain and
  // without a current node.
  bool FindNext();

  // The interpolated position, without the root.
  int32_t GetPosX() const { return mPosX; }
  int32_t GetPosY() const { return mPosY; }
  int32_t GetRotation() const;
  virtual void SetRoot(int32_t x, int32_t y);
  int32_t GetRootX() const { return mRootX; }
  int32_t GetRootY() const { return mRootY; }
  float GetAngle() const { return mAngle; }
  float GetAlpha() const { return mAlpha; }
  const TVec2& GetScale() const { return mScale; }
  bool IsStopped() const { return mStopped; }
  bool IsLooping() const { return mLoop; }
  int32_t GetLoopDelayLeft() const { return mLoopDelayLeft; }
  int32_t GetLayer() const { return mLayer; }
  size_t GetNodeCount() const { return mNodes.size(); }
  const TAnimPathNode* GetNode(size_t index) const { return mNodes[index].get(); }
  // Index of the current node; -1 when the path waits.
  int32_t GetCurrentIndex() const { return IndexOf(mCurrent); }

  // The room's pause stopped the path (and its resume starts it again).
  bool IsPausedByRoom() const { return mPausedByRoom; }
  void SetPausedByRoom(bool paused) { mPausedByRoom = paused; }

 protected:
  // Whether the path moves something (its step task runs only then).
  virtual bool HasSprite() const = 0;
  // Puts the moved sprite where the path now is.
  virtual void ApplyTransform() = 0;
  // The step task runs again (when there is something to move).
  void StartSteps();
  // The transform of a hidden sprite: unturned and unscaled at kParkedAt.
  static TMat3 ParkedTransform() { return AnimPathTransform(TVec2(1.0f, 1.0f), 0.0f, kParkedAt, kParkedAt); }
  bool HidesOnEnd() const { return mHideOnEnd; }
  void SetStoppedFlag(bool stopped) { mStopped = stopped; }
  // The room node whose sprites hold the moved sprite: the current room.
  TMapNode* TakeRoomNode();
  TMapNode* GetRoomNode() const { return mRoomNode; }
  // Takes the moved sprite off the room's sprites while the rooms exist.
  void RemoveFromRoom(const TSpriteHandle& sprite);

 private:
  int32_t IndexOf(const TAnimPathNode* node) const;
  const TAnimPathNode* After(const TAnimPathNode* node) const;
  void Interpolate(double t);

  TMapNode* mRoomNode = nullptr;  // not owned
  std::vector<std::unique_ptr<TAnimPathNode>> mNodes;
  int32_t mLayer = 0;
  int32_t mRootX = 0;
  int32_t mRootY = 0;
  const TAnimPathNode* mPrevious = nullptr;
  const TAnimPathNode* mCurrent = nullptr;
  const TAnimPathNode* mNext = nullptr;
  const TAnimPathNode* mAfterNext = nullptr;
  int32_t mElapsed = 0;
  int32_t mPosX = 0;
  int32_t mPosY = 0;
  float mAngle = 0.0f;
  float mAlpha = 1.0f;
  TVec2 mScale{1.0f, 1.0f};
  bool mContinuous = true;
  uint32_t mLastTime = 0;
  TRandom mRandom;
  int32_t mMinLoopDelay = 0;
  int32_t mMaxLoopDelay = 0;
  int32_t mLoopDelayLeft = 0;
  bool mLoop = true;
  bool mStopped = true;
  bool mHideOnEnd = false;
  bool mPausedByRoom = false;
  std::unique_ptr<TLuaFunction> mOnEnd;
};

}  // namespace TL50
