/*
 * Defines the demo window type that fills its client rectangle with a colour from its style. It
 * also registers this type, the quads type and the DemoSliderValue script function with the window
 * manager. RegisterDemoWindowTypes must run once a window manager exists, and the script function
 * only when that manager has a script.
 */
#include "tools/test_game/demo_panel.h"

#include "core/render/renderer.h"
#include "core/script/script_binding.h"
#include "core/window/modal_window.h"
#include "core/window/slider.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "tools/test_game/demo_quads.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

// Each link may be missing: no manager, no top modal, or no slider by that name all give 0.
float DemoSliderValue(TString name) {
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  TSlider* slider = top != nullptr ? WindowCast<TSlider>(top->FindWindow(name, -1)) : nullptr;
  return slider != nullptr ? slider->GetValue() : 0.0f;
}

}  // namespace

TWindow* TDemoPanel::Create() { return new TDemoPanel(); }

// The address of Create is unique to this class, so IsKindOf can compare class ids without RTTI.
const void* TDemoPanel::GetClassId() { return reinterpret_cast<const void*>(&TDemoPanel::Create); }

void TDemoPanel::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // A style without "color" gives a mid grey.
  mColor = style.GetColor("color", TColor(0.5f, 0.5f, 0.5f, 1.0f));
}

void TDemoPanel::Draw() { TRenderer::GetInstance()->FillRect(GetClientRect(), mColor); }

void RegisterDemoWindowTypes() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->RegisterWindowType("Panel", &TDemoPanel::Create);
  manager->RegisterWindowType("Quads", &TDemoQuads::Create);
  if (TWindowScript* script = manager->GetScript()) {
    RegisterScriptFunction(script->GetLuaState(), "DemoSliderValue", &DemoSliderValue);
  }
}

}  // namespace TrellisDemo
