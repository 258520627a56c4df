/*
 * Moves a path along its node chain in time. PostChildrenInit reads the style and copies the node
 * children into owned nodes, and Restart places the path on the first node. Each OnAnimate step
 * measures the time since the last step and hands it to Advance, which passes finished segments
 * and then calls Interpolate to set position, angle, scale and alpha from up to four neighbouring
 * nodes. At the end, OnPathEnd either draws a loop delay, during which the current node may be
 * null, or stops the path, and that stop raises "onend".
 */
#include "game/world/anim_path_base.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/world/map_node.h"
#include "game/world/room_manager.h"

namespace TL50 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Counts every node made, for the nodes' names.
int32_t gNodeCounter = 0;

// The value truncated towards 0, kept within int32 (NaN gives 0).
int32_t TruncToInt(double value) {
  // NaN is the only value not equal to itself.
  if (!(value == value)) return 0;
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

// A node's segment time; a negative length counts as 0.
int32_t LengthOf(const TAnimPathNode* node) { return std::max(0, node->GetLength()); }

// Uniform Catmull-Rom from p1 at t 0 to p2 at t 1, with p0 and p3 shaping the tangents; with 0, 0,
// 10, 10 at t 0.5 it gives 5.
double CatmullRom(double p0, double p1, double p2, double p3, double t) {
  return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

double Blend(double a, double b, double mu) { return (1.0 - mu) * a + mu * b; }

}  // namespace

TMat3 AnimPathTransform(const TVec2& scale, float degrees, float x, float y) {
  TMat3 transform;
  transform.Scale(scale.x, scale.y);
  transform.Rotate(DegToRad(degrees));
  transform[2] = TVec3(x, y, 1.0f);
  return transform;
}

TAnimPathBase::TAnimPathBase() { mRandom.Seed(HudNow()); }

const void* TAnimPathBase::GetClassId() { return reinterpret_cast<const void*>(&TAnimPathBase::GetClassId); }

TAnimPathBase::~TAnimPathBase() = default;

void TAnimPathBase::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mLayer = style.GetInt("layer", 0);
  mRootX = style.GetInt("rootx", 0);
  mRootY = style.GetInt("rooty", 0);
  mContinuous = style.GetBool("continuouspath", true);
  // For example, min -5 and max 3 give 0 and 3, while min 10 and max 4 give 10 and 10.
  mMinLoopDelay = std::max(0, style.GetInt("minloopdelay", 0));
  mMaxLoopDelay = std::max(mMinLoopDelay, style.GetInt("maxloopdelay", 0));
  mLoop = style.GetBool("loop", true);
  mStopped = style.GetBool("stopped", false);
  mHideOnEnd = style.GetBool("hideonend", false);
  mOnEnd = GetStyleFunction(style, "onend", *this);
  mScale = TVec2(1.0f, 1.0f);
  mAngle = 0.0f;
  // The window tree puts each new child in front: the script's order is
  // the children's from the back.
  const std::vector<TWindow*>& children = GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (const TAnimPathNode* node = WindowCast<TAnimPathNode>(*it)) {
      AddNode(node->GetX(), node->GetY(), node->GetLength(), node->GetAngle(), node->GetScale(), node->GetAlpha());
    }
  }
}

void TAnimPathBase::AddNode(int32_t x, int32_t y, int32_t length, float angle, const TVec2& scale, float alpha) {
  auto node = std::make_unique<TAnimPathNode>();
  node->SetName(TString::Format("PathNode: %i", ++gNodeCounter));
  node->Set(x, y, length, angle, scale, alpha);
  mNodes.push_back(std::move(node));
}

void TAnimPathBase::RandomLoopDelay() { mLoopDelayLeft = RandomRange(mRandom, mMinLoopDelay, mMaxLoopDelay); }

int32_t TAnimPathBase::IndexOf(const TAnimPathNode* node) const {
  for (size_t i = 0; i < mNodes.size(); ++i) {
    if (mNodes[i].get() == node) return int32_t(i);
  }
  return -1;
}

const TAnimPathNode* TAnimPathBase::After(const TAnimPathNode* node) const {
  const int32_t index = IndexOf(node);
  if (index < 0 || size_t(index) + 1 >= mNodes.size()) return nullptr;
  return mNodes[size_t(index) + 1].get();
}

