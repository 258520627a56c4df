/*
 * Turns an engine key code into its display name. Named keys come from a table and function keys
 * are numbered from kKeyF1. Other negative codes give an empty string, and the rest become the
 * character of that code point.
 */
#include "core/window/key_code.h"

namespace TL50 {

namespace {

struct TKeyName {
  TKeyCode key;
  const char* name;
};

constexpr TKeyName kKeyNames[] = {
    {kKeyEnter, "Enter"},       {kKeyEscape, "Escape"},         {kKeyTab, "Tab"},
    {kKeyBackspace, "Backspace"}, {kKeyUp, "Up"},               {kKeyDown, "Down"},
    {kKeyLeft, "Left"},         {kKeyRight, "Right"},           {kKeyPaste, "Paste"},
    {kKeyPageUp, "PageUp"},     {kKeyPageDown, "PageDown"},     {kKeyShift, "ShiftKey"},
    {kKeyControl, "ControlKey"}, {kKeyAlt, "AltKey"},           {kKeyDelete, "Delete"},
};

}  // namespace

TString GetKeyName(TKeyCode key) {
  for (const TKeyName& entry : kKeyNames) {
    if (entry.key == key) return TString(entry.name);
  }
  // Example: -95 gives "F6".
  if (key >= kKeyF1 && key <= kKeyF12) return TString::Format("F%d", key - kKeyF1 + 1);
  if (key < 0) return TString("");
  return TString(unsigned(key));
}

}  // namespace TL50
