// Effects: change marks, settings into the device state, cloning, and the
// model-file effect messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"
#include "core/effect/effect_2d.h"
#include "core/effect/effect_factory.h"
#include "core/model/message_parse.h"
#include "core/model/proto/effect.pb.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer_state.h"
#include "core/asset/kind_cast.h"
#include "tests/core/model/model_fixture.h"
#include "tests/core/texture/fake_texture.h"

namespace TL50 {
namespace {

// Logs into a fresh folder and keeps an asset manager for texture lookups.
class EffectTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so mFolder gets the new folder's name. Logging goes
  // there so that LogText can read what the effect code logs. The assertion requires that
  // constructing mAssets made it the manager that GetAssetManager returns, because the texture
  // tests put their textures only into mAssets.
  void SetUp() override {
    char pattern[] = "/tmp/trellis_effect_XXXXXX";
    mFolder = mkdtemp(pattern);
    SetLogDirectory(mFolder.c_str());
    ASSERT_EQ(GetAssetManager(), &mAssets);
  }

  // The log folder is released before the folder is removed, and the error_code overload keeps a
  // failed removal from throwing out of the teardown.
  void TearDown() override {
    SetLogDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // The file is read in binary, so the log's "\r\n" line ends reach the tests unchanged;
  // MessageMarkersPickTheClass matches one of them.
  std::string LogText() const {
    std::ifstream in(mFolder + "/logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A texture cached under the name, kept alive by the test.
  TTextureHandle AddTexture(const char* name) {
    TTextureHandle texture = std::make_shared<TFakeTexture>(4, 4);
    mTextures.push_back(texture);
    mAssets.AddAsset(name, texture, false);
    return texture;
  }

  std::string mFolder;
  TAssetManager mAssets;
  std::vector<TTextureHandle> mTextures;
};

// A fresh T2dEffect holds blend 0, cull 1, colour and alpha write on, depth test and write off,
// alpha reference 1, filter 1, address 0 and no next effect. Each same setter therefore rewrites a
// value already held and must leave the change mark clear. HasChanged clears the mark as it
// reports it, which is why a second call right after a change returns false.
TEST_F(EffectTest, HasChangedOnlyOnRealChanges) {
  using Setter = std::function<void(T2dEffect&)>;
  struct Case {
    const char* what;
    Setter same;       // stores the value already held
    Setter different;  // stores another value
  } cases[] = {
      {"blend mode", [](T2dEffect& e) { e.SetBlendMode(0); }, [](T2dEffect& e) { e.SetBlendMode(2); }},
      {"cull mode", [](T2dEffect& e) { e.SetCullMode(1); }, [](T2dEffect& e) { e.SetCullMode(3); }},
      {"colour write", [](T2dEffect& e) { e.SetColorWrite(true); }, [](T2dEffect& e) { e.SetColorWrite(false); }},
      {"alpha write", [](T2dEffect& e) { e.SetAlphaWrite(true); }, [](T2dEffect& e) { e.SetAlphaWrite(false); }},
      {"depth test", [](T2dEffect& e) { e.SetDepthTest(false); }, [](T2dEffect& e) { e.SetDepthTest(true); }},
      {"depth write", [](T2dEffect& e) { e.SetDepthWrite(false); }, [](T2dEffect& e) { e.SetDepthWrite(true); }},
      {"alpha test", [](T2dEffect& e) { e.SetAlphaTestRef(1); }, [](T2dEffect& e) { e.SetAlphaTestRef(128); }},
      {"filter", [](T2dEffect& e) { e.SetTextureFilter(1); }, [](T2dEffect& e) { e.SetTextureFilter(0); }},
      {"address", [](T2dEffect& e) { e.SetTextureAddress(0, 0); }, [](T2dEffect& e) { e.SetTextureAddress(0, 2); }},
      {"next", [](T2dEffect& e) { e.SetNext(nullptr); }, [](T2dEffect& e) { e.SetNext(TEffect::Create()); }},
  };
  for (const Case& c : cases) {
    T2dEffectHandle effect = T2dEffect::Create();
    c.same(*effect);
    EXPECT_FALSE(effect->HasChanged()) << c.what;
    c.different(*effect);
    EXPECT_TRUE(effect->HasChanged()) << c.what;
    EXPECT_FALSE(effect->HasChanged()) << c.what << ": reported once";

    // A change of the chained effect shows through the head of the chain.
    TEffectHandle head = TEffect::Create();
    T2dEffectHandle chained = T2dEffect::Create();
    head->SetNext(chained);
    // SetNext marks the head itself, and this first read clears that mark, so the checks below see
    // only changes of the chained effect.
    EXPECT_TRUE(head->HasChanged());
    c.same(*chained);
    EXPECT_FALSE(head->HasChanged()) << c.what;
    c.different(*chained);
    EXPECT_TRUE(head->HasChanged()) << c.what;
    EXPECT_FALSE(head->HasChanged()) << c.what;
  }

  T2dEffectHandle effect = T2dEffect::Create();
  effect->SetTexture(AddTexture("a.png"));
  EXPECT_FALSE(effect->HasChanged()) << "textures reach the batch through the binding";
  // SetDefaults moves cull to 3 and sets both depth switches and both address modes to 1, as the
  // Apply test shows, yet the mark stays clear.
  effect->SetDefaults();
  EXPECT_FALSE(effect->HasChanged()) << "defaults leave the mark alone";
}

// SetBlendMode overwrites the alpha reference from a per-mode table, so the 77 stored first never
// survives. Modes 1 and 5 give 0, and the other modes from 0 to 6 give 1.
TEST_F(EffectTest, BlendModeSwitchesTheAlphaTest) {
  const uint8_t references[] = {1, 0, 1, 1, 1, 0, 1};
  for (int32_t mode = 0; mode <= 6; ++mode) {
    T2dEffectHandle effect = T2dEffect::Create();
    effect->SetAlphaTestRef(77);
    effect->SetBlendMode(mode);
    EXPECT_EQ(effect->GetBlendMode(), mode);
    EXPECT_EQ(effect->GetAlphaTestRef(), references[mode]) << mode;
  }
}

// The recording impl keeps the state that Apply asks for. desired is a reference, so after the
// second Apply it shows the new values. The first Apply carries the constructor's values. After
// SetDefaults, cull becomes 3 and the depth switches and address modes become 1, and blend mode 5
// brings alpha reference 0 through the same table as in BlendModeSwitchesTheAlphaTest.
TEST_F(EffectTest, ApplyStoresTheSettingsAsDesiredState) {
  TRecordingRendererImpl impl;
  TRendererState rendererState;
  rendererState.AttachImpl(&impl);
  T2dEffectHandle effect = T2dEffect::Create();
  ASSERT_TRUE(effect->Apply(impl, rendererState));
  const TRenderState& desired = impl.GetDesiredState();
  EXPECT_EQ(desired.blendMode, 0);
  EXPECT_EQ(desired.colorWrite, 1);
  EXPECT_EQ(desired.alphaWrite, 1);
  EXPECT_EQ(desired.alphaReference, 1);
  EXPECT_EQ(desired.cullMode, 1);
  EXPECT_EQ(desired.depthTest, 0);
  EXPECT_EQ(desired.depthWrite, 0);
  EXPECT_EQ(desired.textureFilter, 1);
  EXPECT_EQ(desired.addressModes[0][0], 0);
  EXPECT_EQ(desired.addressModes[0][1], 0);

  effect->SetDefaults();
  effect->SetBlendMode(5);
  ASSERT_TRUE(effect->Apply(impl, rendererState));
  EXPECT_EQ(desired.blendMode, 5);
  EXPECT_EQ(desired.alphaReference, 0);
  EXPECT_EQ(desired.cullMode, 3);
  EXPECT_EQ(desired.depthTest, 1);
  EXPECT_EQ(desired.depthWrite, 1);
  EXPECT_EQ(desired.addressModes[0][0], 1);
  EXPECT_EQ(desired.addressModes[0][1], 1);
}

TEST_F(EffectTest, CloneCopiesSettingsAndSharesNextAndTexture) {
  T2dEffectHandle source = T2dEffect::Create();
  TEffectHandle next = TEffect::Create();
  TTextureHandle texture = AddTexture("t.png");
  source->SetNext(next);
  source->SetTexture(texture);
  source->SetBlendMode(3);
  source->SetTextureAddress(2, 1);

  // The clone's next and texture compare equal as handles, so it points at the same objects.
  // SetNext and SetBlendMode left the source's mark set; Clone copies the mark and does not clear
  // the source's.
  TEffectHandle clone = source->Clone();
  ASSERT_TRUE(clone->IsA(T2dEffect::GetClassId()));
  EXPECT_STREQ(clone->GetClassName(), "T2dEffect");
  EXPECT_EQ(clone->shared_from_this(), clone);
  EXPECT_EQ(clone->GetNext(), next);
  EXPECT_EQ(clone->GetTexture(), texture);
  EXPECT_EQ(clone->GetBlendMode(), 3);
  EXPECT_EQ(KindCast<T2dEffect>(clone)->GetTextureAddressU(), 2);
  EXPECT_TRUE(clone->HasChanged()) << "the change mark is copied";
  EXPECT_TRUE(source->HasChanged());
}

// SetNext refuses any link that would close a loop: b to a would make a, b, a, and a to itself is
// a loop at once. A refused call keeps the earlier next effect (null for b, b for a) and writes a
// log line naming TEffect::SetNext.
TEST_F(EffectTest, ChainLeadingBackIsRefused) {
  TEffectHandle a = TEffect::Create();
  TEffectHandle b = TEffect::Create();
  a->SetNext(b);
  b->SetNext(a);
  EXPECT_EQ(b->GetNext(), nullptr);
  a->SetNext(a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_NE(LogText().find("TEffect::SetNext"), std::string::npos);
}

// The context string is the model path beside which texture names are looked up. Writing the
// effect back must reproduce the fixture's exact bytes, so every field the reader takes must be
// written back in the same form.
TEST_F(EffectTest, TwoDEffectRoundTripsThroughItsMessage) {
  const std::string bytes = ReadModelFixture("effect_2d");
  TlProtoBuf::Effect message;
  ASSERT_TRUE(ParseModelMessage(bytes.data(), bytes.size(), message));

  TEffectHandle effect = CreateEffectFromMessage("models/room/chair", message);
  T2dEffectHandle effect2d = KindCast<T2dEffect>(effect);
  ASSERT_NE(effect2d, nullptr);
  EXPECT_TRUE(effect2d->GetDepthWrite());
  EXPECT_FALSE(effect2d->GetDepthTest());
  EXPECT_TRUE(effect2d->GetColorWrite());
  EXPECT_TRUE(effect2d->GetAlphaWrite());
  EXPECT_EQ(effect2d->GetAlphaTestRef(), 1);
  EXPECT_EQ(effect2d->GetBlendMode(), 2);
  EXPECT_EQ(effect2d->GetCullMode(), 2);
  EXPECT_EQ(effect2d->GetTextureFilter(), 0);
  EXPECT_EQ(effect2d->GetTextureAddressU(), 1);
  EXPECT_EQ(effect2d->GetTextureAddressV(), 2);
  EXPECT_EQ(effect2d->GetNext(), nullptr);

  TlProtoBuf::Effect written;
  effect->WriteMessage(&written);
  EXPECT_EQ(written.SerializeAsString(), bytes);
}

// Each enumeration keeps only values inside its message range and otherwise reads back -1: blend 0
// to 4, cull 1 to 3, filter 0 to 1, address 0 to 2. With value 2, for example, only the filter
// comes back as -1. An out-of-range blend mode is written into the message as 1, and that message
// still reads back -1. The alpha reference is not carried by the message.
TEST_F(EffectTest, EnumerationsOutsideTheMessageRangeReadBackUnset) {
  struct Case {
    int32_t value;
    int32_t blendBack, cullBack, filterBack, addressBack;
  } cases[] = {
      {-1, -1, -1, -1, -1}, {0, 0, -1, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, -1, 2},
      {3, 3, 3, -1, -1},    {4, 4, -1, -1, -1}, {5, -1, -1, -1, -1}, {6, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    T2dEffectHandle effect = T2dEffect::Create();
    effect->SetBlendMode(c.value);
    effect->SetCullMode(c.value);
    effect->SetTextureFilter(c.value);
    effect->SetTextureAddress(c.value, c.value);
    TlProtoBuf::Effect message;
    effect->WriteMessage(&message);
    if (c.blendBack < 0) {
      EXPECT_EQ(message.abstract_effect().blend_mode(), 1) << c.value;
    }

    T2dEffectHandle back = KindCast<T2dEffect>(CreateEffectFromMessage("m", message));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBlendMode(), c.blendBack) << c.value;
    EXPECT_EQ(back->GetCullMode(), c.cullBack) << c.value;
    EXPECT_EQ(back->GetTextureFilter(), c.filterBack) << c.value;
    EXPECT_EQ(back->GetTextureAddressU(), c.addressBack) << c.value;
    EXPECT_EQ(back->GetTextureAddressV(), c.addressBack) << c.value;
    EXPECT_EQ(back->GetAlphaTestRef(), 1) << "not carried: the constructor's value";
  }
}

// The class follows the parts present. An effect2d part gives a T2dEffect, and abstract settings
// alone give a plain TEffect. A basic part without effect2d gives no effect plus a log line, and
// an empty message gives no effect.
TEST_F(EffectTest, MessageMarkersPickTheClass) {
  TlProtoBuf::Effect plain;
  plain.mutable_abstract_effect();
  TlProtoBuf::Effect twoD;
  twoD.mutable_basic_effect();
  twoD.mutable_effect2d();
  TlProtoBuf::Effect bareBasic;
  bareBasic.mutable_abstract_effect();
  bareBasic.mutable_basic_effect();
  struct Case {
    const char* what;
    const TlProtoBuf::Effect& message;
    const char* className;  // null: no effect
  } cases[] = {
      {"nothing", TlProtoBuf::Effect::default_instance(), nullptr},
      {"plain settings", plain, "TEffect"},
      {"2D marker", twoD, "T2dEffect"},
      {"bare textured effect", bareBasic, nullptr},
  };
  for (const Case& c : cases) {
    TEffectHandle effect = CreateEffectFromMessage("m", c.message);
    if (c.className == nullptr) {
      EXPECT_EQ(effect, nullptr) << c.what;
    } else {
      ASSERT_NE(effect, nullptr) << c.what;
      EXPECT_STREQ(effect->GetClassName(), c.className) << c.what;
    }
  }
  // An absent AbstractEffect reads as switches off and modes unset.
  TEffectHandle fromTwoD = CreateEffectFromMessage("m", twoD);
  EXPECT_FALSE(fromTwoD->GetColorWrite());
  EXPECT_EQ(fromTwoD->GetBlendMode(), -1);
  EXPECT_EQ(fromTwoD->GetCullMode(), -1);

  // The expected line ends in "\r\n", which survives only because LogText reads the log in binary.
  const std::string log = LogText();
  EXPECT_NE(log.find(": An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects "
                     "cannot be instantiated.\r\n"),
            std::string::npos)
      << log;
}

// The cases show the lookup order. A texture name is first joined to the context's folder, meaning
// the part before its last slash, and then tried alone. With context models/room/chair,
// models/room/wood.png wins over wood.png, and wood.png is used if that is missing. Neither
// models/wood.png nor room/wood.png is ever tried, so the third case finds nothing. The context
// chair has no slash, so the joined name is /wood.png, and chair/wood.png is never tried.
TEST_F(EffectTest, TexturesAreLookedUpBesideTheModelFirst) {
  struct Case {
    const char* context;
    const char* cached[2];
    int found;  // index into cached, -1 for none
  } cases[] = {
      {"models/room/chair", {"models/room/wood.png", "wood.png"}, 0},
      {"models/room/chair", {"wood.png", "models/wood.png"}, 0},
      {"models/room/chair", {"models/wood.png", "room/wood.png"}, -1},
      {"chair", {"/wood.png", "wood.png"}, 0},
      {"chair", {"chair/wood.png", "wood.png"}, 1},
  };
  for (const Case& c : cases) {
    TAssetManager& assets = mAssets;
    TTextureHandle textures[2] = {AddTexture(c.cached[0]), AddTexture(c.cached[1])};
    TlProtoBuf::Effect message;
    message.mutable_effect2d();
    message.mutable_basic_effect()->set_texture("wood.png");
    TEffectHandle effect = CreateEffectFromMessage(c.context, message);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTexture(), c.found < 0 ? nullptr : textures[c.found])
        << c.context << " " << c.cached[0];
    // Removing both names keeps one case's textures from being found by the next case; the handles
    // themselves stay alive in mTextures.
    for (const char* name : c.cached) assets.RemoveAsset(name);
  }
}

TEST_F(EffectTest, ATextureNameSurvivesWritingAndReading) {
  auto wood = std::make_shared<TFakeTexture>(4, 4);
  wood->fake.fileName = "models/wood.png";
  mAssets.AddAsset("models/wood.png", wood, false);
  std::shared_ptr<T2dEffect> effect = T2dEffect::Create();
  effect->SetTexture(wood);
  TlProtoBuf::Effect message;
  effect->WriteMessage(&message);
  EXPECT_EQ(message.basic_effect().texture(), "models/wood.png");
  // With context chair, the joined name /models/wood.png is not cached, so the texture is found
  // under the written name models/wood.png itself.
  TEffectHandle back = CreateEffectFromMessage("chair", message);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTexture(), wood);

  // A texture made in memory has no name: none is written.
  wood->fake.fileName = "";
  TlProtoBuf::Effect unnamed;
  effect->WriteMessage(&unnamed);
  EXPECT_FALSE(unnamed.basic_effect().has_texture());
  // An effect without a texture writes no texture field either.
  std::shared_ptr<T2dEffect> bare = T2dEffect::Create();
  TlProtoBuf::Effect none;
  bare->WriteMessage(&none);
  EXPECT_FALSE(none.basic_effect().has_texture());
}

// The fixture's single model has three meshes. The first is a 2D effect whose texture resolves to
// the cached models/room/wood.png, with a plain TEffect chained after it. The second is a bare
// textured effect that builds nothing and is logged. The third has no effect at all, and its
// default message also builds nothing.
TEST_F(EffectTest, ModelFileEntriesBuildTheirEffects) {
  TTextureHandle wood = AddTexture("models/room/wood.png");
  const std::string bytes = ReadModelFixture("model_effects");
  TlProtoBuf::P3dFile file;
  ASSERT_TRUE(ParseModelMessage(bytes.data(), bytes.size(), file));
  ASSERT_EQ(file.models_size(), 1);
  const TlProtoBuf::Model& model = file.models(0);
  ASSERT_EQ(model.meshes_size(), 3);

  TEffectHandle first = CreateEffectFromMessage("models/room/chair", model.meshes(0).effect());
  ASSERT_NE(KindCast<T2dEffect>(first), nullptr);
  EXPECT_EQ(first->GetTexture(), wood);
  EXPECT_EQ(KindCast<T2dEffect>(first)->GetTextureFilter(), 1);
  const TEffectHandle& next = first->GetNext();
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next->GetClassName(), "TEffect");
  EXPECT_TRUE(next->GetDepthTest());
  EXPECT_EQ(next->GetBlendMode(), 4);

  EXPECT_EQ(CreateEffectFromMessage("models/room/chair", model.meshes(1).effect()), nullptr);
  EXPECT_NE(LogText().find("An un-subclassed TBasicEffect"), std::string::npos);
  EXPECT_FALSE(model.meshes(2).has_effect());
  EXPECT_EQ(CreateEffectFromMessage("models/room/chair", model.meshes(2).effect()), nullptr);
}

}  // namespace
}  // namespace TL50
