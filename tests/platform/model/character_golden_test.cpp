// The walking character that model_writer writes at build time, loaded from
// its model file and drawn through its own camera on the OpenGL device under
// Xvfb and Mesa: lit, toon-shaded and inked, at the bind pose and at key 10
// of its walk, against golden images. Its COLLADA copy, lit, wears a hat;
// without the hat it draws as the binary copy does.
#include <fstream>
#include <iterator>
#include <map>

#include "core/asset/asset_manager.h"
#include "core/effect/effect_3d.h"
#include "core/file/asset_map.h"
#include "core/model/camera.h"
#include "core/model/container_factory.h"
#include "core/model/skeletal_animation.h"
#include "platform/device_event.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 160;

TLight DirectionalLight(const TVec3& direction) {
  TLight light;
  light.direction = direction;
  light.diffuse = TColor(1.0f, 1.0f, 1.0f, 1.0f);
  light.enabled = true;
  return light;
}

// The ambient light the binary copy's lit effects carry.
const TColor kAmbient(float(0x20) / 255.0f, float(0x20) / 255.0f, float(0x20) / 255.0f, 1.0f);

// Each effect of the model gets the light itself (SetEffectChainLight);
// with an ambient colour, the lit effects get that too (a COLLADA file's
// effects have none of their own).
void LightModel(TModel& model, const TLight& light, const TColor* ambient) {
  const THvList<TModel::TModelMeshData>& entries = model.GetMeshList();
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) {
    SetEffectChainLight(it->Get().effect, 0, light);
    auto lit = std::dynamic_pointer_cast<T3dEffect>(it->Get().effect);
    if (ambient != nullptr && lit) {
      lit->SetAmbientColor(*ambient);
      lit->SetUseOwnAmbient(true);
    }
  }
}

// A left-handed perspective of 40 degrees vertically.
TMat4 Perspective(float aspect) {
  const float nearZ = 0.5f;
  const float farZ = 20.0f;
  const float scale = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f);
  return TMat4(scale / aspect, 0, 0, 0, 0, scale, 0, 0, 0, 0, farZ / (farZ - nearZ), 1, 0, 0,
               -nearZ * farZ / (farZ - nearZ), 0);
}

std::string ReadGenerated(const std::string& name) {
  std::ifstream in(std::string(TRELLIS_MODEL_FILE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CharacterGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  void TearDown() override {
    mFile.reset();
    mDae.reset();
    RendererImplTest::TearDown();
    mAssets.reset();
    for (const auto& file : mFiles) RegisterMemoryFile(file.first.c_str(), nullptr, 0);
  }

  // The device, the textures and the character's file with its pictures
  // (as memory files under "models/"), loaded with its pictures.
  void Open() {
    std::string problem;
    ASSERT_TRUE(mContext.Open(kWidth, kHeight, &problem)) << problem;
    Start(mContext.GetDevice(), kWidth, kHeight);
    InstallTextures();
    mAssets = std::make_unique<TAssetManager>();
    mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
    mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
    RegisterModelAssetKinds();
    for (const char* name : {"character.p3d", "character_cloth.png", "character_skin.png", "character_ramp.png",
                             "character.dae", "textures/character_cloth.png", "textures/character_skin.png"}) {
      std::string& bytes = mFiles[std::string("models/") + name];
      bytes = ReadGenerated(name);
      ASSERT_FALSE(bytes.empty()) << name;
      RegisterMemoryFile((std::string("models/") + name).c_str(), bytes.data(), uint32_t(bytes.size()));
    }
    mFile = GetContainerFile("models/character.p3d", true);
    ASSERT_NE(mFile, nullptr);
    ASSERT_EQ(mFile->GetLoadState(), kAssetLoaded);
    mDae = GetContainerFile("models/character.dae", true);
    ASSERT_NE(mDae, nullptr);
    ASSERT_EQ(mDae->GetLoadState(), kAssetLoaded);
    // The effects' pictures load on the loader and finish on this thread.
    for (const char* name : {"models/character_cloth.png", "models/character_skin.png", "models/character_ramp.png",
                             "models/textures/character_cloth.png", "models/textures/character_skin.png"}) {
      TAssetHandle texture = mAssets->FindAsset(name);
      ASSERT_NE(texture, nullptr) << name;
      for (int poll = 0; poll < 2000 && texture->GetLoadState() == kAssetNotLoaded; ++poll) {
        mAssets->ReleaseHeldAssets();
        SDL_Delay(1);
      }
      ASSERT_EQ(texture->GetLoadState(), kAssetLoaded) << name;
    }
  }

  // The model drawn at the bind pose (key < 0) or at a key of the walk,
  // on a grey background.
  TGoldenPicture Draw(const char* modelName, int key) {
    TModelHandle model = mFile->FindModel(modelName);
    EXPECT_NE(model, nullptr) << modelName;
    if (!model) return TGoldenPicture();
    return Draw(model, mFile->FindAnimation("Walk"), key, model->GetMeshList(), nullptr);
  }

  // The entries of the model (with its skeleton) drawn as above; the walk
  // plays 30 keys over 1.5 s.
  TGoldenPicture Draw(const TModelHandle& model, const TAnimationHandle& walk, int key,
                      const THvList<TModel::TModelMeshData>& entries, const TColor* ambient) {
    TVec3 toLight(0.5f, -0.6f, 0.6f);
    toLight.Normalize();
    LightModel(*model, DirectionalLight(toLight), ambient);
    THvLinkList<TAnimationInstanceHandle> instances;
    if (key >= 0) {
      // A paused clock at the key's time.
      TClockHandle clock = TClock::Create();
      instances.PushBack(std::make_shared<TAnimationInstance>(walk, clock));
      clock->SetTime(uint32_t(key * 50));
    }
    EXPECT_TRUE(mRenderer->BeginDraw());
    mRenderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.8f, 0.8f, 0.8f, 1.0f));
    mRenderer->ClearDepth(1.0f);
    EXPECT_TRUE(mRenderer->Begin3d());
    mRenderer->SetViewMatrix(mFile->FindCamera("Front")->GetMatrix().Inverse());
    mRenderer->SetProjectionMatrix(Perspective(float(kWidth) / float(kHeight)));
    model->Draw(entries, instances, TMat4::Identity);
    mRenderer->End3d();
    mRenderer->EndDraw(1);
    return mContext.Picture();
  }

  TGlTestContext mContext;
  std::unique_ptr<TAssetManager> mAssets;
  std::map<std::string, std::string> mFiles;
  TContainerFileHandle mFile;
  TContainerFileHandle mDae;
};

