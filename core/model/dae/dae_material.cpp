/*
 * Reads the image, effect and material libraries into the reader's maps, in that order, because
 * each step looks up the map the step before it filled. Images map their id to a texture. An
 * effect's newparam surfaces and samplers chain by sid to those textures. The first shading kind
 * found in the technique becomes a T3dEffect holding the material colours and the sampler's
 * texture settings. Each material maps its id to the effect its "instance_effect" names, and
 * material ids share the effect map with effect ids.
 */
#include <cstring>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

namespace {

struct TNamedValue {
  const char* name;
  int32_t value;
};

// "magfilter" texts; anything else is linear.
constexpr TNamedValue kFilters[] = {{"NONE", 0},
                                    {"NEAREST", 0},
                                    {"LINEAR", 1},
                                    {"NEAREST_MIPMAP_NEAREST", 0},
                                    {"LINEAR_MIPMAP_NEAREST", 1},
                                    {"NEAREST_MIPMAP_LINEAR", 1},
                                    {"LINEAR_MIPMAP_LINEAR", 1}};
// "wrap_s" and "wrap_t" texts; anything else wraps.
constexpr TNamedValue kWraps[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 0}, {"BORDER", 0}, {"NONE", 0}};

template <size_t N>
int32_t Lookup(const TNamedValue (&table)[N], const TiXmlElement* element, int32_t otherwise) {
  const char* text = ElementText(element);
  if (text == nullptr) return otherwise;
  for (const TNamedValue& entry : table) {
    if (std::strcmp(entry.name, text) == 0) return entry.value;
  }
  return otherwise;
}

// The shading elements, in the order they are looked for.
constexpr TNamedValue kShadings[] = {
    {"lambert", kShadingGouraud}, {"constant", kShadingFlat}, {"phong", kShadingGouraud}, {"blinn", kShadingGouraud}};

// The colour of the child's "color" text; (0, 0, 0, 0) without one.
TColor ChildColor(const TiXmlElement* shading, const char* child) {
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (const TiXmlElement* color = FirstChild(FirstChild(shading, child), "color")) {
    ReadFloat4(ElementText(color), values);
  }
  return TColor(values[0], values[1], values[2], values[3]);
}

}  // namespace

void TDaeReader::ReadMaterialLibraries() {
  ForEachChild(mRoot, "library_images", [this](const TiXmlElement* library) {
    ForEachChild(library, "image", [this](const TiXmlElement* image) { ReadImage(image); });
  });
  ForEachChild(mRoot, "library_effects", [this](const TiXmlElement* library) {
    ForEachChild(library, "effect", [this](const TiXmlElement* effect) { ReadEffect(effect); });
  });
  ForEachChild(mRoot, "library_materials", [this](const TiXmlElement* library) {
    ForEachChild(library, "material", [this](const TiXmlElement* material) { ReadMaterial(material); });
  });
}

void TDaeReader::ReadImage(const TiXmlElement* image) {
  const TiXmlElement* initFrom = FirstChild(image, "init_from");
  if (initFrom == nullptr) return;
  std::string file = ElementString(initFrom);
  // Only the file name is kept, under the texture folder: "..\maps\wood.png" becomes "<texture
  // folder>/wood.png".
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  const size_t slash = file.rfind('/');
  if (slash != std::string::npos) file = file.substr(slash + 1);
  const TString path = mTextureFolder.Concat("/").Concat(file.c_str());

  TTextureHandle texture = GetTexture(path);
  if (!texture) {
    // No such file (yet): a blank stand-in of the name, whose load looks
    // for the file again on the loader.
    TSurfaceTextureHandle blank = TSurfaceTexture::Create(4, 4, false, kSurfacePlain, TTextureHandle(), true);
    if (blank) {
      if (TTextureData* data = blank->GetData()) data->name = path;
      blank->RequestLoad(false);
    }
    texture = blank;
  } else if (texture->GetLoadState() == kAssetNotLoaded) {
    texture->RequestLoad(false);
  }
  // A later image with the same id replaces the earlier one.
  mImages[AttributeString(image, "id")] = texture;
}

