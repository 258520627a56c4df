/*
 * A texture that draws a rectangle of another texture by shifting the draw request onto that
 * texture's surface. CreateProxyTexture is the only writer of the fields: it stores the source,
 * the rectangle in pixels and its fractions of the source's size, then registers the proxy and
 * marks it loaded. Draw, the size queries and GetQuadCorners all read the rectangle and the
 * rotated flag. The flag queries forward to the source, and ResolveSurfaceTexture follows chains
 * of proxies down to the surface texture underneath.
 */
#include "core/texture/proxy_texture.h"

#include <utility>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"

namespace TL50 {

const void* TProxyTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TProxyTexture::GetClassId);
}

TProxyTexture::TProxyTexture() = default;

TProxyTexture::~TProxyTexture() = default;

// A rectangle 40 wide and 20 tall that is stored turned reports a width of 20 and a height of 40.
int32_t TProxyTexture::GetWidth() {
  return mRotated ? mSourceRect.bottom - mSourceRect.top : mSourceRect.right - mSourceRect.left;
}

int32_t TProxyTexture::GetHeight() {
  return mRotated ? mSourceRect.right - mSourceRect.left : mSourceRect.bottom - mSourceRect.top;
}

bool TProxyTexture::IsSlow() { return mSourceTexture && mSourceTexture->IsSlow(); }

bool TProxyTexture::IsRenderTarget() { return mSourceTexture && mSourceTexture->IsRenderTarget(); }

bool TProxyTexture::HasAlpha() { return mSourceTexture && mSourceTexture->HasAlpha(); }

bool TProxyTexture::GetSourceRect(TTextureSourceRect& rect, bool& rotated) {
  rect = mSourceFraction;
  rotated = mRotated;
  return true;
}

// A proxy has no device surface of its own, so this gives (0, 0).
void TProxyTexture::GetSurfaceSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

// A turned proxy has kDrawRotated added, so the base class swaps the quad's width and height and
// reorders its corners.
void TProxyTexture::GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords) {
  if (!mRotated) {
    TTexture::GetQuadCorners(spec, corners, texCoords);
    return;
  }
  TDrawSpec turned = spec;
  turned.flags |= kDrawRotated;
  TTexture::GetQuadCorners(turned, corners, texCoords);
}

// Without a source there is nothing to draw.
void TProxyTexture::Draw(const TDrawSpec& spec) {
  if (!mSourceTexture) return;
  TDrawSpec page = spec;
  // A caller's sub-rectangle is in the proxy's own coordinates. When the proxy is turned, its axes
  // are swapped first, and then it is offset by the page rectangle's origin. For example,
  // (2,3,10,8) on a turned proxy at page (100,50) becomes (3,2,8,10) and then (103,52,108,60).
  if ((page.flags & kDrawSourceRect) != 0) {
    TRect& r = page.sourceRect;
    if (mRotated) {
      std::swap(r.left, r.top);
      std::swap(r.right, r.bottom);
    }
    r.Set(r.left + mSourceRect.left, r.top + mSourceRect.top, r.right + mSourceRect.left,
          r.bottom + mSourceRect.top);
  } else {
    page.sourceRect = mSourceRect;
  }
  // The source is always drawn with a source rectangle, so only the proxy's part of the page
  // appears.
  page.flags |= kDrawSourceRect;
  if (mRotated) page.flags |= kDrawRotated;
  mSourceTexture->Draw(page);
}

TProxyTextureHandle CreateProxyTexture(const TString& name, const TRect& rect, const TTextureHandle& source,
                                       bool rotated) {
  if (!source) return TProxyTextureHandle();
  TProxyTextureHandle proxy = std::make_shared<TProxyTexture>();
  // The name's options are checked for "norotate" only when the name contains a '?'.
  const int32_t mark = name.FindChar('?');
  if (mark >= 0 && name.Find("norotate", 0, mark) >= 0) proxy->mNoRotate = true;

  proxy->mSourceTexture = source;
  int32_t width = 0;
  int32_t height = 0;
  // A surface texture is measured by its device surface, which may be larger than the image, so
  // the fractions stay true surface coordinates. For example, rect (64,32,96,64) on a 256x128
  // surface gives u=0.25, v=0.25, width=0.125 and height=0.25.
  if (TSurfaceTextureHandle surface = KindCast<TSurfaceTexture>(source)) {
    surface->GetSurfaceSize(width, height);
  } else {
    width = source->GetWidth();
    height = source->GetHeight();
  }
  proxy->mSourceRect = rect;
  // With a zero size the fractions keep their defaults of (0,0,1,1).
  if (width > 0 && height > 0) {
    proxy->mSourceFraction = TTextureSourceRect{float(rect.left) / float(width), float(rect.top) / float(height),
                                                float(rect.right - rect.left) / float(width),
                                                float(rect.bottom - rect.top) / float(height)};
  }
  proxy->mRotated = rotated;
  if (TAssetManager* manager = GetAssetManager()) manager->AddAsset(name, proxy);
  proxy->mName = name;
  proxy->SetLoadState(kAssetLoaded);
  return proxy;
}

TProxyTextureHandle CreateProxyTexture(const TString& name, const TTextureHandle& source, const TRect& rect) {
  return CreateProxyTexture(name, rect, source, false);
}

TSurfaceTextureHandle ResolveSurfaceTexture(const TTextureHandle& texture) {
  TTextureHandle current = texture;
  // The loop follows proxy sources until it reaches a surface texture. It stops with an empty
  // result at a null handle or at any other kind of texture.
  while (current) {
    if (TSurfaceTextureHandle surface = KindCast<TSurfaceTexture>(current)) return surface;
    std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(current);
    if (!proxy) break;
    current = proxy->GetSourceTexture();
  }
  return TSurfaceTextureHandle();
}

}  // namespace TL50
