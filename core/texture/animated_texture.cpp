/*
 * Implements the animated texture: finding and reading its animation file (XML, or the older
 * binary ".anm" form while the "animreadoldscript" setting is on), linking the file's timelines
 * back to the texture, and answering texture queries through the current frame's texture or the
 * sheet surface. Load runs ReadFile, then LoadImage, then clips the frames to the sheet, then
 * builds proxy frame textures or takes an atlas's frames. The options after "?" in the asset name
 * are read once by CreateAnimatedTexture and again by ReadFile and LoadImage. The free functions
 * look up the asset manager's cache by the full name, then create, cache and queue new textures.
 */
#include "core/texture/animated_texture.h"

#include "core/anim/animation_file.h"
#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// The text after "key" up to the next "," or "?" (or the end), searched from
// the name's first "?"; empty when the name has no such option.
TString OptionValue(const TString& name, const char* key) {
  // Without a "?" there are no options at all. For "a?x,image=b.png,y" and key "image=", the value
  // runs from just after "image=" to the next ",", giving "b.png"; with no later "," or "?" it
  // runs to the end of the name.
  const int32_t mark = name.FindChar('?');
  if (mark < 0) return TString();
  const int32_t at = name.Find(key, 0, mark);
  if (at < 0) return TString();
  const int32_t start = at + TString(key).Length();
  int32_t end = name.FindFirstOf(",?", start);
  if (end < 0) end = name.Length();
  return name.Substring(start, end - start);
}

// True when the word occurs anywhere in the options part; a name without "?" has no options, so
// the answer is false.
bool HasOption(const TString& name, const char* word) {
  const int32_t mark = name.FindChar('?');
  return mark >= 0 && name.Find(word, 0, mark) >= 0;
}

// The name without options, shortened from the end to its last "/" or "\".
TString GetDirectoryPart(const TString& fileName) {
  // For "gfx/anim/run.xml?norotate" the options go, the last separator is found at index 8 and
  // "gfx/anim/" is returned; a name with no separator gives an empty directory.
  TString directory = StripAssetOptions(fileName);
  const int32_t slash = directory.FindFirstOf("/\\", 0);
  if (slash < 0) return TString("");
  int32_t last = slash;
  // Each pass searches forward from just past the last separator found, so the loop stops on the
  // final one.
  for (int32_t next; (next = directory.FindFirstOf("/\\", last + 1)) >= 0;) last = next;
  return directory.Substring(0, last + 1);
}

// The setting is read on every call, so a change applies to the next file read or asset made.
bool ReadOldAnimationFiles() { return IsEnabled("animreadoldscript"); }

}  // namespace

// The address of this function is unique to the class, so it serves as the class id that IsKindOf
// compares against.
const void* TAnimatedTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TAnimatedTexture::GetClassId);
}

TAnimatedTexture::TAnimatedTexture(const TString& fileName)
    : mData(std::make_unique<TAnimatedTextureData>(fileName)) {}

TAnimatedTexture::~TAnimatedTexture() = default;

TAnimatedTextureHandle TAnimatedTexture::GetSelf() {
  return std::static_pointer_cast<TAnimatedTexture>(GetShared());
}

void TAnimatedTexture::Release() {
  if (!mData->atlas && mData->surface) mData->surface->Release();
}

void TAnimatedTexture::Restore() {
  if (!mData->atlas && mData->surface) mData->surface->Restore();
}

bool TAnimatedTexture::Load() {
  // The order matters: ReadFile sets the image name and directory that LoadImage uses, and frames
  // are clipped before proxies are cut so every proxy rectangle lies inside the surface.
  if (!ReadFile()) return false;
  if (!LoadImage()) return false;
  mData->ClipFramesToSheet();
  // With "proxyload" the frames are clipped but no frame textures are made here, so frameTextures
  // is left as it is.
  if (HasOption(mData->fileName, "proxyload")) return true;  // the atlas builder hands the frames over
  if (mData->surface) {
    mData->BuildFrameTextures();
  } else {
    // LoadImage found the frames an atlas registered: proxies over no
    // surface would draw nothing, so take the atlas's own.
    mData->frameTextures.clear();
    mData->UseAtlasFrames();
  }
  return true;
}

