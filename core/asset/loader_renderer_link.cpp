#include "core/asset/loader_renderer_link.h"

#include "core/base/engine_globals.h"
#include "core/render/renderer.h"
#include "core/render/renderer_impl.h"

namespace TL50 {

TMutex& GetLoaderRendererMutex() { return TRenderer::GetMutex(); }

bool IsGraphicsDeviceAbsent() {
  // Asks the live implementation only: no renderer is made for the question.
  TRendererImpl* impl = TRendererImpl::GetInstance();
  return impl != nullptr && impl->GetOption(GetNullGraphicsAssetName()) == "1";
}

}  // namespace TL50
