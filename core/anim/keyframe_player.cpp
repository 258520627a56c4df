/*
 * Plays a keyframed timeline on an instance's clock. Update turns elapsed animation milliseconds
 * into steps, StepUntilWait runs keyframes that take no time until one that lasts, and Step
 * handles each keyframe kind. mWaitBalance holds the time still owed to the current keyframe as a
 * negative number, which elapsed time pays off. A switch to another timeline sets the keyframe
 * index and the texture frame to -1, which Update treats as a fresh start. Lua keyframes run in
 * the window script against the table gAnimData[identity], whose fields the script sets and
 * StepLua reads back and clears.
 */
#include "core/anim/keyframe_player.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/anim/keyframe_script.h"
#include "core/base/debug_log.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

namespace {

// The longest slice of animation time one update consumes.
constexpr int32_t kMaxUpdateStep = 200;
// Switches in a row without a keyframe that lasts: a cycle of timelines.
constexpr int32_t kMaxUntimedSwitches = 64;
// A Lua number field left unset.
constexpr double kUnsetNumber = -100.0;

// The pause that stands in for a keyframe outside the timeline.
const T2dKeyFrame& PauseKeyFrame() {
  // Returned for any index outside the timeline, such as -1 after a switch, so callers never index
  // past the vector.
  static const T2dKeyFrame pause{kKeyFrameTimePause, 0, kKeyFrameTimeOnly, TString(), TString()};
  return pause;
}

// A Lua number as a 32-bit integer, truncated toward zero; out-of-range
// values are held at the ends of the range, NaN reads 0.
int32_t ToInt32(double value) {
  // NaN is the only value unequal to itself.
  if (!(value == value)) return 0;
  // The bounds are compared as doubles before the cast, because casting an out-of-range double to
  // int32 is undefined.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Atomic, so instances made on different threads get distinct serials; the first is 1.
uint32_t NextSerial() {
  static std::atomic<uint32_t> serial{0};
  return ++serial;
}

// The keyframed timeline an animation is, or holds through its inner
// assets; empty when none.
TKeyFramedAnimationHandle FindTimeline(const TAnimationHandle& animation) {
  return FindAnimationOfKind<TKeyFramedAnimation>(animation);
}

// The function-local flag limits the message to one per process, however many Lua keyframes are
// skipped.
void LogNoScriptOnce() {
  static bool logged = false;
  if (logged) return;
  logged = true;
  WriteLogLine("Animation: there is no window script to run Lua keyframes in; they act as comments");
}

// Sets a field of the table to nil.
void ClearField(TLuaTable& table, const char* key) { table.SetFieldNil(key); }

}  // namespace

T2dAnimationInstance::T2dAnimationInstance(TAnimationHandle animation, TClockHandle clock)
    : TAnimationInstance(std::move(animation), std::move(clock)), mSerial(NextSerial()) {
  // The timeline is cached here and refreshed in SetAnimation, so stepping need not search the
  // inner chain each time.
  mTimeline = FindTimeline(GetAnimation());
  mLastUpdateTime = AnimationMilliseconds();
}

std::shared_ptr<T2dAnimationInstance> T2dAnimationInstance::Create(TAnimationHandle animation,
                                                                   TClockHandle clock) {
  return std::make_shared<T2dAnimationInstance>(std::move(animation), std::move(clock));
}

T2dAnimationInstance::~T2dAnimationInstance() {
  // Only instances that ran a Lua keyframe own a gAnimData entry, so the others make no script
  // call.
  if (!mAnimDataMade) return;
  if (TScript* script = GetKeyFrameScript()) {
    script->DoLuaString(TString::Format("gAnimData[ '%s' ]=nil;", GetIdentity().CStr()));
  }
}

// Eight hex digits of the serial, used as the Lua table key; serial 26 gives 0x0000001a.
TString T2dAnimationInstance::GetIdentity() const { return TString::Format("0x%08x", mSerial); }

int32_t T2dAnimationInstance::AnimationMilliseconds() {
  // The unsigned difference is read as signed, so Update sees a clock set back as a negative step.
  return static_cast<int32_t>(GetTimeMilliseconds());
}

int32_t T2dAnimationInstance::KeyFrameCount() const {
  return mTimeline ? static_cast<int32_t>(mTimeline->GetKeyFrames().size()) : 0;
}

const T2dKeyFrame& T2dAnimationInstance::CurrentKeyFrame() const {
  if (mTimeline && mKeyFrameIndex >= 0 && mKeyFrameIndex < KeyFrameCount()) {
    return mTimeline->GetKeyFrames()[static_cast<size_t>(mKeyFrameIndex)];
  }
  return PauseKeyFrame();
}

// Stepping one past the last keyframe stops play and parks the index on the last keyframe. On an
// empty timeline that index is -1.
bool T2dAnimationInstance::AtEnd() {
  if (mKeyFrameIndex != KeyFrameCount()) return false;
  mKeyFrameIndex = KeyFrameCount() - 1;
  mPlaying = false;
  return true;
}

// Hands the texture over once; the moved-from shared_ptr is left empty for the next switch.
std::shared_ptr<TAnimatedTexture> T2dAnimationInstance::TakeSwitchedTexture() {
  return std::move(mSwitchedTexture);
}

void T2dAnimationInstance::SetAnimation(TAnimationHandle animation) {
  // The timeline is searched before the handle is moved into the base.
  mTimeline = FindTimeline(animation);
  TAnimationInstance::SetAnimation(std::move(animation));
}

void T2dAnimationInstance::SetClock(TClockHandle clock) {
  // The time is read against the old clock and restored on the new one. SetTime is this class's
  // override, so the keyframes rewind too.
  const float time = GetTime();
  TAnimationInstance::SetClock(std::move(clock));
  SetTime(time);
}

void T2dAnimationInstance::SetTime(float seconds) {
  // Only the clock time moves. SetTime(2.0) puts the clock at 2 s but the keyframe index at 0,
  // hence the warning.
  TAnimationInstance::SetTime(seconds);
  mPlaying = true;
  mKeyFrameIndex = 0;
  mWaitBalance = 0;
  mLastUpdateTime = AnimationMilliseconds();
  if (seconds != 0.0f) {
    WriteLogLine("Trellis doesn't support arbitrary time offsets within a keyframed animation; rewinding.");
  }
}

void T2dAnimationInstance::SetPaused(bool paused) {
  const bool wasPaused = IsPaused();
  TAnimationInstance::SetPaused(paused);
  // Only a change from paused to running while on a pause keyframe goes further. It moves past the
  // pause and owes the next lasting keyframe's time from the moment of the resume.
  if (!wasPaused || paused || CurrentKeyFrame().time != kKeyFrameTimePause) return;
  ++mKeyFrameIndex;
  if (mKeyFrameIndex == KeyFrameCount()) {
    mKeyFrameIndex = KeyFrameCount() - 1;
    mPlaying = false;
    return;
  }
  mUntimedSteps = 0;
  mUntimedSwitches = 0;
  // Resetting mLastUpdateTime keeps the paused span from counting as elapsed time.
  mWaitBalance = -StepUntilWait();
  mLastUpdateTime = AnimationMilliseconds();
}

int32_t T2dAnimationInstance::StepComment() {
  ++mKeyFrameIndex;
  return AtEnd() ? 1 : 0;
}

// Answers how long the current keyframe lasts, in milliseconds. 0 means take the next step at
// once, which is how jumps, failed switches and comments chain without waiting.
int32_t T2dAnimationInstance::Step() {
  const T2dKeyFrame& keyFrame = CurrentKeyFrame();
  switch (keyFrame.kind) {
    case kKeyFrameShowFrame:
      // A show-frame keyframe sets the texture frame and then lasts like a time-only one.
      mTextureFrame = keyFrame.frame;
      [[fallthrough]];
    case kKeyFrameTimeOnly: {
      if (keyFrame.time == kKeyFrameTimePause) {
        // The answer 1 is only a token: Update stops once IsPaused is true.
        SetPaused(true);
        return 1;
      }
      const int32_t duration = mTimeline->GetKeyFrameDuration(keyFrame, mDefaultTimeOverride);
      // A duration of 0 becomes 1 ms, so a timed keyframe always waits.
      return duration != 0 ? duration : 1;
    }
    case kKeyFrameJump: {
      // The command text holds the target index; an index outside the timeline is logged and play
      // restarts at keyframe 0.
      mKeyFrameIndex = keyFrame.command.ToInt();
      if (mKeyFrameIndex < 0 || mKeyFrameIndex >= KeyFrameCount()) {
        WriteLogLine(TString::Format(
            "Animation failure: Timeline %s has a jumpto command that references an illegal keyframe %d",
            mTimeline->GetName().CStr(), mKeyFrameIndex));
        mKeyFrameIndex = 0;
      }
      return AtEnd() ? 1 : 0;
    }
    case kKeyFrameSwitch: {
      const TString target = keyFrame.command;
      // A failed switch acts as a comment: it is logged and the index moves on.
      if (SwitchTo(target)) return 1;
      WriteLogLine(TString::Format("Animation switch-to command has invalid target animation %s", target.CStr()));
      return StepComment();
    }
    case kKeyFrameLua:
      return StepLua(keyFrame);
    default:
      return StepComment();
  }
}

// Steps while they answer 0. More than KeyFrameCount()+1 zero-time steps on one timeline, or more
// than 64 switches in a row without a lasting keyframe, count as a cycle and stop play.
int32_t T2dAnimationInstance::StepUntilWait() {
  mSwitched = false;
  for (;;) {
    int32_t answer = Step();
    // A negative time (a broken file or script) waits as little as it can.
    if (answer < 0) answer = 1;
    // After a stop the answer is at least 1, so the caller's balance still moves.
    if (!mPlaying) return answer != 0 ? answer : 1;
    if (mSwitched) {
      mUntimedSteps = 0;
      // Returns after a switch even when it took no time, so that Update starts the new timeline.
      if (++mUntimedSwitches <= kMaxUntimedSwitches) return answer;
    } else if (answer != 0) {
      mUntimedSteps = 0;
      mUntimedSwitches = 0;
      return answer;
    } else if (++mUntimedSteps <= KeyFrameCount() + 1) {
      continue;
    }
    WriteLogLine(TString::Format(
        "Animation failure: Timeline %s runs in a cycle of keyframes without one that lasts; stopped",
        mTimeline ? mTimeline->GetName().CStr() : ""));
    mPlaying = false;
    mSwitched = false;
    return 1;
  }
}

// A bare name is looked up in the current timeline's animated texture. "file<name>" is looked up
// in that file's animated texture instead, and without a '>' the rest of the text is the name;
// "a.xml<run>" gives file "a.xml" and name "run".
bool T2dAnimationInstance::SwitchTo(const TString& target) {
  TKeyFramedAnimationHandle timeline;
  const int32_t open = target.FindChar('<');
  if (open < 0) {
    if (std::shared_ptr<TAnimatedTexture> texture = mTimeline ? mTimeline->GetAnimatedTexture() : nullptr) {
      timeline = texture->FindAnimation(target);
    }
  } else {
    const TString file = target.Substring(0, open);
    int32_t close = target.FindChar('>', 0, open + 1);
    if (close < 0) close = target.Length();
    const TString name = target.Substring(open + 1, close - open - 1);
    if (TAnimatedTextureHandle texture = GetAnimatedTexture(file, false)) {
      timeline = texture->FindAnimation(name);
      // Only a texture from another file is kept for TakeSwitchedTexture.
      if (timeline) mSwitchedTexture = texture;
    }
  }
  if (!timeline) return false;
  SetAnimation(timeline);
  // Index -1 and texture frame -1 make Update call StartSequence on the new timeline.
  mKeyFrameIndex = -1;
  mTextureFrame = -1;
  mSwitched = true;
  return true;
}

void T2dAnimationInstance::EnsureAnimData(TScript& script) {
  if (mAnimDataMade) return;
  mAnimDataMade = true;
  // The table is made on the first Lua keyframe, with the current default-time override; the
  // destructor removes it.
  script.DoLuaString(TString::Format("gAnimData[ '%s' ] = { defaultframetime = %d; stack={}; }",
                                     GetIdentity().CStr(), mDefaultTimeOverride));
}

int32_t T2dAnimationInstance::StepLua(const T2dKeyFrame& keyFrame) {
  // This is the second visit after a delay or textureframe: play resumes at the index the script
  // chose, and the command does not run again.
  if (mDelayPending) {
    mDelayPending = false;
    mKeyFrameIndex = mResumeIndex;
    return Step();
  }
  TScript* script = GetKeyFrameScript();
  if (script == nullptr) {
    LogNoScriptOnce();
    return StepComment();
  }
  EnsureAnimData(*script);

  // Scripts see the timeline as "file<name>" when it has an animated texture, the same form
  // SwitchTo accepts.
  TString name = mTimeline->GetName();
  if (std::shared_ptr<TAnimatedTexture> texture = mTimeline->GetAnimatedTexture()) {
    name = TString::Format("%s<%s>", texture->GetFileName().CStr(), name.CStr());
  }
  // The keyframe's own text may change the timeline: keep a copy.
  const TString command = keyFrame.command;
  script->DoLuaString(TString::Format("thisAnim = gAnimData[ '%s' ] ; thisAnim.current={ a=%s, kf=%d }; %s",
                                      GetIdentity().CStr(), QuoteLuaString(name).CStr(), mKeyFrameIndex,
                                      command.CStr()));

  // By default play goes on with the next keyframe at once.
  int32_t next = mKeyFrameIndex + 1;
  int32_t answer = 0;
  std::unique_ptr<TLuaTable> table(script->GetGlobalTable("thisAnim"));
  if (table) {
    // Each field the script set is cleared after it is read, so it acts once and the next Lua
    // keyframe does not see it.
    const double defaultTime = table->GetNumber("defaulttime", kUnsetNumber);
    if (defaultTime != kUnsetNumber) {
      mDefaultTimeOverride = ToInt32(defaultTime);
      ClearField(*table, "defaulttime");
    }

    const TString switchTo = table->GetString("switchtotimeline", "");
    if (switchTo.IsNotEmpty()) {
      ClearField(*table, "switchtotimeline");
      if (SwitchTo(switchTo)) {
        answer = 1;
        // An index of -1 after the switch leaves the new timeline for Update to start.
        next = -1;
      } else {
        WriteLogLine(TString::Format(
            "Animation Lua command failed: switchtotimeline target timeline [%s] not found.",
            switchTo.CStr()));
      }
    }

    const TString jumpTo = table->GetString("jumpto", "");
    if (jumpTo.IsNotEmpty()) {
      ClearField(*table, "jumpto");
      next = jumpTo.ToInt();
      // ToInt giving 0 for text that does not start with '0' means the text is a label. "0" jumps
      // to keyframe 0, "loop" looks up that label, and an unknown label gives -1.
      if (next == 0 && jumpTo.CharAt(0) != '0') next = mTimeline ? mTimeline->FindKeyFrame(jumpTo) : -1;
    }

    const double delay = table->GetNumber("delay", kUnsetNumber);
    if (delay != kUnsetNumber) {
      ClearField(*table, "delay");
      // The current keyframe is held for the delay, and the chosen next index is kept for the
      // resume at the top of this method.
      mResumeIndex = next;
      next = mKeyFrameIndex;
      mDelayPending = true;
      // A delay equal to the pause marker pauses the instance instead of timing a wait.
      if (ToInt32(delay) == kKeyFrameTimePause) {
        SetPaused(true);
        answer = 1;
      } else {
        answer = mTimeline->GetKeyFrameTime(ToInt32(delay), mDefaultTimeOverride);
      }
    }

    const double textureFrame = table->GetNumber("textureframe", kUnsetNumber);
    if (textureFrame != kUnsetNumber) {
      ClearField(*table, "textureframe");
      // A textureframe alone also holds the keyframe, for one default keyframe time when no delay
      // was given.
      if (!mDelayPending) {
        mResumeIndex = next;
        next = mKeyFrameIndex;
        mDelayPending = true;
      }
      mTextureFrame = ToInt32(textureFrame);
      if (delay == kUnsetNumber) {
        answer = mTimeline->GetKeyFrameTime(kKeyFrameTimeDefault, mDefaultTimeOverride);
      }
    }
  }
  mKeyFrameIndex = next;
  // Stepping or jumping past the last keyframe ends play.
  if (AtEnd()) return 1;
  return answer;
}

void T2dAnimationInstance::StartSequence() {
  mTextureFrame = 0;
  // A sequence starts on texture frame 0 and owes the time of its first lasting keyframe.
  mWaitBalance = 0;
  mWaitBalance -= StepUntilWait();
}

uint32_t T2dAnimationInstance::Update() {
  const uint32_t reading = TAnimationInstance::Update();
  const int32_t now = AnimationMilliseconds();
  // Nothing happens when no time has passed, unless a switch left index -1 to start. Nothing
  // happens either once play has stopped.
  if ((now == mLastUpdateTime && mKeyFrameIndex != -1) || !mPlaying) return reading;
  mUntimedSteps = 0;
  mUntimedSwitches = 0;

  while (mPlaying) {
    if (IsPaused()) break;
    bool switched = false;
    if (mKeyFrameIndex == -1) {
      mKeyFrameIndex = 0;
      StartSequence();
      switched = mSwitched;
    } else if (mTextureFrame == -1) {
      StartSequence();
      switched = mSwitched;
    }
    if (!switched) {
      // Time set back reads as no time passed.
      int32_t dt = std::min(std::max(now - mLastUpdateTime, 0), kMaxUpdateStep);
      for (;;) {
        // Elapsed time that does not cover the debt is banked: balance -50 and dt 20 leave -30,
        // and the method returns.
        if (!mPlaying || mWaitBalance + dt < 0) {
          mWaitBalance += dt;
          mLastUpdateTime = now;
          return reading;
        }
        // The index still rests on the keyframe whose time was just paid; a keyframe with a
        // duration is left by stepping past it here.
        if (mTimeline && mTimeline->GetKeyFrameDuration(CurrentKeyFrame(), mDefaultTimeOverride) != 0) {
          ++mKeyFrameIndex;
          if (AtEnd()) return reading;
        }
        // The surplus carries over: balance -30 and dt 50 leave 20 ms to spend on the next
        // keyframe's wait.
        dt += mWaitBalance;
        mWaitBalance = 0;
        mWaitBalance -= StepUntilWait();
        // A pause keyframe or a Lua pause ends this update; SetPaused sets the next wait when play
        // resumes.
        if (IsPaused()) {
          mSwitched = false;
          return reading;
        }
        if (mSwitched) {
          // The new timeline gets what is left of the elapsed time, not all
          // of it again.
          mLastUpdateTime = now - dt;
          break;
        }
      }
    }
    // A switch: the new timeline starts from its first keyframe.
    mSwitched = false;
  }
  return reading;
}

}  // namespace TL50
