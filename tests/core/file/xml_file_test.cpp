#include "core/file/xml_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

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

TEST(XmlFileTest, DocumentsNestedTooDeeplyAreRefusedBeforeParsing) {
  TFileTestTree tree;
  auto nested = [](int depth, const std::string& inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a x='>'>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  // Self-closed elements, comments, character data and declarations do not
  // count as levels.
  const std::string fits = "<?xml version='1.0'?><!-- <a><a> -->" +
                           nested(kMaxXmlDepth, "<b/><![CDATA[<a><a>]]><!DOCTYPE x>");
  tree.Write("fits.xml", fits);
  tree.Write("deep.xml", nested(kMaxXmlDepth + 1, ""));
  // Deep enough to overflow the parser's stack, were it parsed.
  std::string opens;
  for (int i = 0; i < 200000; ++i) opens += "<a>";
  tree.Write("very_deep.xml", opens);
  TiXmlDocument document;
  EXPECT_TRUE(LoadXmlDocument(document, "::fits.xml"));
  EXPECT_FALSE(LoadXmlDocument(document, "::deep.xml"));
  EXPECT_TRUE(document.Error());
  EXPECT_FALSE(LoadXmlDocument(document, "::very_deep.xml"));
  EXPECT_EQ(tree.CountLogLines("nests elements deeper than 1000 levels"), 2);
}

}  // namespace
}  // namespace TL50
