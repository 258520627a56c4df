/*
 * Publishes the renderer state, builds its draw cache over the implementation, and resolves each
 * texture request so that the batch is flushed only when the texture the device really samples
 * changes.
 */
#include "core/render/renderer_state.h"

#include "core/effect/effect.h"
#include "core/effect/effect_2d.h"
#include "core/texture/animated_texture.h"
#include "core/asset/kind_cast.h"
#include "core/texture/proxy_texture.h"

namespace TL50 {

namespace {

TRendererState* gRendererState = nullptr;

}  // namespace

TRendererState::TRendererState() : mDefaultEffect(T2dEffect::Create()) { gRendererState = this; }

void TRendererState::AttachImpl(TRendererImpl* impl) {
  mDrawCache = std::make_unique<TDrawCache>(this, impl);
}

TRendererState::~TRendererState() {
  // Destroys the cache while every other member is still alive and the state is still published.
  mDrawCache.reset();
  if (gRendererState == this) gRendererState = nullptr;
}

TRendererState* TRendererState::GetInstance() { return gRendererState; }

TTextureHandle TRendererState::SetTexture(TTextureHandle texture) {
  if (texture) {
    if (texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
    // A slow texture becomes null, so the request binds nothing.
    if (texture->IsSlow()) texture.reset();
  }
  // A repeat of the last request changes nothing and flushes nothing.
  if (texture == mRequestedTexture) return texture;

  std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(texture);
  if (texture && !proxy) {
    // An animated texture is swapped for its current frame only when that frame is a proxy;
    // otherwise it reaches the plain branch below as itself.
    if (std::shared_ptr<TAnimatedTexture> animated = KindCast<TAnimatedTexture>(texture)) {
      proxy = KindCast<TProxyTexture>(animated->GetCurrentFrame());
      texture = proxy;
    }
  }
  if (proxy) {
    const TTextureHandle& source = proxy->GetSourceTexture();
    // Proxies on the same atlas page keep the batch going.
    if (source != mDeviceTexture) {
      Flush();
      mDeviceTexture = source;
    }
  } else {
    // Non-proxy textures and null always flush here, even when equal to the bound device texture.
    Flush();
    mDeviceTexture = texture;
  }
  mRequestedTexture = texture;
  return texture;
}

}  // namespace TL50
