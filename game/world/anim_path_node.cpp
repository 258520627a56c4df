/*
 * Reads one path node's values from its style, or takes them from Set, and the path reads them
 * back through the getters. The float keys read from the style pass through FiniteNumber, so Init
 * never stores an infinite or NaN angle, scale or alpha.
 */
#include "game/world/anim_path_node.h"

#include <cmath>

#include "core/base/log_once.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

// Accepts only values whose magnitude fits a float, so the conversion stays finite. For example,
// 1e39 or NaN give the fallback. The log key joins the node name and the key, so each pair is
// logged once.
float FiniteNumber(TWindowStyle& style, const char* key, float fallback, const TString& node) {
  const double value = style.GetNumber(key, fallback);
  if (std::isfinite(value) && std::fabs(value) <= 3.0e38) return float(value);
  WriteLogLineOnce(TString::Format("anim path node:%s:%s", node.CStr(), key),
                   TString::Format("TAnimPathNode \"%s\": \"%s\" is no finite number; %g is used instead",
                                   node.CStr(), key, double(fallback)));
  return fallback;
}

}  // namespace

TWindow* TAnimPathNode::Create() { return new TAnimPathNode(); }

const void* TAnimPathNode::GetClassId() { return reinterpret_cast<const void*>(&TAnimPathNode::Create); }

void TAnimPathNode::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // The integers are taken as the style gives them, and only the float keys are checked.
  mX = style.GetInt("x", 0);
  mY = style.GetInt("y", 0);
  mLength = style.GetInt("length", 0);
  mAngle = FiniteNumber(style, "angle", 0.0f, GetName());
  mScale = TVec2(FiniteNumber(style, "scaleX", 1.0f, GetName()), FiniteNumber(style, "scaleY", 1.0f, GetName()));
  mAlpha = FiniteNumber(style, "alpha", 1.0f, GetName());
}

// Takes the values unchecked, unlike Init.
void TAnimPathNode::Set(int32_t x, int32_t y, int32_t length, float angle, const TVec2& scale, float alpha) {
  mX = x;
  mY = y;
  mLength = length;
  mAngle = angle;
  mScale = scale;
  mAlpha = alpha;
}

}  // namespace TL50