bool TAnimatedTexture::ReadFile() {
  TAnimatedTextureData& data = *mData;
  const int32_t mark = data.fileName.FindChar('?');
  // The options, "?" included, are kept so they can be appended to the image name below and reach
  // the image's texture name.
  const TString options = mark < 0 ? TString("") : data.fileName.Substring(mark);
  TString file = StripAssetOptions(data.fileName);

  const bool oldFiles = ReadOldAnimationFiles();
  // A name without an extension is tried as ".xml" first and, only with old files enabled, as
  // ".anm"; for example "anim/run" resolves to "anim/run.xml" when that exists.
  if (!FileExists(file)) {
    if (FileExists(file.Concat(".xml"))) {
      file = file.Concat(".xml");
    } else if (oldFiles && FileExists(file.Concat(".anm"))) {
      file = file.Concat(".anm");
    } else {
      WriteLogLine(TString::Format("Animation %s does not exist", data.fileName.CStr()));
      return false;
    }
  }

  bool read;
  // The format is chosen from the path text, not the file contents; ".xml" matches in any case.
  if (file.Find(".xml", kFindIgnoreCase) >= 0) {
    read = ReadAnimationXml(data, file, oldFiles);
  } else if (oldFiles && file.Find(".anm") >= 0) {
    read = ReadAnimationBinary(data, file);
  } else {
    WriteLogLine(TString::Format("Animation %s is not an animation file", data.fileName.CStr()));
    read = false;
  }
  if (!read) return false;

  const TAnimatedTextureHandle self = GetSelf();
  for (auto& timeline : data.timelines) timeline.second->SetAnimatedTexture(self);
  data.directory = GetDirectoryPart(data.fileName);
  // An "image=" option replaces the image named by the file; then the options are appended, so
  // "sheet.png" with "?keepsurface" becomes "sheet.png?keepsurface", which LoadImage splits apart
  // again.
  if (data.imageOverride.IsNotEmpty()) data.imageName = data.imageOverride;
  data.imageName.Append(options);
  return true;
}

TTextureHandle TAnimatedTexture::CurrentFrameTexture() const {
  const int32_t index = mData->currentFrame;
  // frameTextures can be shorter than frames, for instance under "proxyload" or before the build,
  // so the index is checked against it rather than the frame count.
  if (index < 0 || static_cast<size_t>(index) >= mData->frameTextures.size()) return TTextureHandle();
  return mData->frameTextures[static_cast<size_t>(index)];
}

// The index must be a valid frame; callers check IsFrame first. With row vectors (p' = p M), the
// frame's transform applies before the caller's.
TDrawSpec TAnimatedTexture::FrameDrawSpec(const TDrawSpec& spec, int32_t index) const {
  const TAnimationFrame& frame = mData->frames[static_cast<size_t>(index)];
  TDrawSpec frameSpec = spec;
  if ((frameSpec.flags & kDrawExplicitCenter) == 0) {
    frameSpec.flags |= kDrawExplicitCenter;
    frameSpec.center = TVec2(static_cast<float>(frame.regx), static_cast<float>(frame.regy));
  }
  if (frame.HasTransform()) frameSpec.transform = frame.GetTransform() * frameSpec.transform;
  frameSpec.alpha *= frame.alpha;
  return frameSpec;
}

void TAnimatedTexture::Draw(const TDrawSpec& spec) {
  // A texture with no frame chosen draws nothing and does not trigger a load; after loading the
  // index is checked again against the loaded frames.
  if (mData->currentFrame == -1) return;
  EnsureLoaded();
  const int32_t index = mData->currentFrame;
  if (!IsFrame(index)) return;
  if (TTextureHandle texture = CurrentFrameTexture()) texture->Draw(FrameDrawSpec(spec, index));
}

