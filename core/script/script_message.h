// Messages between windows, game objects and scripts: a kind, a name and the
// window they concern. In Lua a message is a userdata holding the TMessage,
// whose metatable (registry["hvMessageMetatable"]) answers msg.type and
// msg.name and deletes the message when the userdata is collected: a message
// pushed to Lua belongs to Lua.
#pragma once

#include <cstdint>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"

namespace TL50 {

class TWindow;

enum TMessageKind : int32_t {
  kGeneric = 0,
  kCloseWindow = 1,
  kDefaultAction = 2,
  kButtonPress = 3,
  kPressAnyKey = 4,
  kQuitNow = 5,
  kModalClosed = 6,
  kTextEditChanged = 7,
  kCommandOnly = 8,
  kSliderValChanged = 9,
  kSliderMouseUp = 10,
  kSliderPageUp = 11,
  kSliderPageDown = 12,
  kLowMemoryWarning = 13,
  kUserMessageBase = 1000,
};

constexpr char kMessageMetatableName[] = "hvMessageMetatable";

class TMessage {
 public:
  TMessage(int32_t kind, const TString& name, TWindow* source)
      : mKind(kind), mName(name), mSource(source) {}
  TMessage(const TMessage&) = delete;
  TMessage& operator=(const TMessage&) = delete;

  // The factory of an empty message; its address is the class id.
  static TMessage* Create();
  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TMessage"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return classId == GetClassId(); }
  virtual ~TMessage();

  int32_t GetKind() const { return mKind; }
  const TString& GetName() const { return mName; }
  TWindow* GetSource() const { return mSource; }

 protected:
  int32_t mKind;
  TString mName;
  TWindow* mSource;  // not owned; may be null
};

// A reference to a message userdata.
class TLuaMessage : public TLuaObjectWrapper {
 public:
  explicit TLuaMessage(lua_State* L) : TLuaObjectWrapper(L) {}
};

// A message made by a script, on its way through the engine's queue: the
// copied fields plus a reference that keeps the script's userdata alive, so
// the receiving script gets the very object that was posted.
class TLuaMessageWrapper : public TMessage {
 public:
  // Takes the message userdata on the top of L's stack (popping it).
  explicit TLuaMessageWrapper(lua_State* L);
  ~TLuaMessageWrapper() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TLuaMessageWrapper"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TMessage::IsKindOf(classId);
  }

  // Pushes the posted userdata onto L.
  void PushLuaMessage(lua_State* L) const { mReference->Push(L); }

 private:
  TLuaMessage* mReference;
};

// Creates registry["hvMessageMetatable"] when L's state has none yet.
void CreateMessageMetatable(lua_State* L);

// Pushes a new message userdata owning the message (null pushes a userdata
// without a message). Creates the metatable when the state lacks it.
void LuaPushMessage(lua_State* L, TMessage* message);
// The message held by the message userdata at the index; null for anything
// else.
TMessage* LuaArgMessage(lua_State* L, int index);

}  // namespace TL50
