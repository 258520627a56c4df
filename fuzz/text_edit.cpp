// Two linked text edits of one dialog driven by arbitrary bytes read as
// typed characters, keys with modifiers, clipboard texts for pastes, clicks
// and frame steps. After every step each edit's text must be no longer than
// its length, hold no character below 32 and be valid UTF-8 (no surrogate
// halves, nothing above U+10FFFF, no overlong forms); a breach traps.
//
// Steps: a byte picks the kind (its value modulo 8), the bytes after it
// are the step's operands.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/file/asset_map.h"
#include "core/task/task_list.h"
#include "core/window/modal_window.h"
#include "core/window/key_code.h"
#include "core/window/null_window_host.h"
#include "core/window/screen.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "fuzz/window_fuzz.h"

using namespace TL50;

namespace {

const char kDialog[] =
    "MakeDialog{ TextEdit{ name = 'first', x = 10, y = 10, w = 300, h = 30, length = 8, ignore = 'x ' },"
    "  TextEdit{ name = 'second', x = 10, y = 50, w = 300, h = 30, length = 12, utf8 = false } }";

// Strict UTF-8: shortest forms, no surrogates, at most U+10FFFF.
bool IsValidUtf8(const char* text, int32_t bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int32_t i = 0;
  while (i < bytes) {
    const unsigned char lead = p[i];
    int32_t size;
    uint32_t code;
    uint32_t least;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + size > bytes) return false;
    for (int32_t k = 1; k < size; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += size;
  }
  return true;
}

void Check(const TTextEdit* edit) {
  if (edit == nullptr) return;
  const TString text = edit->GetLabel();
  if (text.Length() > edit->GetMaxLength()) __builtin_trap();
  if (!IsValidUtf8(text.CStr(), text.ByteLength())) __builtin_trap();
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text.CharAt(i) < 32) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartWindowFuzzing();

  TNullWindowHost host;
  {
    TWindowManager manager(&host);
    manager.SetRootModal(new TScreen());
    TWindowScript script;
    manager.SetWindowScript(&script);
    auto* dialog = new TModalWindow();
    dialog->SetName("dialog");
    manager.PushModal(dialog);
    script.DoLuaString(TString(kDialog));
    TTextEdit* first = WindowCast<TTextEdit>(dialog->FindWindow("first", 1));
    TTextEdit* second = WindowCast<TTextEdit>(dialog->FindWindow("second", 1));
    if (first == nullptr || second == nullptr) __builtin_trap();
    manager.SetFocus(first);

    size_t at = 0;
    auto next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    while (at < size) {
      const uint32_t kind = next() % 8;
      TInputEvent event;
      switch (kind) {
        case 0:  // a character of one, two or three bytes
        case 1:
        case 2: {
          uint32_t code = 0;
          for (uint32_t i = 0; i <= kind; ++i) code = (code << 8) | next();
          event.kind = kInputChar;
          event.code = int32_t(code);
          manager.HandleInput(event);
          break;
        }
        case 3:  // a key with modifiers
          event.kind = kInputKeyDown;
          event.code = int32_t(int8_t(next()));
          event.modifiers = int32_t(next() & 15);
          manager.HandleInput(event);
          break;
        case 4: {  // a clipboard text, then Ctrl+V
          const uint32_t length = next() % 48;
          const size_t start = at;
          at = std::min(size, at + length);
          host.clipboard = TString(reinterpret_cast<const char*>(data + start), unsigned(at - start));
          event.kind = kInputKeyDown;
          event.code = 'V';
          event.modifiers = kModifierControl;
          manager.HandleInput(event);
          break;
        }
        case 5:  // the Paste key
          event.kind = kInputKeyDown;
          event.code = kKeyPaste;
          manager.HandleInput(event);
          break;
        case 6:  // a click on one of the edits
          event.point = TPoint(int32_t(next()) + 10, (next() & 1) != 0 ? 60 : 20);
          event.kind = kInputLeftDown;
          manager.HandleInput(event);
          event.kind = kInputLeftUp;
          manager.HandleInput(event);
          break;
        default:  // a frame
          gFuzzNow += next() * 4;
          manager.Update(0);
          manager.DrawWindows();
          break;
      }
      Check(first);
      Check(second);
    }
    host.GetTaskList()->RemoveTask(&script);
    manager.CloseAll();
    manager.SetWindowScript(nullptr);
  }
  return 0;
}