void TDaeReader::ReadEffect(const TiXmlElement* effect) {
  // Images inside the effect and inside its profile are read too, into the same map.
  ForEachChild(effect, "image", [this](const TiXmlElement* image) { ReadImage(image); });
  const TiXmlElement* profile = FirstChild(effect, "profile_COMMON");
  if (profile == nullptr) return;
  ForEachChild(profile, "image", [this](const TiXmlElement* image) { ReadImage(image); });
  // Two passes: every surface is entered under its sid first, so a sampler finds its surface
  // whatever order the params come in. Surface sids share mImages with image ids, and an unknown
  // init_from stores an empty handle.
  ForEachChild(profile, "newparam", [this](const TiXmlElement* param) {
    if (const TiXmlElement* surface = FirstChild(param, "surface")) {
      const auto image = mImages.find(ElementString(FirstChild(surface, "init_from")));
      mImages[AttributeString(param, "sid")] = image == mImages.end() ? TTextureHandle() : image->second;
    }
  });
  ForEachChild(profile, "newparam", [this](const TiXmlElement* param) {
    const TiXmlElement* sampler2d = FirstChild(param, "sampler2D");
    if (sampler2d == nullptr) return;
    TDaeSampler& sampler = mSamplers[AttributeString(param, "sid")];
    const auto surface = mImages.find(ElementString(FirstChild(sampler2d, "source")));
    sampler.texture = surface == mImages.end() ? TTextureHandle() : surface->second;
    // A missing or unknown magfilter gives linear (1) and missing wraps give wrap (1), so a read
    // sampler never keeps -1.
    sampler.filter = Lookup(kFilters, FirstChild(sampler2d, "magfilter"), 1);
    sampler.addressU = Lookup(kWraps, FirstChild(sampler2d, "wrap_s"), 1);
    sampler.addressV = Lookup(kWraps, FirstChild(sampler2d, "wrap_t"), 1);
  });
  ReadTechnique(profile, AttributeString(effect, "id"));
}

void TDaeReader::ReadTechnique(const TiXmlElement* profile, const std::string& effectId) {
  const TiXmlElement* technique = FirstChild(profile, "technique");
  const TiXmlElement* shading = nullptr;
  int32_t shadeMode = kShadingGouraud;
  for (const TNamedValue& kind : kShadings) {
    // Picks the first kind in table order, not in document order, so "lambert" is chosen before
    // "blinn" if both are present.
    if (shading == nullptr && (shading = FirstChild(technique, kind.name)) != nullptr) shadeMode = kind.value;
  }
  // No effect is stored for this id, so its materials look it up as empty.
  if (shading == nullptr) {
    LogElement("effect", effectId,
               technique == nullptr ? "has no technique: its materials draw without an effect"
                                    : "has no shading we read (lambert, constant, phong, blinn): its materials draw "
                                      "without an effect");
    return;
  }
  T3dEffectHandle effect = T3dEffect::Create();
  effect->SetShadeMode(shadeMode);

  TMaterial material;
  material.emissive = ChildColor(shading, "emission");
  material.ambient = ChildColor(shading, "ambient");
  material.specular = ChildColor(shading, "specular");
  const TiXmlElement* shininess = FirstChild(FirstChild(shading, "shininess"), "float");
  // A missing shininess gives a power of 0.
  material.power = shininess == nullptr ? 0.0f : ReadFirstFloat(ElementText(shininess));
  const TiXmlElement* diffuse = FirstChild(shading, "diffuse");
  if (const TiXmlElement* texture = FirstChild(diffuse, "texture")) {
    material.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
    // An unknown sampler name inserts a default sampler through map's operator[], which has an
    // empty texture and -1 modes.
    const TDaeSampler& sampler = mSamplers[AttributeString(texture, "texture")];
    effect->SetTexture(sampler.texture);
    effect->SetTextureFilter(sampler.filter);
    effect->SetTextureAddress(sampler.addressU, sampler.addressV);
  } else {
    material.diffuse = ChildColor(shading, "diffuse");
  }
  effect->SetMaterial(material);
  effect->SetCullMode(1);
  // A later effect with the same id replaces this one.
  mEffects[effectId] = effect;
}

void TDaeReader::ReadMaterial(const TiXmlElement* material) {
  const std::string id = AttributeString(material, "id");
  const TiXmlElement* instance = FirstChild(material, "instance_effect");
  if (instance == nullptr) {
    LogElement("material", id, "has no instance_effect: it draws without an effect");
    // Storing an empty handle here also replaces any effect that has the same id.
    mEffects[id] = T3dEffectHandle();
    return;
  }
  // The url is matched against the effect ids read so far; an unknown one gives an empty handle.
  const auto effect = mEffects.find(ReferenceAttribute(instance, "url"));
  mEffects[id] = effect == mEffects.end() ? T3dEffectHandle() : effect->second;
}

}  // namespace TL50
