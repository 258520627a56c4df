#include "tools/test_game/demo_panel.h"

#include "core/render/renderer.h"
#include "core/script/script_message.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "tools/test_game/demo_quads.h"

using namespace TL50;

namespace TrellisDemo {

TWindow* TDemoPanel::Create() { return new TDemoPanel(); }

const void* TDemoPanel::GetClassId() { return reinterpret_cast<const void*>(&TDemoPanel::Create); }

void TDemoPanel::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mColor = style.GetColor("color", TColor(0.5f, 0.5f, 0.5f, 1.0f));
  mPress = style.GetBool("press", false);
  mClose = style.GetBool("close", false);
}

void TDemoPanel::Draw() { TRenderer::GetInstance()->FillRect(GetClientRect(), mColor); }

bool TDemoPanel::OnMouseDown(const TPoint&) { return mPress || mClose; }

bool TDemoPanel::OnMouseUp(const TPoint&) {
  if (!mPress && !mClose) return false;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return true;
  TModalWindow* dialog = GetModalParent();
  if (mClose && dialog != nullptr) {
    if (TWindowScript* script = manager->GetScript()) script->SetGlobalString("gReturnValue", GetName());
    manager->PostMessage(new TMessage(kCloseWindow, dialog->GetSerialString(), nullptr));
  }
  manager->PostMessage(new TMessage(kButtonPress, GetName(), GetParent()));
  return true;
}

void RegisterDemoWindowTypes() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->RegisterWindowType("Panel", &TDemoPanel::Create);
  manager->RegisterWindowType("Quads", &TDemoQuads::Create);
}

}  // namespace TrellisDemo
