/*
 * Tracks the one live implementation through a global pointer and stores texture-address and light
 * settings into the desired state, which is applied before the next draw call.
 */
#include "core/render/renderer_impl.h"

namespace TL50 {

namespace {

TRendererImpl* gRendererImpl = nullptr;

}  // namespace

TRendererImpl::TRendererImpl() { gRendererImpl = this; }

TRendererImpl::~TRendererImpl() {
  // A newer instance may already have replaced the pointer, so only the published instance clears
  // it.
  if (gRendererImpl == this) gRendererImpl = nullptr;
}

TRendererImpl* TRendererImpl::GetInstance() { return gRendererImpl; }

void TRendererImpl::SetTextureAddress(int32_t u, int32_t v, int32_t stage) {
  if (stage < 0 || stage >= kRenderTextureStages) return;
  mDesired.addressModes[stage][0] = u;
  mDesired.addressModes[stage][1] = v;
}

void TRendererImpl::SetLight(uint32_t index, const TLight& light) {
  // For example, index 3 on a one-light list resizes it to four, padding with default lights.
  if (mDesired.lights.size() <= index) mDesired.lights.resize(size_t(index) + 1);
  mDesired.lights[index] = light;
}

}  // namespace TL50
