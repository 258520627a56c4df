/*
 * Holds the process's keyframe-script source in a function-local static, runs the chunk of
 * keyframe helper functions in a given script, and quotes text as a Lua string literal.
 * GetKeyFrameScript calls the installed source on every call, so a source that answers a different
 * script is followed at once.
 */
#include "core/anim/keyframe_script.h"

#include <cstdio>
#include <string>

#include "core/script/script.h"

namespace TL50 {

namespace {

// Built on first use and empty until SetKeyFrameScriptSource installs a function.
TKeyFrameScriptSource& Source() {
  static TKeyFrameScriptSource source;
  return source;
}

const char kKeyFrameFunctions[] = R"lua(
kTimePause = -1
kTimeDefault = -2
gAnimData = {}

function Gosub(timeline, frame)
  local stack = thisAnim.stack
  stack[#stack + 1] = thisAnim.current
  thisAnim.switchtotimeline = timeline
  if frame ~= nil then thisAnim.jumpto = frame end
end

function Returnsub()
  local stack = thisAnim.stack
  local entry = stack[#stack]
  if entry == nil then
    _ALERT("Error! Animation stack empty, but Returnsub() was called!")
    return
  end
  stack[#stack] = nil
  thisAnim.switchtotimeline = entry.a
  thisAnim.jumpto = entry.kf + 1
end

function GotoFrame(frame)
  thisAnim.jumpto = frame
end

function GotoTimeline(timeline, frame)
  thisAnim.switchtotimeline = timeline
  if frame ~= nil then thisAnim.jumpto = frame end
end
)lua";

}  // namespace

void SetKeyFrameScriptSource(TKeyFrameScriptSource source) { Source() = std::move(source); }

// An empty std::function tests false, so without a source no call is made and null is answered.
TScript* GetKeyFrameScript() { return Source() ? Source()() : nullptr; }

bool InstallKeyFrameFunctions(TScript& script) {
  return script.DoLuaString(kKeyFrameFunctions, -1, "keyframe functions");
}

TString QuoteLuaString(const TString& text) {
  std::string quoted("\"");
  const char* bytes = text.CStr();
  const int32_t length = text.ByteLength();
  for (int32_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      // Control bytes use Lua's three-digit decimal escape, always padded to three digits so a
      // digit that follows is not read as part of it: byte 10 followed by '1' gives \0101, which
      // reads back as byte 10 then '1'.
      std::snprintf(escape, sizeof escape, "\\%03u", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  // The length is passed explicitly, so the result is not cut short at an embedded zero byte.
  return TString(quoted.c_str(), static_cast<unsigned>(quoted.size()));
}

}  // namespace TL50
