// Model containers of ".p3d" files: what a file's objects become, how they
// are found by name, the container factory's names, broken files, and
// loads asked for more than once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/asset/loader.h"
#include "core/model/camera.h"
#include "core/model/p3d_file.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skeletal_animation.h"
#include "core/model/skin_mesh.h"
#include "tests/core/asset/asset_test_support.h"
#include "tests/core/model/model_fixture.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

template <class THandle>
std::vector<std::string> Names(const THvList<THandle>& list) {
  std::vector<std::string> names;
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
    names.push_back(it->Get()->GetName().CStr());
  }
  return names;
}

template <class THandle>
THandle At(const THvList<THandle>& list, int index) {
  auto it = list.Begin();
  for (int i = 0; i < index; ++i) it->Next();
  return it->Get();
}

class ContainerTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    PutFile("models/house.p3d", ReadModelFixture("house"));
  }

  // Every model-file key of the cache that is alive, for "nothing
  // registered" checks.
  bool Cached(const char* key) { return mAssets.FindAsset(key) != nullptr; }
};

TEST_F(ContainerTest, AHouseBecomesItsObjects) {
  TContainerFileHandle house = GetContainerFile("models/house.p3d", true);
  ASSERT_NE(house, nullptr);
  ASSERT_EQ(house->GetLoadState(), kAssetLoaded);
  EXPECT_STREQ(house->GetClassName(), "TP3dFile");
  EXPECT_EQ(Names(house->GetCameras()), (std::vector<std::string>{"Front", "Roof"}));
  // Static meshes in file order, then the skins; no mesh for the one
  // without vertices or the one of vertex type 3.
  EXPECT_EQ(Names(house->GetMeshes()), (std::vector<std::string>{"Roof", "Wall", "Wall", "Door"}));
  EXPECT_EQ(Names(house->GetModels()), (std::vector<std::string>{"House"})) << "a model without skeleton is absent";
  EXPECT_EQ(Names(house->GetAnimations()), (std::vector<std::string>{"Open"}));
  EXPECT_EQ(LogLines("unknown vertex type 3"), 1);

  // Names in the cache: objects but cameras; two meshes named alike leave
  // the later one there, while FindMesh answers the first.
  EXPECT_EQ(mAssets.FindAsset("models/house<Roof>"), At(house->GetMeshes(), 0));
  EXPECT_FALSE(Cached("models/house<Front>"));
  EXPECT_EQ(MatrixDifference(house->FindCamera("Front")->GetMatrix(), TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1), 0.0f),
            "");
  EXPECT_EQ(house->FindMesh("Wall"), At(house->GetMeshes(), 1));
  EXPECT_EQ(mAssets.FindAsset("models/house<Wall>"), At(house->GetMeshes(), 2));
  EXPECT_TRUE(Cached("models/house<DoorShape>")) << "a skin's own mesh";
  EXPECT_EQ(mAssets.FindAsset("models/house<Open>"), At(house->GetAnimations(), 0));
  EXPECT_EQ(mAssets.FindAsset("models/house<House>"), At(house->GetModels(), 0));

  // FindObject: cameras first, an asset name's "<" dropped.
  EXPECT_EQ(house->FindObject("Roof"), At(house->GetCameras(), 1));
  EXPECT_EQ(house->FindObject("<Roof"), At(house->GetCameras(), 1));
  EXPECT_EQ(house->FindObject("<Open"), At(house->GetAnimations(), 0));
  EXPECT_EQ(house->FindObject("Nothing"), nullptr);
  EXPECT_EQ(mAssets.LoadAsset("models/house.p3d<House", true, false), At(house->GetModels(), 0));
  EXPECT_EQ(mAssets.LoadAsset("models/house<Door", true, false), At(house->GetMeshes(), 3));

  // The model's entries: the missing mesh left out, the later "Wall".
  TModelHandle model = house->FindModel("House");
  const THvList<TModel::TModelMeshData>& entries = model->GetMeshList();
  ASSERT_EQ(entries.Size(), 3);
  auto entry = entries.Begin();
  EXPECT_EQ(entry->Get().mesh, At(house->GetMeshes(), 0));
  EXPECT_FALSE(entry->Get().flag);
  ASSERT_NE(entry->Get().effect, nullptr);
  EXPECT_TRUE(entry->Get().effect->GetDepthTest());
  entry->Next();
  EXPECT_EQ(entry->Get().mesh, At(house->GetMeshes(), 3));
  EXPECT_EQ(entry->Get().nodeName, "") << "node names are not read";
  EXPECT_EQ(entry->Get().effect, nullptr);
  entry->Next();
  EXPECT_EQ(entry->Get().mesh, At(house->GetMeshes(), 2));
  EXPECT_TRUE(KindCast<TSkinMesh>(At(house->GetMeshes(), 3)) != nullptr);
  EXPECT_TRUE(KindCast<TSkeletalAnimation>(At(house->GetAnimations(), 0)) != nullptr);
}