void TAnimatedTexture::GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords) {
  EnsureLoaded();
  const int32_t index = mData->currentFrame;
  if (!IsFrame(index)) {
    // Without a valid frame the base texture's corners are used unchanged.
    TTexture::GetQuadCorners(spec, corners, texCoords);
    return;
  }
  const TDrawSpec frameSpec = FrameDrawSpec(spec, index);
  if (TTextureHandle texture = CurrentFrameTexture()) {
    texture->GetQuadCorners(frameSpec, corners, texCoords);
  } else {
    TTexture::GetQuadCorners(frameSpec, corners, texCoords);
  }
}

void TAnimatedTexture::CopyPixels(int32_t x, int32_t y, const TRect* source, const TTextureHandle& destination) {
  // No load is forced here; without a frame texture nothing is copied.
  if (TTextureHandle texture = CurrentFrameTexture()) texture->CopyPixels(x, y, source, destination);
}

bool TAnimatedTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) {
  // The sheet surface is preferred; mLocked keeps the locked texture so Unlock reaches the same
  // one even if the current frame changes meanwhile.
  TTextureHandle target = mData->surface ? mData->surface : CurrentFrameTexture();
  if (!target || !target->Lock(pixels, pitch, mode)) return false;
  mLocked = target;
  return true;
}

void TAnimatedTexture::Unlock() {
  if (!mLocked) return;
  // The handle is moved out first, so mLocked is already empty and a second Unlock does nothing.
  TTextureHandle locked = std::move(mLocked);
  locked->Unlock();
}

int32_t TAnimatedTexture::GetWidth() {
  EnsureLoaded();
  const int32_t index = mData->currentFrame;
  return IsFrame(index) ? mData->frames[static_cast<size_t>(index)].w : 0;
}

int32_t TAnimatedTexture::GetHeight() {
  EnsureLoaded();
  const int32_t index = mData->currentFrame;
  return IsFrame(index) ? mData->frames[static_cast<size_t>(index)].h : 0;
}

bool TAnimatedTexture::IsSlow() { return mData->surface && mData->surface->IsSlow(); }

bool TAnimatedTexture::IsRenderTarget() { return mData->surface && mData->surface->IsRenderTarget(); }

bool TAnimatedTexture::HasAlpha() { return mData->surface ? mData->surface->HasAlpha() : mData->hasAlpha; }

void TAnimatedTexture::Clear() {
  if (TTextureHandle target = mData->surface ? mData->surface : CurrentFrameTexture()) target->Clear();
}

bool TAnimatedTexture::Save(const TString& fileName, float quality) {
  TTextureHandle target = mData->surface ? mData->surface : CurrentFrameTexture();
  return target && target->Save(fileName, quality);
}

bool TAnimatedTexture::IsRotated() {
  TTextureHandle texture = CurrentFrameTexture();
  return texture && texture->IsRotated();
}

// An animated texture offers no single source rectangle.
bool TAnimatedTexture::GetSourceRect(TTextureSourceRect&, bool&) { return false; }

int32_t TAnimatedTexture::GetFrameCount() {
  EnsureLoaded();
  return mData->GetFrameCount();
}

void TAnimatedTexture::SetCurrentFrame(int32_t index) {
  EnsureLoaded();
  // Out-of-range values are dropped silently; -1 selects no frame, which makes Draw draw nothing.
  if (index >= -1 && index < mData->GetFrameCount()) mData->currentFrame = index;
}

TTextureHandle TAnimatedTexture::GetCurrentFrame() {
  EnsureLoaded();
  return CurrentFrameTexture();
}

TRect TAnimatedTexture::GetFrameRect(int32_t index) {
  EnsureLoaded();
  return IsFrame(index) ? mData->frames[index].GetRect() : TRect();
}

TPoint TAnimatedTexture::GetFrameRegPoint(int32_t index) {
  EnsureLoaded();
  if (!IsFrame(index)) return TPoint();
  return TPoint(mData->frames[index].regx, mData->frames[index].regy);
}

