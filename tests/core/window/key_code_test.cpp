/*
 * Checks GetKeyName against a table pairing each named key constant, and a few plain character
 * codes, with the exact text it must return; each row is compared as a C string.
 */
#include <gtest/gtest.h>

#include "core/window/key_code.h"

namespace TL50 {
namespace {

TEST(KeyCodeTest, KeyNames) {
  struct TCase {
    TKeyCode key;
    const char* name;
  };
  const TCase cases[] = {
      {kKeyEnter, "Enter"},     {kKeyEscape, "Escape"},       {kKeyTab, "Tab"},
      {kKeyBackspace, "Backspace"}, {kKeyUp, "Up"},           {kKeyDown, "Down"},
      {kKeyLeft, "Left"},       {kKeyRight, "Right"},         {kKeyPaste, "Paste"},
      {kKeyPageUp, "PageUp"},   {kKeyPageDown, "PageDown"},   {kKeyShift, "ShiftKey"},
      {kKeyControl, "ControlKey"}, {kKeyAlt, "AltKey"},       {kKeyDelete, "Delete"},
      {kKeyF1, "F1"},           {kKeyF12, "F12"},             {'A', "A"},
      {'+', "+"},               {0xE9, "\xC3\xA9"},
  };
  for (const TCase& test : cases) {
    // Streaming the key code into the failure message shows which row failed.
    EXPECT_STREQ(GetKeyName(test.key).CStr(), test.name) << test.key;
  }
}

}  // namespace
}  // namespace TL50
