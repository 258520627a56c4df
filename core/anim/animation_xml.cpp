// The XML animation file.
#include <tinyxml.h>

#include <algorithm>
#include <cstring>

#include "core/anim/animation_file.h"
#include "core/base/debug_log.h"
#include "core/file/xml_file.h"

namespace TL50 {

namespace {


// Only tests presence; it is used where a present attribute must override, even one that reads 0.
bool HasAttribute(const TiXmlElement& element, const char* name) {
  return element.Attribute(name) != nullptr;
}

// Integers read as atoi does; an absent attribute reads 0.
int32_t IntAttribute(const TiXmlElement& element, const char* name) {
  return XmlAttributeText(element, name).ToInt();
}

// The format takes the file name through its single %s. Answering false lets callers return the
// call directly.
bool Fail(const char* format, const TString& fileName) {
  WriteLogLine(TString::Format(format, fileName.CStr()));
  return false;
}

// Up to six numbers separated by single spaces: each is read from just after
// the next space on.
void ReadTransform(const TString& text, float transform[6]) {
  // The loop stops when no space is left, and the later entries keep their values. For example, "1
  // 0" sets entries 0 and 1 only.
  const char* cursor = text.CStr();
  for (int i = 0; i < 6 && cursor != nullptr; ++i) {
    transform[i] = TString(cursor).ToFloat();
    cursor = std::strchr(cursor, ' ');
    if (cursor != nullptr) ++cursor;
  }
}

// A frame without regx or xform inherits them from the previous frame, so a file can state them
// once. The first frame without them keeps the values it was constructed with.
void ReadFrame(const TiXmlElement& element, const TAnimationFrame* previous, TAnimationFrame& frame) {
  frame.x = IntAttribute(element, "x");
  frame.y = IntAttribute(element, "y");
  frame.w = IntAttribute(element, "w");
  frame.h = IntAttribute(element, "h");
  frame.name = XmlAttributeText(element, "name");

  const TString alpha = XmlAttributeText(element, "alpha");
  // An absent or empty alpha means fully opaque, 1.
  frame.alpha = alpha.IsEmpty() ? 1.0f : alpha.ToFloat();

  // regy is read only when regx is present; a lone regy is ignored, and both values come from the
  // previous frame.
  if (HasAttribute(element, "regx")) {
    frame.regx = IntAttribute(element, "regx");
    frame.regy = IntAttribute(element, "regy");
  } else if (previous != nullptr) {
    frame.regx = previous->regx;
    frame.regy = previous->regy;
  }

  // An empty "xform" counts as absent: it names no transform.
  const TString xform = XmlAttributeText(element, "xform");
  if (xform.IsNotEmpty()) {
    ReadTransform(xform, frame.transform);
  } else if (previous != nullptr) {
    std::copy(previous->transform, previous->transform + 6, frame.transform);
  }

  // Anchors are kept in document order; a missing x or y reads 0.
  for (const TiXmlElement* anchor = element.FirstChildElement("anchor"); anchor != nullptr;
       anchor = anchor->NextSiblingElement("anchor")) {
    frame.anchors.push_back(
        {XmlAttributeText(*anchor, "name"), IntAttribute(*anchor, "x"), IntAttribute(*anchor, "y")});
  }
}

}  // namespace

// Loads the whole document first, then reads the root's attributes, the img element, the frames in
// two passes, the timelines and the optional script. A failure before the frames are assigned
// leaves data.frames as it was.
bool ReadAnimationXml(TAnimatedTextureData& data, const TString& fileName, bool readOldScript) {
  data.timelines.clear();
  TiXmlDocument document;
  if (!LoadXmlDocument(document, fileName)) {
    WriteLogLine(TString::Format("Animation %s could not be read: %s", fileName.CStr(),
                                 document.Error() ? XmlErrorText(document).CStr() : "no such file"));
    return false;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) return Fail("Animation %s does not contain a sequence node", fileName);
  data.name = XmlAttributeText(*root, "name");
  data.source = XmlAttributeText(*root, "source");

  const TiXmlElement* image = root->FirstChildElement("img");
  if (image == nullptr) return Fail("Animation %s does not contain an img node", fileName);
  // The image registration is set only when regx is present; otherwise the data keeps its earlier
  // values.
  if (HasAttribute(*image, "regx")) {
    data.imageRegX = IntAttribute(*image, "regx");
    data.imageRegY = IntAttribute(*image, "regy");
  }
  data.imageWidth = IntAttribute(*image, "w");
  data.imageHeight = IntAttribute(*image, "h");
  data.imageName = XmlAttributeText(*image, "name");
  data.maskName = XmlAttributeText(*image, "mask");

  const TiXmlElement* frameList = root->FirstChildElement("framelist");
  if (frameList == nullptr) return Fail("Animation %s does not contain a framelist node", fileName);
  // The frames are counted first, so the vector is allocated once. The previous-frame pointers
  // into it then stay valid while it is filled.
  size_t frameCount = 0;
  for (const TiXmlElement* frame = frameList->FirstChildElement("frame"); frame != nullptr;
       frame = frame->NextSiblingElement("frame")) {
    ++frameCount;
  }
  // An empty framelist is an error here, unlike in the chunked reader, where a count of 0 is
  // accepted.
  if (frameCount == 0) return Fail("Animation %s does not contain any frames!", fileName);

  data.frames.assign(frameCount, TAnimationFrame());
  data.maxFrameWidth = 0;
  data.maxFrameHeight = 0;
  size_t index = 0;
  for (const TiXmlElement* element = frameList->FirstChildElement("frame"); element != nullptr;
       element = element->NextSiblingElement("frame"), ++index) {
    TAnimationFrame& frame = data.frames[index];
    // The pointer refers to the same vector, which is not resized during this loop.
    ReadFrame(*element, index > 0 ? &data.frames[index - 1] : nullptr, frame);
    if (frame.ReachesPast32Bits()) {
      WriteLogLine(TString::Format("Animation %s: frame %d reaches past the 32-bit range (x %d, y %d, w %d, h %d)",
                                   fileName.CStr(), int(index), frame.x, frame.y, frame.w, frame.h));
      return false;
    }
    data.maxFrameWidth = std::max(data.maxFrameWidth, frame.w);
    data.maxFrameHeight = std::max(data.maxFrameHeight, frame.h);
  }

  bool anyTimeline = false;
  for (const TiXmlElement* element = root->FirstChildElement("timeline"); element != nullptr;
       element = element->NextSiblingElement("timeline")) {
    anyTimeline = true;
    TKeyFramedAnimationHandle timeline = ReadTimeline(*element);
    // A later timeline with the same name replaces the earlier one in the map.
    data.timelines[timeline->GetName()] = timeline;
  }
  // Only a file with no timeline element at all gets the default timeline.
  if (!anyTimeline) CreateDefaultTimeline(data);

  if (readOldScript) {
    if (const TiXmlElement* script = root->FirstChildElement("script")) {
      TString text = XmlAttributeText(*script, "luascript");
      // The luascript attribute wins; the element's text is used only when that attribute reads
      // empty.
      if (text.IsEmpty() && script->GetText() != nullptr) text = script->GetText();
      data.scriptText = text;
    }
  }
  return true;
}

// One keyframe per frame: keyframe i shows frame i for the default keyframe time. An animation
// with no frames gets an empty "main" timeline.
void CreateDefaultTimeline(TAnimatedTextureData& data) {
  std::vector<T2dKeyFrame> keyFrames(data.frames.size());
  for (size_t i = 0; i < keyFrames.size(); ++i) {
    keyFrames[i].kind = kKeyFrameShowFrame;
    keyFrames[i].frame = static_cast<int32_t>(i);
    keyFrames[i].time = kKeyFrameTimeDefault;
  }
  // The duration is left uncomputed: it reads 0.
  data.timelines["main"] = std::make_shared<TKeyFramedAnimation>("main", 50, std::move(keyFrames));
}

}  // namespace TL50
