/*
 * A table test of TranslateKey from virtual key codes to engine key codes. It covers named keys,
 * numpad and OEM keys mapped to their characters, and F1 to F12 mapped to negative codes. It also
 * checks that F13 and F24 give 0, that letters, digits and space pass through, and that VK_HOME
 * comes back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/input/translate_key.h"
#include "platform/shell/virtual_keys.h"

namespace TL50 {
namespace {

TEST(TranslateKeyTest, VirtualKeysToEngineKeys) {
  struct TCase {
    int32_t virtualKey;
    TKeyCode key;
  };
  // F1 gives -100 and F12 gives -89, twelve consecutive codes; F5 giving -96 in the window
  // procedure test fits this run.
  const TCase cases[] = {
      {VK_SHIFT, kKeyShift},        {VK_CONTROL, kKeyControl},   {VK_MENU, kKeyAlt},
      {VK_PRIOR, kKeyPageUp},       {VK_NEXT, kKeyPageDown},     {VK_LEFT, kKeyLeft},
      {VK_UP, kKeyUp},              {VK_RIGHT, kKeyRight},       {VK_DOWN, kKeyDown},
      {VK_INSERT, kKeyPaste},       {VK_DELETE, kKeyDelete},     {VK_NUMPAD0, '0'},
      {VK_NUMPAD9, '9'},            {VK_MULTIPLY, '*'},          {VK_ADD, '+'},
      {VK_OEM_PLUS, '+'},           {VK_SEPARATOR, 10},          {VK_SUBTRACT, '-'},
      {VK_OEM_MINUS, '-'},          {VK_DECIMAL, '.'},           {VK_OEM_PERIOD, '.'},
      {VK_DIVIDE, '/'},             {VK_OEM_2, '/'},             {VK_F1, -100},
      {VK_F12, -89},                {VK_F13, 0},                 {VK_F24, 0},
      {VK_OEM_1, ';'},              {VK_OEM_COMMA, ','},         {VK_OEM_3, '`'},
      {VK_OEM_4, '['},              {VK_OEM_5, '\\'},            {VK_OEM_6, ']'},
      {VK_OEM_7, '\''},             {VK_RETURN, kKeyEnter},      {VK_ESCAPE, kKeyEscape},
      {VK_TAB, kKeyTab},            {VK_BACK, kKeyBackspace},    {'A', 'A'},
      {'7', '7'},                   {VK_SPACE, 32},              {VK_HOME, VK_HOME},
  };
  for (const TCase& test : cases) {
    // The virtual key is printed so a failing row can be found.
    EXPECT_EQ(TranslateKey(test.virtualKey), test.key) << "virtual key " << test.virtualKey;
  }
}

}  // namespace
}  // namespace TL50
