// Binding engine functions to script names.
//
// RegisterScriptFunction (L, "Name", object, &TClass::Method) makes the
// member callable from Lua as Name(...): the closure carries a
// TScriptBinding (object and member) as its only upvalue, and a dispatcher
// made for the member's signature converts the Lua arguments (from stack
// index 1, extra ones ignored, missing ones read as nil), calls the member
// and pushes at most one result. Free functions bind the same way without
// an object. A function whose only parameter is the lua_State and which
// returns int is called raw: it reads its own arguments and returns the
// number of results it pushed.
//
// No conversion raises a Lua error: a wrong type gives the neutral value of
// the target type (empty string, 0, false, null).
//
// An object that may be destroyed while scripts still hold its functions
// carries a TScriptLiveness and answers it from GetScriptLiveness(); its
// bindings then check it, and a call after the object is gone logs one line
// and returns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "core/base/tstring.h"
#include "core/script/script.h"

namespace TL50 {

class TLuaTable;
class TMessage;

// ---------------------------------------------------------------------------
// Liveness of bound objects.

class TScriptLiveness {
 public:
  struct TToken {
    int32_t references;
    bool alive;
  };

  TScriptLiveness();
  // Clears the token: calls through existing bindings do nothing from now.
  ~TScriptLiveness();
  TScriptLiveness(const TScriptLiveness&) = delete;
  TScriptLiveness& operator=(const TScriptLiveness&) = delete;

  // For a destructor that must cut scripts off before its own body runs.
  void Clear() { mToken->alive = false; }
  // A new reference to the token, for a binding.
  TToken* Share() const;

