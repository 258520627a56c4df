/*
 * Tests how a TMessage is handed to Lua as userdata. LuaPushMessage exposes the message's kind,
 * name and window as fields, LuaArgMessage reads it back, and garbage collection deletes it once.
 * TLuaMessageWrapper keeps a reference to the userdata so that a posted message can return as the
 * same Lua object.
 */
#include "core/script/script_message.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/script/script.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

using ScriptMessageTest = ScriptFixture;

// Counts how many times its destructor runs, so the test can check collection.
class TCountedMessage : public TMessage {
 public:
  TCountedMessage(int* deletions) : TMessage(kButtonPress, TString("ok"), nullptr), mDeletions(deletions) {}
  ~TCountedMessage() override { ++*mDeletions; }

 private:
  int* mDeletions;
};

TEST_F(ScriptMessageTest, LuaSideReadsKindAndNameAndCollectsOnce) {
  TScript script;
  lua_State* L = script.GetLuaState();
  int deletions = 0;
  LuaPushMessage(L, new TCountedMessage(&deletions));
  lua_setglobal(L, "m");
  ASSERT_TRUE(script.DoLuaString("r = tostring(m.type) .. ',' .. m.name .. ',' .. tostring(m.window)"));
  // window reads nil because the message was built with a null window.
  EXPECT_EQ(Global(script, "r"), "3,ok,nil");

  lua_getglobal(L, "m");
  TMessage* message = LuaArgMessage(L, -1);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->IsKindOf(TMessage::GetClassId()));
  // The globals table is no message userdata, so no message comes back.
  EXPECT_EQ(LuaArgMessage(L, LUA_GLOBALSINDEX), nullptr);  // a table is no message
  lua_pop(L, 1);

  ASSERT_TRUE(script.DoLuaString("m = nil"));
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  // Two full collections still give one deletion, so the message is not deleted twice.
  EXPECT_EQ(deletions, 1);
}

TEST_F(ScriptMessageTest, PostedLuaMessageComesBackAsTheSameObject) {
  TScript script;
  lua_State* L = script.GetLuaState();
  LuaPushMessage(L, new TMessage(kUserMessageBase + 1, TString("posted"), nullptr));
  lua_pushvalue(L, -1);
  lua_setglobal(L, "original");
  TMessage* wrapper = new TLuaMessageWrapper(L);  // takes the userdata off the stack
  EXPECT_EQ(wrapper->GetKind(), kUserMessageBase + 1);
  EXPECT_STREQ(wrapper->GetName().CStr(), "posted");
  ASSERT_TRUE(wrapper->IsKindOf(TLuaMessageWrapper::GetClassId()));
  EXPECT_TRUE(wrapper->IsKindOf(TMessage::GetClassId()));
  std::unique_ptr<TMessage> plain(TMessage::Create());
  EXPECT_FALSE(plain->IsKindOf(TLuaMessageWrapper::GetClassId()));

  lua_gc(L, LUA_GCCOLLECT, 0);  // the wrapper's reference keeps the userdata
  static_cast<TLuaMessageWrapper*>(wrapper)->PushLuaMessage(L);
  lua_getglobal(L, "original");
  // rawequal without metamethods proves it is the very same userdata, not a new wrapper.
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);
  delete wrapper;
}

}  // namespace
}  // namespace TL50
