// The ThreadSanitizer check of the sound manager builds only the folders
// the sound tests reach. The asset layer also names the renderer (whose
// lock a waiting load gives up) and compiled scripts (an asset kind); these
// stand in for them in that program: no renderer, no script assets.
#include "core/base/mutex.h"
#include "core/render/renderer.h"
#include "core/render/renderer_impl.h"
#include "core/script/script_code.h"

namespace TL50 {

TMutex& TRenderer::GetMutex() {
  static TMutex* mutex = new TMutex();
  return *mutex;
}

TRendererImpl* TRendererImpl::GetInstance() { return nullptr; }

TScriptCodeHandle LoadScriptCode(const TString&, TString*) { return TScriptCodeHandle(); }

}  // namespace TL50
