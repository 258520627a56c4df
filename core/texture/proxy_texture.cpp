#include "core/texture/proxy_texture.h"

#include "core/asset/kind_cast.h"

namespace TL50 {

const void* TProxyTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TProxyTexture::GetClassId);
}

TProxyTexture::~TProxyTexture() = default;

TSurfaceTextureHandle ResolveSurfaceTexture(const TTextureHandle& texture) {
  TTextureHandle current = texture;
  while (current) {
    if (TSurfaceTextureHandle surface = KindCast<TSurfaceTexture>(current)) return surface;
    std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(current);
    if (!proxy) break;
    current = proxy->GetSourceTexture();
  }
  return TSurfaceTextureHandle();
}

}  // namespace TL50
