#include "core/file/xml_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/file/pack_writer.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

TEST(XmlFileTest, DocumentsGoThroughPrefixesAndPacks) {
  TFileTestTree tree;
  tree.MakeFolder("assets");
  std::string error;
  std::vector<TPackSource> entries = {{"ui/Menu.xml", "", "<menu><item>Play</item></menu>"},
                                      {"ui/broken.xml", "", "<menu><item></menu>"}};
  ASSERT_TRUE(WritePackFile(tree.Path("assets/ui.hvp"), entries, &error)) << error;
  SetDataFolders(tree.Path("user").c_str(), tree.Path("user").c_str(), tree.Path("user").c_str());
  BuildAssetMap();

  TiXmlDocument menu;
  ASSERT_TRUE(LoadXmlDocument(menu, "UI/menu.xml"));
  EXPECT_STREQ(menu.RootElement()->FirstChildElement("item")->GetText(), "Play");

  TiXmlDocument broken;
  EXPECT_FALSE(LoadXmlDocument(broken, "ui/broken.xml"));
  EXPECT_FALSE(LoadXmlDocument(broken, "ui/missing.xml"));

  ASSERT_TRUE(SaveXmlDocument(menu, "user:games/minigame.xml"));
  TiXmlDocument again;
  ASSERT_TRUE(LoadXmlDocument(again, "user:games/minigame.xml"));
  EXPECT_STREQ(again.RootElement()->Value(), "menu");
}

}  // namespace
}  // namespace TL50
