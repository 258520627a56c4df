// The Lua side of keyframe animations.
//
// Lua keyframes run in one script: the window manager's window script. The
// engine object installs the source of that script; tests install their
// own. While there is none, Lua keyframes are logged once and act as
// comments.
//
// The keyframe functions are one chunk of Lua that the window script runs
// at start-up (InstallKeyFrameFunctions): the functions Gosub, Returnsub,
// GotoFrame and GotoTimeline, which fill the fields "jumpto" and
// "switchtotimeline" of the running keyframe's table thisAnim (Gosub and
// Returnsub keep a return stack of "current" entries in thisAnim.stack),
// the values kTimePause (-1) and kTimeDefault (-2) for thisAnim.delay, and
// the table gAnimData, empty at the start, which holds one table per
// playing instance.
//
// Main thread only.
#pragma once

#include <functional>

#include "core/base/tstring.h"

namespace TL50 {

class TScript;

// Answers the script Lua keyframes run in, or null while there is none.
using TKeyFrameScriptSource = std::function<TScript*()>;
void SetKeyFrameScriptSource(TKeyFrameScriptSource source);
// The script of the installed source; null without one.
TScript* GetKeyFrameScript();

// Runs the keyframe functions' chunk in the script; false when it failed
// (logged by the script).
bool InstallKeyFrameFunctions(TScript& script);

// The text as a Lua string literal in double quotes: quotes, backslashes,
// line breaks and other control bytes escaped, so any text reads back
// unchanged.
TString QuoteLuaString(const TString& text);

}  // namespace TL50
