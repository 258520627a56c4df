/*
 * Reads a timeline element into a TKeyFramedAnimation and answers keyframe times. ReadTimeline
 * reads the keyframe children in document order, then rewrites label jump targets into the
 * "index;label" form and sums the duration. The special times -1 and -2 are stored as read and
 * turned into milliseconds only when asked, through GetKeyFrameTime, so a later default frame time
 * or override applies to them.
 */
#include "core/anim/keyframed_animation.h"

#include <tinyxml.h>

#include "core/base/debug_log.h"
#include "core/file/xml_file.h"

namespace TL50 {

namespace {

// An attribute's text; empty when absent.

T2dKeyFrame ReadKeyFrame(const TiXmlElement& element) {
  T2dKeyFrame keyFrame;
  const TString frame = XmlAttributeText(element, "frame");
  if (frame.IsNotEmpty()) {
    keyFrame.kind = kKeyFrameShowFrame;
    // Widened to 64 bits before subtracting so the lowest int does not overflow; frame="3" gives
    // texture frame 2, and kind becomes show-frame.
    keyFrame.frame = static_cast<int32_t>(int64_t{frame.ToInt()} - 1);  // counted from 1 in the file
  }
  keyFrame.label = XmlAttributeText(element, "name");

  struct TCommandKind {
    const char* attribute;
    int32_t kind;
    bool clearsFrame;
  };
  // Only the first command attribute present in this order counts: a keyframe with both jumpto and
  // lua becomes a jump and its Lua is dropped. Jumps and switches also reset the frame to 0 and
  // override a show-frame kind set above.
  static const TCommandKind kCommands[] = {{"jumpto", kKeyFrameJump, true},
                                           {"switchtotimeline", kKeyFrameSwitch, true},
                                           {"lua", kKeyFrameLua, false},
                                           {"comment", kKeyFrameComment, false}};
  for (const TCommandKind& command : kCommands) {
    TString text = XmlAttributeText(element, command.attribute);
    if (text.IsEmpty()) continue;
    keyFrame.kind = command.kind;
    keyFrame.command = std::move(text);
    if (command.clearsFrame) keyFrame.frame = 0;
    break;
  }

  const TString time = XmlAttributeText(element, "time");
  if (time.IsEmpty()) {
    keyFrame.time = kKeyFrameTimeDefault;
  } else if (time == "pause") {
    keyFrame.time = kKeyFrameTimePause;
  } else {
    keyFrame.time = time.ToInt();
  }
  return keyFrame;
}

}  // namespace

// The address of this function serves as the class id, distinct from every other class's
// GetClassId.
const void* TKeyFramedAnimation::GetClassId() {
  return reinterpret_cast<const void*>(&TKeyFramedAnimation::GetClassId);
}

TKeyFramedAnimation::TKeyFramedAnimation(TString name, int32_t defaultFrameTime,
                                         std::vector<T2dKeyFrame> keyFrames)
    : T2dAnimation(std::move(name)),
      mDefaultFrameTime(defaultFrameTime),
      mKeyFrames(std::move(keyFrames)) {}

int32_t TKeyFramedAnimation::FindKeyFrame(const TString& label) const {
  for (size_t i = 0; i < mKeyFrames.size(); ++i) {
    // With duplicate labels the earliest keyframe wins.
    if (mKeyFrames[i].label == label) return static_cast<int32_t>(i);
  }
  return -1;
}

void TKeyFramedAnimation::SetDefaultFrameTime(int32_t milliseconds) {
  mDefaultFrameTime = milliseconds;
  ComputeDuration();
}

int32_t TKeyFramedAnimation::GetKeyFrameTime(int32_t time, int32_t override) const {
  // A pause lasts 0 ms here; the time it actually waits is up to whoever resumes the player.
  if (time == kKeyFrameTimePause) return 0;
  if (time != kKeyFrameTimeDefault) return time;
  // Example: time -2 with override 50 gives 50; with override -2 and a default frame time of 100
  // it gives 100.
  return override != kKeyFrameTimeDefault ? override : mDefaultFrameTime;
}

int32_t TKeyFramedAnimation::GetKeyFrameDuration(const T2dKeyFrame& keyFrame,
                                                 int32_t override) const {
  switch (keyFrame.kind) {
    case kKeyFrameJump:
    case kKeyFrameSwitch:
    case kKeyFrameLua:
      return 0;
    default:
      return GetKeyFrameTime(keyFrame.time, override);
  }
}

void TKeyFramedAnimation::ResolveJumpTargets() {
  for (T2dKeyFrame& keyFrame : mKeyFrames) {
    // Targets beginning with a digit are indices already and stay as they are. Example:
    // jumpto="loop" with "loop" on keyframe 4 becomes "4;loop"; with no such label it is logged
    // and becomes "0;loop".
    if (keyFrame.kind != kKeyFrameJump || IsDigitChar(keyFrame.command.CharAt(0))) continue;
    int32_t index = FindKeyFrame(keyFrame.command);
    if (index < 0) {
      WriteLogLine(TString::Format("Frame name not found: %s", keyFrame.command.CStr()));
      index = 0;
    }
    keyFrame.command = TString::Format("%d;%s", index, keyFrame.command.CStr());
  }
}

void TKeyFramedAnimation::ComputeDuration() {
  float duration = 0.0f;
  for (const T2dKeyFrame& keyFrame : mKeyFrames) {
    if (keyFrame.kind != kKeyFrameShowFrame && keyFrame.kind != kKeyFrameTimeOnly) continue;
    // Only show-frame and time-only keyframes count, and the override is -2, so defaulted
    // keyframes use the default frame time and pauses add 0.
    const uint32_t milliseconds = static_cast<uint32_t>(GetKeyFrameTime(keyFrame.time, kKeyFrameTimeDefault));
    duration += static_cast<float>(milliseconds) / 1000.0f;
  }
  mDuration = duration;
}

TKeyFramedAnimationHandle ReadTimeline(const TiXmlElement& element) {
  TString name = XmlAttributeText(element, "name");
  // A timeline without a name becomes "main".
  if (name.IsEmpty()) name = "main";
  const int32_t frameTime = XmlAttributeText(element, "frametime").ToInt();
  std::vector<T2dKeyFrame> keyFrames;
  for (const TiXmlElement* child = element.FirstChildElement("keyframe"); child != nullptr;
       child = child->NextSiblingElement("keyframe")) {
    keyFrames.push_back(ReadKeyFrame(*child));
  }
  auto timeline = std::make_shared<TKeyFramedAnimation>(std::move(name), frameTime, std::move(keyFrames));
  // Resolving before the duration is computed and before the handle is returned means every reader
  // sees only "index;label" label targets.
  timeline->ResolveJumpTargets();
  timeline->ComputeDuration();
  return timeline;
}

}  // namespace TL50
