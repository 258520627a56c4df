// The renderer the renderer and texture tests draw with: a fresh one over a
// recording implementation, 640 x 480 with the draw cache on, the whole
// screen its viewport and clip.
#pragma once

#include <memory>

#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"

namespace TL50 {

// *impl is the implementation the renderer made, set each time it makes
// one; the pointer must outlive the renderer.
inline TRenderer* StartRecordingRenderer(TRecordingRendererImpl** impl) {
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory([impl] {
    auto made = std::make_unique<TRecordingRendererImpl>();
    *impl = made.get();
    return made;
  });
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetOption("initcache", "1");
  renderer->SetOption("width", "640");
  renderer->SetOption("height", "480");
  renderer->SetViewport(TRect(0, 0, 640, 480));
  renderer->PushClipRect(TRect(0, 0, 640, 480));
  return renderer;
}

}  // namespace TL50
