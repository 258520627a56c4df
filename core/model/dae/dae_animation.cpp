/*
 * Each "library_animations" element becomes one skeletal animation named "animation", built from
 * the bone channels of its "animation" children. Each channel's sampler gives the key times and
 * the baked key matrices, and each matrix is split into rotation, translation and scale. The
 * duration is the largest last key time over the library's channels. A failing source clears the
 * result but reading goes on, and channels that target less than a whole matrix are logged once
 * and dropped.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_xml.h"
#include "core/model/quaternion.h"

namespace TL50 {

namespace {

// The scale along one axis: the length of that column of the upper 3x3 part, so a column (0, 2, 0)
// gives 2.
float ColumnLength(const TMat4& m, int column) {
  return std::sqrt(m[0][column] * m[0][column] + m[1][column] * m[1][column] + m[2][column] * m[2][column]);
}

// A key matrix (COLLADA's layout: translation in column 3, acting on column
// vectors) taken apart into translation, scale and rotation. The scale of
// each axis is the length of its column, and the columns are made unit
// length before the rotation is read.
void SplitKey(TMat4 m, TVec4& rotation, TVec3& translation, TVec3& scale) {
  translation = TVec3(m[0][3], m[1][3], m[2][3]);
  // Clears the translation so the matrix handed to QuatFromMatrix holds only rotation and scale.
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  scale = TVec3(ColumnLength(m, 0), ColumnLength(m, 1), ColumnLength(m, 2));
  for (int column = 0; column < 3; ++column) {
    const float length = scale[column];
    // A zero-length (degenerate) axis is not divided by zero; its scale stays 0 and its column is
    // left as it is.
    if (length == 0.0f) continue;
    for (int row = 0; row < 3; ++row) m[row][column] /= length;
  }
  rotation = QuatFromMatrix(m);
  rotation.Normalize();
}

}  // namespace

bool TDaeReader::ReadAnimations() {
  bool ok = true;
  ForEachChild(mRoot, "library_animations", [&](const TiXmlElement* library) {
    std::vector<TBoneChannel> channels;
    float duration = 0.0f;
    ForEachChild(library, "animation", [&](const TiXmlElement* animation) {
      // The call comes before "&& ok" so every animation is read, even after one has failed.
      ok = ReadAnimation(animation, channels, duration) && ok;
    });
    // A library whose animations yield no channel makes no animation.
    if (!channels.empty()) {
      mAnimations.push_back(std::make_shared<TSkeletalAnimation>(TString("animation"), std::move(channels), duration));
    }
  });
  return ok;
}

bool TDaeReader::ReadAnimation(const TiXmlElement* animation, std::vector<TBoneChannel>& channels, float& duration) {
  bool ok = true;
  if (FirstChild(animation, "animation") != nullptr) {
    LogSkipped("nested animation",
               TString::Format("\"animation\" nested in animation \"%s\"", AttributeText(animation, "id")),
               "export each channel's animation straight in \"library_animations\", as baked matrices");
  }
  // Sources are read first so that FindFloatSource can resolve the sampler inputs below.
  ForEachChild(animation, "source", [&](const TiXmlElement* source) { ok = ReadSource(source) && ok; });
  ForEachChild(animation, "channel", [&](const TiXmlElement* channel) {
    const std::string samplerId = ReferenceAttribute(channel, "source");
    const std::string target = AttributeString(channel, "target");
    // For a target "Hip/transform" the node id is "Hip". Any "(" marks a selection of single
    // members, which is refused.
    size_t at = target.find("/transform");
    if (at == std::string::npos) at = target.find("/matrix");
    if (at == std::string::npos || target.find('(') != std::string::npos) {
      LogSkipped("channel target", TString::Format("channel target \"%s\"", target.c_str()),
                 "export animations as baked matrices (targets \"<node>/transform\" or \"<node>/matrix\")");
      return;
    }
    const std::string nodeId = target.substr(0, at);

    const TiXmlElement* sampler = nullptr;
    ForEachChild(animation, "sampler", [&](const TiXmlElement* candidate) {
      if (sampler == nullptr && samplerId == AttributeText(candidate, "id")) sampler = candidate;
    });
    if (sampler == nullptr) return;
    const TDaeFloatAccessor* times = nullptr;
    const TDaeFloatAccessor* values = nullptr;
    ForEachChild(sampler, "input", [&](const TiXmlElement* input) {
      const char* semantic = AttributeText(input, "semantic");
      if (std::strcmp(semantic, "INPUT") == 0) times = FindFloatSource(input);
      if (std::strcmp(semantic, "OUTPUT") == 0) values = FindFloatSource(input);
    });
    // A channel without both inputs or without keys is dropped without a log line, and ok is
    // unchanged.
    if (times == nullptr || values == nullptr || times->count <= 0) return;
    // Takes the first component of the last key's time, not the largest time in the list.
    duration = std::max(duration, times->Value(times->count - 1, 0));

    // Fewer matrices than keys shorten the channel.
    const std::vector<TMat4> keys = ReadMatrices(*values, mUnitScale);
    // With 10 times and 8 matrices, the channel keeps 8 keys.
    const size_t count = std::min(size_t(times->count), keys.size());
    if (count == 0) return;
    TBoneChannel bone;
    bone.nodeName = TString(nodeId.c_str());
    bone.rotations.resize(count);
    bone.translations.resize(count);
    bone.scales.resize(count);
    for (size_t i = 0; i < count; ++i) SplitKey(keys[i], bone.rotations[i], bone.translations[i], bone.scales[i]);
    channels.push_back(std::move(bone));
  });
  return ok;
}

}  // namespace TL50