bool TAnimPathBase::FindNext() {
  // Past the end of an open chain there is no current node to go on from.
  if (mCurrent == nullptr) {
    mNext = nullptr;
    mAfterNext = nullptr;
    return false;
  }
  mNext = After(mCurrent);
  bool found = mNext != nullptr;
  // On a closed chain the last node is followed by the first; found stays false at an open chain's
  // end.
  if (mNext == nullptr && mContinuous && !mNodes.empty()) {
    mNext = mNodes.front().get();
    found = true;
  }
  if (mNext != nullptr) {
    mAfterNext = After(mNext);
    // The node after next wraps the same way, so on a closed chain A, B with the current node at
    // A, it is A again.
    if (mAfterNext == nullptr && mContinuous && !mNodes.empty()) mAfterNext = mNodes.front().get();
  } else {
    mAfterNext = nullptr;
  }
  return found;
}

void TAnimPathBase::Restart() {
  // Fewer than two nodes give no segment, so the path stays where it is and no steps start.
  if (mNodes.size() < 2) return;
  // An open chain has no node before the first, so its first segment uses the eased or linear
  // blend, never the curve.
  mPrevious = mContinuous ? mNodes.back().get() : nullptr;
  mCurrent = mNodes.front().get();
  FindNext();
  mElapsed = 0;
  mPosX = mCurrent->GetX();
  mPosY = mCurrent->GetY();
  mScale = mCurrent->GetScale();
  mAngle = mCurrent->GetAngle();
  mAlpha = mCurrent->GetAlpha();
  mLastTime = 0;
  StartSteps();
}

void TAnimPathBase::StartSteps() {
  if (HasSprite()) StartAnim(kStepMs, 1);
}

bool TAnimPathBase::OnAnimate() {
  if (mStopped) return false;
  const uint32_t now = HudNow();
  // The first step after a restart or construction only records the clock.
  if (mLastTime == 0) {
    mLastTime = now;
    return true;
  }
  const int32_t dt = int32_t(now - mLastTime);
  mLastTime = now;
  // While no node is current, the loop delay counts down, and the path restarts on the step that
  // takes it below 0. With 30 ms left and 16 ms steps, it goes to 14 and then to -1; the cap at
  // delay + 1 makes it land on exactly -1.
  if (mCurrent == nullptr && mLoopDelayLeft >= 0) {
    mLoopDelayLeft -= std::min(std::max(0, dt), mLoopDelayLeft + 1);
    if (mLoopDelayLeft < 0) {
      mLoopDelayLeft = 0;
      Restart();
    }
  }
  if (mCurrent == nullptr) return true;
  if (Advance(dt)) {
    ApplyTransform();
    return true;
  }
  OnPathEnd();
  // Only a path that stopped at its end raises "onend"; a looping one goes on without it.
  if (mStopped) PostHudCommand("GameWindow:", GetName(), mOnEnd.get());
  if (!mStopped && mCurrent != nullptr) ApplyTransform();
  return true;
}

bool TAnimPathBase::Advance(int32_t dt) {
  // Negative time counts as 0, and the sum is capped at the int32 maximum, so a long stall cannot
  // wrap mElapsed.
  mElapsed = int32_t(std::min<int64_t>(int64_t(mElapsed) + std::max(0, dt), std::numeric_limits<int32_t>::max()));
  // A closed chain whose nodes all last 0 ms would be passed round for
  // ever: once every node was passed without time it stands.
  size_t idlePasses = 0;
  // Passes every segment the elapsed time has outrun: with 100 ms segments, 130 ms elapsed leaves
  // the path 30 ms into the next segment.
  while (mCurrent != nullptr && mElapsed > LengthOf(mCurrent)) {
    const int32_t length = LengthOf(mCurrent);
    mPrevious = mCurrent;
    mCurrent = mNext;
    // Arriving at a node with nothing after it (an open chain's last node) ends the path before
    // the time is taken off.
    if (!FindNext()) return false;
    mElapsed -= length;
    idlePasses = length > 0 ? 0 : idlePasses + 1;
    if (idlePasses >= mNodes.size()) {
      mElapsed = 0;
      break;
    }
  }
  if (mCurrent == nullptr) return false;
  const int32_t length = LengthOf(mCurrent);
  // t runs from 0 to 1 over the segment; a zero-length segment is drawn at its end.
  Interpolate(length > 0 ? double(mElapsed) / double(length) : 1.0);
  return true;
}

