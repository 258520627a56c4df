// Arbitrary event sequences through the window manager's input routing and
// frame step, on a dialog whose windows push, pop, hide, watch, focus and
// destroy windows from their handlers, and whose script opens and closes
// dialogs on the messages that reach it.
//
// Each input is five-byte steps: kind, x, y, code, modifiers. Kinds 14 and
// up are a frame step (Update and DrawWindows) after the clock moved on by
// x milliseconds. After every step the focus window and every watch list
// are touched, so a dangling one is an AddressSanitizer report.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/file/asset_map.h"
#include "core/script/script_message.h"
#include "core/task/task_list.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/null_window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "fuzz/window_fuzz.h"

using namespace TL50;

namespace {

// A window whose every handler does one of a set of tree changes, picked by
// the event.
class TFuzzWindow : public TWindow {
 public:
  // The script also gets this factory for its "Fuzz" type, so the windows built from the dialog
  // text and the children that Act adds run the same handlers.
  static TWindow* Create() { return new TFuzzWindow(); }

  // Each handler folds its event's fields into one selector for Act. For example, a press at (3,
  // 4) gives 7, and 7 % 17 is 7, which hides this window.
  bool OnMouseDown(const TPoint& p) override { return Act(p.x + p.y); }
  bool OnMouseUp(const TPoint& p) override { return Act(p.x * 3 + p.y); }
  bool OnMouseMove(const TPoint& p) override { return Act(p.x + p.y * 5); }
  bool OnExtendedMouseEvent(const TPoint& p, int32_t code) override { return Act(p.x + code); }
  bool OnMouseLeave() override { return Act(7); }
  bool OnKeyDown(int32_t key, int32_t modifiers) override { return Act(key + modifiers); }
  bool OnChar(const TString& text) override { return Act(int32_t(text.CharAt(0))); }
  // The selector is the message kind plus the length of its name, so a kButtonPress from a window
  // named 'a' gives a different case than one from a window named 'ab'.
  bool OnMessage(TMessage* message) override { return Act(message->GetKind() + int32_t(message->GetName().Length())); }
  // mAnimations goes up before Act runs, so the selectors run 1, 2, 3 and so on. The result stays
  // true for the first two calls whatever Act answers, because 1 and 2 are below 3.
  bool OnAnimate() override { return Act(++mAnimations) || mAnimations < 3; }

 private:
  // Maps the selector to one of 17 cases. Each case changes the window tree, the focus, the watch
  // lists or the message queue from inside a handler. The result is what the handler answers.
  bool Act(int32_t selector) {
    TWindowManager* manager = GetWindowManager();
    TModalWindow* modal = GetModalParent();
    // The double modulo keeps negative selectors in 0 to 16. For example, -3 % 17 is -3, adding 17
    // gives 14, and 14 % 17 is 14, so the window adds a child.
    switch (((selector % 17) + 17) % 17) {
      case 1:
        return true;
      case 2:
        TrackMouseLeave(true);
        return true;
      case 3:
        TrackMouseLeave(false);
        return false;
      case 4: {
        // The new modal is named "pushed", the same name the script pops on kPressAnyKey. Its two
        // children are added only after it is on the stack.
        auto* dialog = new TModalWindow();
        dialog->SetName("pushed");
        manager->PushModal(dialog);
        for (int i = 0; i < 2; ++i) {
          TWindow* child = Create();
          child->SetPosition(i * 40, i * 30);
          child->SetSize(200, 150);
          dialog->AddChild(child, true);
        }
        return true;
      }
      case 5:
        // The screen is the bottom of the stack and is never popped.
        if (manager->GetTopModal() != manager->GetScreen()) manager->PopModal();
        return true;
      case 6:
        if (TWindow* parent = GetParent()) {
          // After these two calls nothing on this window is read again; only the constant is
          // returned.
          parent->RemoveChild(this);
          manager->SafeDestroyWindow(this);
        }
        return false;
      case 7:
        SetVisible(false);
        return false;
      case 8:
        // The parent's active state becomes the opposite of its enabled flag, so an enabled parent
        // gets SetActive(false).
        if (TWindow* parent = GetParent()) parent->SetActive((parent->GetFlags() & kWindowEnabled) == 0);
        return false;
      case 9:
        manager->SetFocus(this);
        return true;
      case 10:
        // The modal's focus window now points here. CheckReferences reads it after the step even
        // if a later case destroys this window.
        if (modal != nullptr) modal->SetFocusWindow(this);
        return false;
      case 11:
        // The script reacts to button presses from windows 'a' to 'd' by opening, swapping,
        // closing or destroying windows.
        manager->PostMessage(new TMessage(kButtonPress, GetName(), this));
        return true;
      case 12:
        if (modal != nullptr) modal->RegisterHotKey("ctrl-s", GetName());
        return false;
      case 13:
        if (modal != nullptr) manager->DoPopModal(modal->GetName());
        return true;
      case 14: {
        TWindow* child = Create();
        child->SetSize(30, 30);
        AddChild(child, true);
        return false;
      }
      case 15:
        StartAnim(16, 1);
        return false;
      case 16:
        // XOR flips the opaque flag on each call.
        SetFlags(GetFlags() ^ kWindowOpaque);
        return false;
      default:
        return false;
    }
  }

