#include "core/file/xml_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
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
  // Comments, character data and declarations do not count as levels,
  // however many there are; an element closed in its own tag does.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "<?xml version='1.0'?><!-- <a><a> --><?pi x?><!x>";
  const std::string fits = "<?xml version='1.0'?><!-- <a><a> -->" + many +
                           nested(kMaxXmlDepth - 1, "<b/><![CDATA[<a><a>]]><!DOCTYPE x><!-- <a> -->");
  tree.Write("fits.xml", fits);
  tree.Write("deep.xml", nested(kMaxXmlDepth + 1, ""));
  tree.Write("closed_too_deep.xml", nested(kMaxXmlDepth, "<b/>"));
  // Deep enough to overflow the parser's stack, were it parsed.
  std::string opens;
  for (int i = 0; i < 200000; ++i) opens += "<a>";
  tree.Write("very_deep.xml", opens);
  TiXmlDocument document;
  ASSERT_TRUE(LoadXmlDocument(document, "::fits.xml"));
  int levels = 0;
  for (const TiXmlElement* element = document.RootElement(); element != nullptr;
       element = element->FirstChildElement()) {
    ++levels;
  }
  EXPECT_EQ(levels, kMaxXmlDepth);
  EXPECT_FALSE(LoadXmlDocument(document, "::deep.xml"));
  EXPECT_TRUE(document.Error());
  EXPECT_FALSE(LoadXmlDocument(document, "::closed_too_deep.xml"));
  EXPECT_FALSE(LoadXmlDocument(document, "::very_deep.xml"));
  EXPECT_EQ(tree.CountLogLines("nests elements deeper than 1000 levels"), 3);
  // The refusal tells why where a reader shows the document's error; the
  // same document read again tells its new error.
  EXPECT_TRUE(XmlNestedTooDeeply(document));
  EXPECT_STREQ(XmlErrorText(document).CStr(), "elements nested too deeply (more than 1000 levels)");
  EXPECT_FALSE(ParseXmlText(document, "<a><b></a>", "test"));
  EXPECT_FALSE(XmlNestedTooDeeply(document));
  EXPECT_STREQ(XmlErrorText(document).CStr(), document.ErrorDesc());
}

// The deepest element of a parsed tree.
int TreeDepth(const TiXmlNode& node) {
  int deepest = 0;
  for (const TiXmlElement* child = node.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    deepest = std::max(deepest, 1 + TreeDepth(*child));
  }
  return deepest;
}

// Each text ends a construct where the parser ends it, so what looks like
// a declaration, a comment or a quoted value to a quick scan cannot hide
// levels from the bound: either the parser reads the levels and the text is
// refused, or it never reaches them.
TEST(XmlFileTest, TheBoundCountsTheLevelsTheParserReads) {
  const std::string levels = [] {
    std::string text;
    for (int i = 0; i < kMaxXmlDepth + 1; ++i) text += "<a>";
    for (int i = 0; i < kMaxXmlDepth + 1; ++i) text += "</a>";
    return text;
  }();
  struct TCase {
    std::string text;
    bool readsTheLevels;
  };
  const TCase kCases[] = {
      {"<?x>" + levels, true},                         // ends at its first '>', with no "?>"
      {"<?xml version='1.0'>" + levels, true},         // a declaration without "?>"
      {"<?xml version='1.0'?><?x>" + levels, true},    // the same after a whole one
      {"<!x>" + levels, true},                         // anything else after "<!"
      {"<![CDATA[ x ]]>" + levels, true},              // character data before the root
      {"<r x='<a>'>" + levels + "</r>", true},         // '<' inside a quoted value
      {"<r><!-- --><?p <b>?>" + levels + "</r>", true},  // a comment and an instruction inside
      {"<!DOCTYPE x [ <!-- > -->" + levels, false},    // ends at its first '>': the rest is not read
      {"<?xml version='1.0' x='?>'>" + levels, false},  // '?>' inside a value of a declaration
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    TiXmlDocument document;
    const bool read = ParseXmlText(document, c.text, "test");
    EXPECT_LE(TreeDepth(document), kMaxXmlDepth);
    if (c.readsTheLevels) EXPECT_FALSE(read);
  }
}

}  // namespace
}  // namespace TL50