void TAnimPathBase::Interpolate(double t) {
  const TAnimPathNode* p = mPrevious;
  const TAnimPathNode* c = mCurrent;
  const TAnimPathNode* n = mNext;
  const TAnimPathNode* a = mAfterNext;
  if (c == nullptr) return;
  // With the nodes on both sides of the segment known, every value follows the curve from the
  // current node (t 0) to the next (t 1).
  if (p != nullptr && n != nullptr && a != nullptr) {
    mPosX = TruncToInt(CatmullRom(p->GetX(), c->GetX(), n->GetX(), a->GetX(), t));
    mPosY = TruncToInt(CatmullRom(p->GetY(), c->GetY(), n->GetY(), a->GetY(), t));
    mAngle = float(CatmullRom(p->GetAngle(), c->GetAngle(), n->GetAngle(), a->GetAngle(), t));
    mScale = TVec2(float(CatmullRom(p->GetScale().x, c->GetScale().x, n->GetScale().x, a->GetScale().x, t)),
                   float(CatmullRom(p->GetScale().y, c->GetScale().y, n->GetScale().y, a->GetScale().y, t)));
    mAlpha = float(CatmullRom(p->GetAlpha(), c->GetAlpha(), n->GetAlpha(), a->GetAlpha(), t));
  } else if (n != nullptr && (p != nullptr || a != nullptr)) {
    // With only one outer neighbour, the segment eases in and out: mu = (1 - cos(t·pi)) / 2 is 0,
    // 0.5 and 1 at t = 0, 0.5 and 1, and about 0.15 at t = 0.25.
    const double mu = (1.0 - std::cos(t * kPi)) / 2.0;
    mPosX = TruncToInt(Blend(c->GetX(), n->GetX(), mu));
    mPosY = TruncToInt(Blend(c->GetY(), n->GetY(), mu));
    mAngle = float(Blend(c->GetAngle(), n->GetAngle(), mu));
    mAlpha = float(Blend(c->GetAlpha(), n->GetAlpha(), mu));
    mScale = TVec2(float(Blend(c->GetScale().x, n->GetScale().x, mu)),
                   float(Blend(c->GetScale().y, n->GetScale().y, mu)));
  } else if (n != nullptr) {
    // With no neighbour on either side, as on a two-node open chain, the move is linear and the
    // offset is truncated: from x 0 to 10 at t 0.25 gives 2.
    mPosX = TruncToInt(c->GetX() + std::trunc((double(n->GetX()) - c->GetX()) * t));
    mPosY = TruncToInt(c->GetY() + std::trunc((double(n->GetY()) - c->GetY()) * t));
    mAngle = float(Blend(c->GetAngle(), n->GetAngle(), t));
    mAlpha = float(Blend(c->GetAlpha(), n->GetAlpha(), t));
    mScale = TVec2(float(Blend(c->GetScale().x, n->GetScale().x, t)), float(Blend(c->GetScale().y, n->GetScale().y, t)));
  } else if (p != nullptr) {
    const int32_t length = LengthOf(p);
    const double s = length > 0 ? double(mElapsed) / double(length) : 1.0;
    mPosX = TruncToInt(p->GetX() + std::trunc((double(c->GetX()) - p->GetX()) * s));
    mPosY = TruncToInt(p->GetY() + std::trunc((double(c->GetY()) - p->GetY()) * s));
    mAngle = float(Blend(p->GetAngle(), c->GetAngle(), s));
    mAlpha = float(Blend(p->GetAlpha(), c->GetAlpha(), s));
    mScale = TVec2(float(Blend(p->GetScale().x, c->GetScale().x, s)), float(Blend(p->GetScale().y, c->GetScale().y, s)));
  }
}

void TAnimPathBase::OnPathEnd() {
  if (mLoop) {
    RandomLoopDelay();
    // A zero delay leaves the current node in place, so the countdown in OnAnimate does not run.
    if (mLoopDelayLeft > 0) mCurrent = nullptr;
  } else {
    mStopped = true;
  }
}

void TAnimPathBase::SetFinished(bool finished) {
  mStopped = finished;
  // The end's work runs after the stop flag is set, so a looping path's OnPathEnd still draws a
  // delay, but the path stays stopped.
  if (finished) OnPathEnd();
}

void TAnimPathBase::SetStopped(bool stop) {
  if (stop) {
    mStopped = true;
    return;
  }
  mStopped = false;
  mLastTime = HudNow();
  StartSteps();
}

int32_t TAnimPathBase::GetRotation() const { return TruncToInt(mAngle); }

void TAnimPathBase::SetRoot(int32_t x, int32_t y) {
  mRootX = x;
  mRootY = y;
}

void TAnimPathBase::RemoveFromRoom(const TSpriteHandle& sprite) {
  if (sprite != nullptr && mRoomNode != nullptr && TRoomManager::GetInstance() != nullptr) {
    mRoomNode->RemoveSprite(sprite);
  }
}

TMapNode* TAnimPathBase::TakeRoomNode() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  // Remembers the node, so RemoveFromRoom later uses the same node even after the current room
  // changes.
  mRoomNode = rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
  return mRoomNode;
}

}  // namespace TL50