  int32_t mAnimations = 0;
};

// Windows a to e of type Fuzz, with d inside c. The text is registered as fuzz/dialog.lua and also
// run once for each input.
const char kDialog[] =
    "MakeDialog{ Fuzz{ name = 'a', w = 300, h = 200, Fuzz{ name = 'b', x = 20, y = 20, w = 100, h = 80 },"
    "  Fuzz{ name = 'c', x = kCenter, y = kCenter, w = 120, h = 90, Fuzz{ name = 'd', w = 50, h = 50 } } },"
    "  Fuzz{ name = 'e', x = 200, y = 100, w = 400, h = 300 } }";

// Loops forever, turning button presses from a, b, c and d and any kPressAnyKey message into
// dialog and window calls.
const char kMain[] =
    "return function()\n"
    "  while true do\n"
    "    local m = WaitForMessage(50)\n"
    "    if m ~= nil then\n"
    "      if m.type == kButtonPress and m.name == 'a' then DoModal('fuzz/dialog.lua')\n"
    "      elseif m.type == kButtonPress and m.name == 'b' then SwapToModal('fuzz/dialog.lua')\n"
    "      elseif m.type == kButtonPress and m.name == 'c' then CloseWindow('c')\n"
    "      elseif m.type == kButtonPress and m.name == 'd' then DestroyWindow('e')\n"
    "      elseif m.type == kPressAnyKey then PopModal('pushed')\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

// Touches what the manager and the modal windows point at.
void CheckReferences(TWindowManager& manager) {
  // The volatile sink keeps the reads below from being optimized away, so each read of a freed
  // window reaches AddressSanitizer.
  volatile uint32_t sink = 0;
  if (TWindow* focus = manager.GetFocus()) sink = sink + focus->GetFlags() + uint32_t(focus->GetClassName()[0]);
  for (TModalWindow* modal : manager.GetModalStack()) {
    sink = sink + modal->GetFlags();
    for (TWindow* watched : modal->GetWatchList()) sink = sink + watched->GetFlags();
    if (TWindow* child = modal->GetFocusWindow()) sink = sink + child->GetFlags();
  }
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartWindowFuzzing();
  // The static initializer runs on the first input only, so the two memory files are registered
  // once per process.
  static bool once = [] {
    // sizeof counts the closing NUL; the -1 leaves it out.
    RegisterMemoryFile("fuzz/dialog.lua", kDialog, sizeof(kDialog) - 1);
    RegisterMemoryFile("fuzz/main.lua", kMain, sizeof(kMain) - 1);
    return true;
  }();
  (void)once;

  // The host is declared outside the block, so it outlives the manager and the script.
  TNullWindowHost host;
  {
    TWindowManager manager(&host);
    // This screen is the bottom of the stack that case 5 compares against.
    manager.SetRootModal(new TScreen());
    TWindowScript script;
    manager.SetWindowScript(&script);
    // The type is registered before the dialog text runs, so that text can make Fuzz windows.
    script.RegisterWindowType("Fuzz", &TFuzzWindow::Create);
    auto* dialog = new TModalWindow();
    dialog->SetName("pushed");
    // A "pushed" modal already sits above the screen, so the script's PopModal('pushed') has a
    // target from the first step.
    manager.PushModal(dialog);
    script.DoLuaString(TString(kDialog));
    script.RunScript("fuzz/main.lua");

    // Only whole five-byte steps run. For example, 12 bytes give two steps and the last 2 bytes
    // are ignored.
    for (size_t at = 0; at + 5 <= size; at += 5) {
      // Kinds 0 to 13 become input events; 14 and 15 become frame steps.
      const int32_t kind = data[at] % 16;
      if (kind >= 14) {
        // Moves the timer that StartWindowFuzzing installed forward by 0 to 255 milliseconds.
        gFuzzNow += data[at + 1];
        manager.Update(0);
        manager.DrawWindows();
      } else {
        TInputEvent event;
        event.kind = kind;
        // x spans -40 to 725 and y spans -20 to 490, so points land both inside and outside the
        // 640 x 480 viewport.
        event.point = TPoint(int32_t(data[at + 1]) * 3 - 40, int32_t(data[at + 2]) * 2 - 20);
        // The int8_t cast makes the code signed: 0xFF becomes -1.
        event.code = int32_t(int8_t(data[at + 3]));
        event.modifiers = data[at + 4] & 7;
        manager.HandleInput(event);
      }
      CheckReferences(manager);
    }
    // The script is a local that dies at the end of the block while the host lives on, so it is
    // taken off the host's task list first.
    host.GetTaskList()->RemoveTask(&script);
    manager.CloseAll();
    // The manager drops its pointer before the script is destroyed.
    manager.SetWindowScript(nullptr);
  }
  return 0;
}
