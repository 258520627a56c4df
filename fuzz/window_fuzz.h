// What the window-system fuzz targets share: the platform timer they move by
// hand, and a recording renderer that keeps no call log, set up once per
// process with a viewport and clip rectangle (640 x 480 unless the target
// asks for another size).
#pragma once

#include <cstdint>
#include <memory>

#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/task/task.h"

inline uint32_t gFuzzNow = 1000;

inline void StartWindowFuzzing(int32_t width = 640, int32_t height = 480) {
  static bool once = [width, height] {
    TL50::SetTaskPlatformTimer([] { return gFuzzNow; });
    TL50::TRenderer::SetImplFactory([] { return std::make_unique<TL50::TRecordingRendererImpl>(false); });
    TL50::TRenderer* renderer = TL50::TRenderer::GetInstance();
    renderer->SetViewport(TL50::TRect(0, 0, width, height));
    renderer->PushClipRect(TL50::TRect(0, 0, width, height));
    return true;
  }();
  (void)once;
}