 private:
  TToken* mToken;
};

// ---------------------------------------------------------------------------
// The binding record and the bookkeeping of engine calls in progress.

struct TScriptBinding {
  void* object;                      // null for a free function
  TScriptLiveness::TToken* liveness; // null when the object has none
  unsigned char function[2 * sizeof(void*)];  // the member or function pointer, copied in
};

// Pushes a new binding userdata for the object (holding a reference to its
// liveness token when there is one) and returns it.
TScriptBinding* NewScriptBinding(lua_State* L, void* object, const TScriptLiveness* liveness);

// The binding of the running bound closure (its first upvalue).
inline TScriptBinding* LuaBindingUpvalue(lua_State* L) {
  return static_cast<TScriptBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Counts an engine call in progress on L's script for its whole duration
// (also while the script thread is parked inside it). The call belongs to a
// run of the script, the enclosing one or its own: the engine function may
// delete the script, and the argument wrappers it made go when that run
// ends.
class TNativeCallScope {
 public:
  explicit TNativeCallScope(lua_State* L);
  ~TNativeCallScope();
  TNativeCallScope(const TNativeCallScope&) = delete;
  TNativeCallScope& operator=(const TNativeCallScope&) = delete;

 private:
  TScript* mScript;
  const TScriptRun* mEnclosing = nullptr;
  std::optional<TScriptRun> mRun;
  uint32_t mSerial = 0;
};

// The number of bound engine calls in progress on the Lua thread L (those
// of a parked thread included); 0 for states no script owns.
int32_t LuaNativeCallDepth(lua_State* L);

// The one log line of a call through a binding whose object is gone.
void ReportCallToDestroyedObject();

// ---------------------------------------------------------------------------
// Converters.

// A string or number as text; any other value "".
TString LuaArgStr(lua_State* L, int index);
// False for nil and false, true for every other value (0 and "" included).
bool LuaArgBool(lua_State* L, int index);
// A number (or numeric string) truncated toward zero and kept within the
// int range; 0 for anything else.
int LuaArgInt(lua_State* L, int index);
// A script's number as LuaArgInt reads it: truncated toward zero, kept
// within the int range, NaN as 0.
int ScriptNumberToInt(double value);
float LuaArgFloat(lua_State* L, int index);
// A table as a new TLuaTable owned by the script until the call returns;
// null for any other value.
TLuaTable* LuaArgTable(lua_State* L, int index);
TMessage* LuaArgMessage(lua_State* L, int index);

// The text up to its first zero byte; never nil.
void LuaPushStr(lua_State* L, const TString& value);
void LuaPushBool(lua_State* L, bool value);
void LuaPushInt(lua_State* L, int value);
void LuaPushUInt(lua_State* L, unsigned int value);
void LuaPushFloat(lua_State* L, float value);
void LuaPushMessage(lua_State* L, TMessage* message);

namespace binding_detail {

template <class T>
struct TArg;
template <>
struct TArg<TString> {
  static TString Get(lua_State* L, int i) { return LuaArgStr(L, i); }
};
template <>
struct TArg<bool> {
  static bool Get(lua_State* L, int i) { return LuaArgBool(L, i); }
};
template <>
struct TArg<int> {
  static int Get(lua_State* L, int i) { return LuaArgInt(L, i); }
};
template <>
struct TArg<float> {
  static float Get(lua_State* L, int i) { return LuaArgFloat(L, i); }
};
template <>
struct TArg<TLuaTable*> {
  static TLuaTable* Get(lua_State* L, int i) { return LuaArgTable(L, i); }
};
template <>
struct TArg<TMessage*> {
  static TMessage* Get(lua_State* L, int i) { return LuaArgMessage(L, i); }
};

template <class T>
struct TResult;
template <>
struct TResult<TString> {
  static void Push(lua_State* L, const TString& v) { LuaPushStr(L, v); }
};
template <>
struct TResult<bool> {
  static void Push(lua_State* L, bool v) { LuaPushBool(L, v); }
};
template <>
struct TResult<int> {
  static void Push(lua_State* L, int v) { LuaPushInt(L, v); }
};
template <>
struct TResult<unsigned int> {
  static void Push(lua_State* L, unsigned int v) { LuaPushUInt(L, v); }
};
template <>
struct TResult<float> {
  static void Push(lua_State* L, float v) { LuaPushFloat(L, v); }
};
template <>
struct TResult<TMessage*> {
  static void Push(lua_State* L, TMessage* v) { LuaPushMessage(L, v); }
};

template <class R, class... A>
constexpr bool IsRawSignature() {
  if constexpr (sizeof...(A) == 1) {
    return std::is_same_v<R, int> && (std::is_same_v<A, lua_State*> && ...);
  } else {
    return false;
  }
}

// Converts the arguments left to right, calls, pushes the result.
template <class R, class... A, class Call, std::size_t... I>
int ConvertAndCall(lua_State* L, int first, Call&& call, std::index_sequence<I...>) {
  if constexpr (IsRawSignature<R, A...>()) {
    return call(L);
  } else {
    std::tuple<std::decay_t<A>...> args{TArg<std::decay_t<A>>::Get(L, first + static_cast<int>(I))...};
    if constexpr (std::is_void_v<R>) {
      call(std::get<I>(args)...);
      return 0;
    } else {
      TResult<std::decay_t<R>>::Push(L, call(std::get<I>(args)...));
      return 1;
    }
  }
}

template <class M>
struct TMemberTraits;
template <class C, class R, class... A>
struct TMemberTraits<R (C::*)(A...)> {
  using Class = C;
};
template <class C, class R, class... A>
struct TMemberTraits<R (C::*)(A...) const> {
  using Class = const C;
};

template <class T>
auto LivenessOf(T* object, int) -> decltype(&object->GetScriptLiveness(),
                                            static_cast<const TScriptLiveness*>(nullptr)) {
  return &object->GetScriptLiveness();
}
template <class T>
const TScriptLiveness* LivenessOf(T*, long) {
  return nullptr;
}

}  // namespace binding_detail

// ---------------------------------------------------------------------------
// Adapters and dispatchers.

template <class C, class R, class... A>
int ScriptCallAdapter(C* object, R (C::*member)(A...), lua_State* L, int first) {
  return binding_detail::ConvertAndCall<R, A...>(
      L, first, [&](auto&&... args) -> R { return (object->*member)(args...); },
      std::index_sequence_for<A...>());
}

template <class C, class R, class... A>
int ScriptCallAdapter(const C* object, R (C::*member)(A...) const, lua_State* L, int first) {
  return binding_detail::ConvertAndCall<R, A...>(
      L, first, [&](auto&&... args) -> R { return (object->*member)(args...); },
      std::index_sequence_for<A...>());
}

template <class R, class... A>
int ScriptCallAdapter(R (*function)(A...), lua_State* L, int first) {
  return binding_detail::ConvertAndCall<R, A...>(
      L, first, [&](auto&&... args) -> R { return function(args...); }, std::index_sequence_for<A...>());
}

// The dispatcher of a bound member M of objects of type T.
template <class T, class M>
int ScriptThunk(lua_State* L) {
  TScriptBinding* binding = LuaBindingUpvalue(L);
  if (binding->liveness && !binding->liveness->alive) {
    ReportCallToDestroyedObject();
    return 0;
  }
  TNativeCallScope scope(L);
  M member;
  std::memcpy(&member, binding->function, sizeof(M));
  typename binding_detail::TMemberTraits<M>::Class* object = static_cast<T*>(binding->object);
  return ScriptCallAdapter(object, member, L, 1);
}

// The dispatcher of a bound free function of type F.
template <class F>
int ScriptFunctionThunk(lua_State* L) {
  TNativeCallScope scope(L);
  F function;
  std::memcpy(&function, LuaBindingUpvalue(L)->function, sizeof(F));
  return ScriptCallAdapter(function, L, 1);
}

// Pushes a closure calling member on object. The binding is upvalue 1,
// where the dispatcher reads it; upvalueCount further values the caller
// pushed before become upvalues 2 and on, in the order they were pushed (a
// raw function reads them with lua_upvalueindex).
template <class T, class M>
void PushMemberClosure(lua_State* L, T* object, M member, int upvalueCount = 0) {
  static_assert(std::is_member_function_pointer_v<M>, "PushMemberClosure binds member functions");
  static_assert(sizeof(M) <= sizeof(TScriptBinding::function), "member pointer too large");
  TScriptBinding* binding = NewScriptBinding(L, const_cast<std::remove_const_t<T>*>(object),
                                             binding_detail::LivenessOf(object, 0));
  std::memcpy(binding->function, &member, sizeof(M));
  if (upvalueCount > 0) lua_insert(L, -(upvalueCount + 1));
  lua_pushcclosure(L, &ScriptThunk<T, M>, upvalueCount + 1);
}

template <class F>
void PushFunctionClosure(lua_State* L, F function, int upvalueCount = 0) {
  static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                "PushFunctionClosure binds free functions");
  TScriptBinding* binding = NewScriptBinding(L, nullptr, nullptr);
  std::memcpy(binding->function, &function, sizeof(F));
  if (upvalueCount > 0) lua_insert(L, -(upvalueCount + 1));
  lua_pushcclosure(L, &ScriptFunctionThunk<F>, upvalueCount + 1);
}

// Stores the closure in the globals under the name (replacing what was
// there).
template <class T, class M>
void RegisterScriptFunction(lua_State* L, const char* name, T* object, M member) {
  PushMemberClosure(L, object, member, 0);
  lua_setglobal(L, name);
}

template <class F>
void RegisterScriptFunction(lua_State* L, const char* name, F function) {
  PushFunctionClosure(L, function, 0);
  lua_setglobal(L, name);
}

}  // namespace TL50