TEST_F(ContainerTest, NamesGiveTheirContainer) {
  PutFile("X.P3D", ReadModelFixture("house"));
  struct Case {
    const char* name;
    const char* className;  // "" for no container
    const char* base;
  } cases[] = {
      {"models/house.p3d", "TP3dFile", "models/house"},
      {"x.p3d.dae", "TP3dFile", "x"},
      {"x.dae.p3d", "TP3dFile", "x.dae"},
      {"scene.p3d?opts", "TP3dFile", "scene"},
      {"scene.p3d<obj", "TP3dFile", "scene"},
      {"models/house", "TP3dFile", "models/house"},  // through the extension search
      {"X.P3D", "", ""},                              // no ".p3d": the asset manager has no kind "P3D"
      {"missing/thing", "", ""},
  };
  for (const Case& c : cases) {
    TContainerFileHandle container = GetContainerFile(c.name, false);
    if (c.className[0] == '\0') {
      EXPECT_EQ(container, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(container, nullptr) << c.name;
    EXPECT_STREQ(container->GetClassName(), c.className) << c.name;
    auto impl = std::static_pointer_cast<TContainerFileImpl>(container);
    EXPECT_EQ(impl->GetBaseName(), c.base) << c.name;
    EXPECT_EQ(GetContainerFile(c.name, false), container) << c.name << ": cached";
  }
  EXPECT_EQ(LogLines("Failed to find assetName missing/thing"), 1);

  // Another kind cached under a model file's name is no container.
  auto other = std::make_shared<TFakeAsset>();
  mAssets.AddAsset("models/fake.p3d", other);
  EXPECT_EQ(GetContainerFile("models/fake.p3d", true), nullptr);
  EXPECT_EQ(LogLines("models/fake.p3d is cached as a"), 1);
}

TEST_F(ContainerTest, ListsLoadOnFirstUse) {
  TContainerFileHandle house = GetContainerFile("models/house.p3d", false);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->GetModels().Size(), 1) << "the getter waits for the load";
  EXPECT_EQ(house->GetLoadState(), kAssetLoaded);
}

TEST_F(ContainerTest, BrokenFilesFailWithNothingRegistered) {
  TlProtoBuf::P3dFile skinWithoutMesh;
  skinWithoutMesh.add_meshes()->set_name("Roof");
  skinWithoutMesh.mutable_meshes(0)->add_vertices()->mutable_position()->set_x(0);
  skinWithoutMesh.mutable_meshes(0)->mutable_vertices(0)->mutable_position()->set_y(0);
  skinWithoutMesh.mutable_meshes(0)->mutable_vertices(0)->mutable_position()->set_z(0);
  skinWithoutMesh.add_skins()->set_name("Door");
  PutFile("models/empty.p3d", "");
  PutFile("models/corrupt.p3d", std::string("\x0A\xFF\xFF\x07", 4));
  PutFile("models/skinless.p3d", skinWithoutMesh.SerializePartialAsString());
  struct Case {
    const char* name;
    TAssetLoadState state;
    const char* logged;
  } cases[] = {
      {"models/empty.p3d", kAssetLoaded, ""},
      {"models/corrupt.p3d", kAssetLoadFailed, "models/corrupt.p3d is not a readable model file"},
      {"models/skinless.p3d", kAssetLoadFailed, "models/skinless.p3d is not a readable model file"},
      {"models/absent.p3d", kAssetLoadFailed, "cannot open models/absent.p3d"},
  };
  std::vector<TContainerFileHandle> kept;
  for (const Case& c : cases) {
    TContainerFileHandle container = GetContainerFile(c.name, true);
    ASSERT_NE(container, nullptr) << c.name;
    kept.push_back(container);
    EXPECT_EQ(container->GetLoadState(), c.state) << c.name;
    EXPECT_TRUE(container->GetMeshes().IsEmpty() && container->GetCameras().IsEmpty() &&
                container->GetModels().IsEmpty() && container->GetAnimations().IsEmpty())
        << c.name;
    if (c.logged[0]) EXPECT_EQ(LogLines(c.logged), 1) << c.name;
  }
  EXPECT_FALSE(Cached("models/skinless<Roof>"));
  EXPECT_GE(LogLines("protobuf ERROR"), 1) << "the message library's own reason";

  // A failed container is not read again, even once the file is fixed.
  PutFile("models/corrupt.p3d", ReadModelFixture("house"));
  TContainerFileHandle corrupt = GetContainerFile("models/corrupt.p3d", true);
  EXPECT_EQ(corrupt, kept[1]);
  corrupt->RequestLoad(true);
  EXPECT_EQ(corrupt->GetLoadState(), kAssetLoadFailed);
  EXPECT_TRUE(corrupt->GetModels().IsEmpty());
  EXPECT_FALSE(Cached("models/corrupt<Roof>"));
}

// The objects of a container, by address, for "one set" checks.
std::vector<const void*> Objects(TContainerFile& container) {
  std::vector<const void*> objects;
  const THvList<TMeshHandle>& meshes = container.GetMeshes();
  for (auto it = meshes.Begin(), end = meshes.End(); !it->Equals(*end); it->Next()) objects.push_back(it->Get().get());
  for (auto it = container.GetModels().Begin(), end = container.GetModels().End(); !it->Equals(*end); it->Next()) {
    objects.push_back(it->Get().get());
  }
  return objects;
}

TEST_F(ContainerTest, ALoadAskedForAgainKeepsTheFirstSet) {
  TContainerFileHandle house = GetContainerFile("models/house.p3d", true);
  const std::vector<const void*> first = Objects(*house);
  ASSERT_EQ(first.size(), 5u);
  // RequestLoad lowers the state to 0 and the loader runs Load again.
  house->RequestLoad(true);
  EXPECT_EQ(house->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(Objects(*house), first);
  EXPECT_EQ(mAssets.FindAsset("models/house<Roof>").get(), first[0]);
}

TEST_F(ContainerTest, ADeviceResetDuringTheLoadKeepsOneSet) {
  TContainerFileHandle house = GetContainerFile("models/house.p3d", false);
  TLoader* loader = mAssets.GetLoader();
  ASSERT_NE(loader, nullptr);
  // Loading paused: the load request waits in the queue; the reset happens
  // before it runs, so the loader redoes it once it has run.
  loader->Pause();
  house->RequestLoad(false);
  loader->SetResetPending();
  loader->Resume();
  ASSERT_TRUE(PollUntil([&] { return house->GetLoadState() == kAssetLoaded; }, [&] { mAssets.ReleaseHeldAssets(); }));
  const std::vector<const void*> objects = Objects(*house);
  EXPECT_EQ(objects.size(), 5u);
  house->RequestLoad(true);
  EXPECT_EQ(Objects(*house), objects);
}

TEST_F(ContainerTest, TwoThreadsAskAFreshContainerForItsModels) {
  TContainerFileHandle house = GetContainerFile("models/house.p3d", false);
  std::atomic<int> seen[2] = {{-1}, {-1}};
  std::thread first([&] { seen[0] = house->GetModels().Size(); });
  std::thread second([&] { seen[1] = house->GetModels().Size(); });
  ASSERT_TRUE(PollUntil([&] { return seen[0] >= 0 && seen[1] >= 0; }, [&] { mAssets.ReleaseHeldAssets(); }));
  first.join();
  second.join();
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(Objects(*house).size(), 5u);
}

}  // namespace
}  // namespace TL50
