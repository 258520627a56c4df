// The developer console's window: a modal window kept among the window
// manager's overlays, drawn as a half-transparent black panel with the
// console's text (typed lines and script output) over it, and the console's
// text edit along its bottom.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/window/modal_window.h"

namespace TL50 {

class TTextGraphic;

class TLuaConsoleWindow : public TModalWindow {
 public:
  // The text "Lua Console" in the built-in font, size 18, white, in a box
  // of the window's size.
  TLuaConsoleWindow(int32_t width, int32_t height);
  ~TLuaConsoleWindow() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TLuaConsoleWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TModalWindow::IsKindOf(classId);
  }

  // The panel, then the text from the top-left corner.
  void Draw() override;

  // The console's text (markup: callers escape what they add).
  const TString& GetText() const;
  void SetText(const TString& text);
  // Shows the last lines.
  void ScrollToBottom();
  TTextGraphic& GetGraphic() const { return *mText; }

 private:
  std::shared_ptr<TTextGraphic> mText;
  int32_t mWidth;
  int32_t mHeight;
};

}  // namespace TL50