int CountPixels(const TGoldenPicture& picture, bool (*test)(uint32_t)) {
  int count = 0;
  for (uint32_t pixel : picture.pixels) count += test(pixel) ? 1 : 0;
  return count;
}

bool IsInk(uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0; }
bool IsBackground(uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0xCCCCCCu; }

TEST_F(CharacterGoldenTest, TheCharacterWalksInEachLook) {
  Open();
  if (HasFatalFailure()) return;
  struct Look {
    const char* model;
    const char* golden;
  } looks[] = {{"Walker", "character_lit"}, {"WalkerToon", "character_toon"}, {"WalkerInked", "character_inked"}};
  int ink[3] = {0, 0, 0};
  for (int look = 0; look < 3; ++look) {
    const TGoldenPicture bind = Draw(looks[look].model, -1);
    const TGoldenPicture walking = Draw(looks[look].model, 10);
    const int covered = kWidth * kHeight - CountPixels(bind, IsBackground);
    EXPECT_GT(covered, kWidth * kHeight / 10) << looks[look].model << ": the character fills the picture";
    EXPECT_NE(bind.pixels, walking.pixels) << looks[look].model << ": the walk moves it";
    ink[look] = CountPixels(walking, IsInk);
    EXPECT_EQ(CompareWithGolden(std::string(looks[look].golden) + "_bind.png", bind, 2), "");
    EXPECT_EQ(CompareWithGolden(std::string(looks[look].golden) + "_key10.png", walking, 2), "");
  }
  EXPECT_EQ(ink[0], 0) << "no outline when lit";
  EXPECT_GT(ink[2], ink[1] + 200) << "the inked character has its outline";
}

TEST_F(CharacterGoldenTest, TheColladaCopyWearsAHatAndOtherwiseDrawsAsTheBinaryOne) {
  Open();
  if (HasFatalFailure()) return;
  TModelHandle model = mDae->FindModel("Walker");
  ASSERT_NE(model, nullptr);
  const TAnimationHandle walk = mDae->FindAnimation("animation");
  // Without the hat: the binary copy's entries, as the goldens hold them.
  TModel::TMeshList hatless;
  const THvList<TModel::TModelMeshData>& entries = model->GetMeshList();
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) {
    if (!(it->Get().mesh->GetName() == TString("Hat-mesh"))) hatless.PushBack(it->Get());
  }
  ASSERT_EQ(hatless.Size(), entries.Size() - 1);
  for (int key : {-1, 10}) {
    const std::string pose = key < 0 ? "bind" : "key10";
    const TGoldenPicture withHat = Draw(model, walk, key, entries, &kAmbient);
    const TGoldenPicture withoutHat = Draw(model, walk, key, hatless, &kAmbient);
    EXPECT_NE(withHat.pixels, withoutHat.pixels) << pose << ": the hat shows";
    EXPECT_EQ(CompareWithGolden("character_dae_" + pose + ".png", withHat, 2), "");
    EXPECT_EQ(CompareWithGolden("character_lit_" + pose + ".png", withoutHat, 2), "");
  }
}

}  // namespace
}  // namespace TL50
