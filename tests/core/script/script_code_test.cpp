/*
 * Tests the script code asset: LoadScriptCode compiles a Lua file into a shared handle that is
 * reused while any handle lives. StripBytecode rejects anything that is not whole bytecode, and
 * stripping again changes nothing. Scripts and require calls are also resolved from a pack file
 * registered with ScanAssetFolder.
 */
#include "core/script/script_code.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/file/pack_writer.h"
#include "core/script/script.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

using ScriptCodeTest = ScriptFixture;

TEST_F(ScriptCodeTest, CompiledChunkIsCachedWhileAHandleLives) {
  TAssetManager manager;
  AddFile("scripts/cached.lua", "value = 1");
  TScriptCodeHandle first = LoadScriptCode("scripts/cached.lua");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(first->IsKindOf(TAsset::GetClassId()));

  AddFile("scripts/cached.lua", "value = 2");  // not read while the first lives
  // An equal handle shows the cached entry was reused and the new text was not read.
  EXPECT_EQ(LoadScriptCode("scripts/cached.lua"), first);

  first.reset();
  TScript script;
  // Once the last handle is released, the file is read again, so the new value 2 appears.
  ASSERT_TRUE(script.RunScript("scripts/cached.lua"));
  EXPECT_EQ(Global(script, "value"), "2");

  TString error;
  EXPECT_FALSE(LoadScriptCode("scripts/absent.lua", &error));
  EXPECT_NE(std::string(error.CStr()).find("cannot open scripts/absent.lua"), std::string::npos);
}

TEST_F(ScriptCodeTest, StrippedChunkRunsWithoutDebugInformation) {
  AddFile("scripts/strip.lua", "local answer = 6 * 7\nfunction Get() return answer end\n");
  TScriptCodeHandle code = LoadScriptCode("scripts/strip.lua?someoption");
  ASSERT_TRUE(code);
  const std::string& bytes = code->GetBytecode();
  EXPECT_EQ(bytes.find("answer"), std::string::npos);  // no local names
  EXPECT_NE(bytes.find("Get"), std::string::npos);
  std::string twice;
  // Stripping bytecode that is already stripped gives the same bytes back, while bytecode cut
  // short by three bytes, or plain source text, is rejected.
  EXPECT_TRUE(StripBytecode(bytes, &twice));
  EXPECT_EQ(twice, bytes);
  EXPECT_FALSE(StripBytecode(bytes.substr(0, bytes.size() - 3), &twice));
  EXPECT_FALSE(StripBytecode("print('source')", &twice));

  TScript script;
  ASSERT_TRUE(script.RunScript("scripts/strip.lua"));
  ASSERT_TRUE(script.DoLuaString("r = Get()"));
  EXPECT_EQ(Global(script, "r"), "42");
}

TEST_F(ScriptCodeTest, ScriptInPackRunsAndRequiresAnotherFromThePack) {
  const std::string packFolder = mFolder + "/assets";
  ASSERT_TRUE(std::filesystem::create_directories(packFolder));
  std::vector<TPackSource> sources = {
      {"scripts/packmain.lua", "", "local lib = require('packlib')\nresult = lib.value\n"},
      {"scripts/packlib.lua", "", "return { value = 42 }\n"},
  };
  std::string error;
  ASSERT_TRUE(WritePackFile(packFolder + "/data.hvp", sources, &error)) << error;
  // This makes the pack's files visible to RunScript; ClearAssetMap at the end removes them again
  // so later tests do not find them.
  ScanAssetFolder(TString(packFolder.c_str()), TString(""));

  TScript script;
  ASSERT_TRUE(script.RunScript("scripts/packmain.lua"));
  EXPECT_EQ(Global(script, "result"), "42");
  ASSERT_TRUE(script.DoLuaString("ok, message = pcall(require, 'nowhere')"));
  EXPECT_NE(Global(script, "message").find("no file 'scripts/nowhere.lua'"), std::string::npos);
  ASSERT_TRUE(script.DoLuaString("r = tostring(package.loadlib) .. ',' .. #package.loaders"));
  // "nil,2" means package.loadlib is absent and two loaders remain.
  EXPECT_EQ(Global(script, "r"), "nil,2");
  ClearAssetMap();
}

}  // namespace
}  // namespace TL50
