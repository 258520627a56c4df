/*
 * Turns Lua error values into text and builds tracebacks: LuaTraceback first counts the thread's
 * active levels with lua_getstack, then appends one DescribeLevel line per level, putting a single
 * "..." line in place of the middle of a deep stack.
 */
#include "core/script/lua_traceback.h"

namespace TL50 {

namespace {

// Deep stacks show their first and last levels only.
constexpr int kLevelsShownFirst = 12;
constexpr int kLevelsShownLast = 10;

TString DescribeLevel(lua_State* L, lua_Debug& ar) {
  lua_getinfo(L, "Snl", &ar);
  TString line = TString::Format("\n\t%s:", ar.short_src);
  if (ar.currentline > 0) line.Append(TString::Format("%d:", ar.currentline));
  // A name Lua found for the call comes first; otherwise the kind of function decides the wording.
  if (*ar.namewhat != '\0') {
    line.Append(TString::Format(" in function '%s'", ar.name ? ar.name : "?"));
  } else if (*ar.what == 'm') {
    line.Append(" in main chunk");
  } else if (*ar.what == 'C' || *ar.what == 't') {
    line.Append(" ?");
  } else {
    line.Append(TString::Format(" in function <%s:%d>", ar.short_src, ar.linedefined));
  }
  return line;
}

}  // namespace

TString LuaErrorText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
    size_t length = 0;
    lua_pushvalue(L, index);  // tolstring would turn a number on the stack into a string
    const char* text = lua_tolstring(L, -1, &length);
    TString result(text, static_cast<unsigned>(length));
    lua_pop(L, 1);
    return result;
  }
  return TString::Format("(error object is a %s value)", lua_typename(L, lua_type(L, index)));
}

TString LuaTraceback(lua_State* L, const char* message, int level) {
  TString text(message ? message : "");
  text.Append("\nstack traceback:");
  lua_Debug ar;
  int depth = level;
  while (lua_getstack(L, depth, &ar)) ++depth;
  for (int current = level; current < depth; ++current) {
    // From level 0 with depth 30: levels 0 to 11 print, then "...", then current becomes 19 and
    // the loop's increment resumes at 20, printing levels 20 to 29; the +1 keeps a single skipped
    // level from turning into "...".
    if (current == level + kLevelsShownFirst && depth - current > kLevelsShownLast + 1) {
      text.Append("\n\t...");
      current = depth - kLevelsShownLast - 1;
      continue;
    }
    lua_getstack(L, current, &ar);
    text.Append(DescribeLevel(L, ar));
  }
  return text;
}

}  // namespace TL50