const TAnimationFrame* TAnimatedTexture::GetFrame(int32_t index) {
  EnsureLoaded();
  return IsFrame(index) ? &mData->frames[index] : nullptr;
}

TKeyFramedAnimationHandle TAnimatedTexture::FindAnimation(const TString& name) {
  EnsureLoaded();
  auto found = mData->timelines.find(name);
  return found == mData->timelines.end() ? TKeyFramedAnimationHandle() : found->second;
}

void TAnimatedTexture::EnsureLoaded() {
  // Only the not-loaded state triggers LoadNow, first for this texture and then for an atlas it
  // uses; any other state is left alone.
  if (GetLoadState() == kAssetNotLoaded) LoadNow();
  if (mData->atlas && mData->atlas->GetLoadState() == kAssetNotLoaded) mData->atlas->LoadNow();
}

TString FindAnimationFile(const TString& name) {
  const int32_t mark = name.FindChar('?');
  TString file = mark < 0 ? name : name.Substring(0, mark);
  file.MakeLower();
  const int32_t length = file.Length();
  // For "Anim/Run?norotate" this gives "anim/run.xml?norotate"; "X.XML" becomes "x.xml" and gets
  // no second extension.
  if (length < 4 || file.Substring(length - 4) != ".xml") file.Append(".xml");
  if (mark >= 0) file.Append(name.Substring(mark));
  return file;
}

TAnimatedTextureHandle FindAnimatedTexture(const TString& name) {
  TAssetManager* assets = GetAssetManager();
  // Without an asset manager there is no cache, so the answer is empty.
  return assets != nullptr ? KindCast<TAnimatedTexture>(assets->FindAsset(name)) : TAnimatedTextureHandle();
}

TAnimatedTextureHandle CreateAnimatedTexture(const TString& name, bool wait) {
  auto texture = std::make_shared<TAnimatedTexture>(name);
  // The texture is cached before any load is requested; the options are stored on its data before
  // RequestLoad so Load sees them.
  if (TAssetManager* assets = GetAssetManager()) assets->AddAsset(name, texture);
  if (name.FindChar('?') < 0) {
    texture->RequestLoad(wait);
    return texture;
  }
  TAnimatedTextureData& data = texture->GetData();
  data.keepSurface = HasOption(name, "keepsurface");
  data.noRotate = HasOption(name, "norotate");
  data.imageOverride = OptionValue(name, "image=");
  if (!HasOption(name, "proxyload")) texture->RequestLoad(wait);
  return texture;
}

TAnimatedTextureHandle GetAnimatedTexture(const TString& name, bool loadNow) {
  // The file check comes first, then the cache, and the "mask=" check only when a new texture
  // would be made.
  if (!FileExists(StripAssetOptions(FindAnimationFile(name)))) return TAnimatedTextureHandle();
  if (TAnimatedTextureHandle cached = FindAnimatedTexture(name)) return cached;
  if (HasOption(name, "mask=") && !TAnimatedTexture::ImageFileExists(OptionValue(name, "mask="))) {
    return TAnimatedTextureHandle();
  }
  TAnimatedTextureHandle texture = CreateAnimatedTexture(name, loadNow);
  if (loadNow) texture->EnsureLoaded();
  return texture;
}

TAssetHandle CreateAnimationAsset(const TString& fileName) {
  // The chunked form is found by the asset manager's extension search; the
  // animation-file probe of GetAnimatedTexture knows only ".xml".
  if (StripAssetOptions(fileName).Find(".anm") >= 0) {
    // With old files disabled, ".anm" names yield no asset.
    if (!ReadOldAnimationFiles()) return TAssetHandle();
    if (TAnimatedTextureHandle cached = FindAnimatedTexture(fileName)) return cached;
    return CreateAnimatedTexture(fileName, false);
  }
  return GetAnimatedTexture(fileName, false);
}

}  // namespace TL50
