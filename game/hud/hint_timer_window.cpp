/*
 * Drives a layered window from the game-wide hint timer. Init builds one picture layer per charge
 * step from the style. The 16 ms animation steps the timer and shows the layer of its current
 * step. SetStep reports the full and empty transitions to the window script and shows or hides the
 * glow. While the charge is full and the stored preference is unset, the indicator flashes a set
 * number of times. Emptying the charge clears the preference, so the next full charge flashes
 * again. Script calls can fill or empty the charge at once.
 */
#include "game/hud/hint_timer_window.h"

#include "core/base/debug_log.h"
#include "core/texture/surface_texture.h"
#include "core/script/lua_wrappers.h"
#include "core/window/image.h"
#include "core/window/window_style.h"
#include "game/app/window_script_globals.h"
#include "game/hud/hud_script.h"
#include "game/windows/hint_timer.h"
#include "game/windows/top_modal_search.h"
#include "game/world/game_progress.h"

namespace TL50 {

namespace {

constexpr const char kShowedPref[] = "showedHintAnimation";

// With no game progress object this reports false, so the flashing runs whenever there is nothing
// to remember it.
bool ShowedAnimation() {
  TGameProgress* progress = TGameProgress::GetInstance();
  return progress != nullptr && progress->GetPrefBool(kShowedPref);
}

void SetShowedAnimation(bool showed) {
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->SetPrefBool(kShowedPref, showed);
}

}  // namespace

THintTimerWindow::THintTimerWindow() : TLayeredWindow(kLayerCount) {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    // The script names are bound to this window, so they act on whichever window bound them.
    globals->Bind(this, "FillHintTimer", this, &THintTimerWindow::FillHintTimer);
    globals->Bind(this, "EmptyHintTimer", this, &THintTimerWindow::EmptyHintTimer);
  }
}

TWindow* THintTimerWindow::Create() { return new THintTimerWindow(); }

// The address of Create is unique to this class, so it serves as the class id that IsKindOf
// compares.
const void* THintTimerWindow::GetClassId() { return reinterpret_cast<const void*>(&THintTimerWindow::Create); }

THintTimerWindow::~THintTimerWindow() = default;

void THintTimerWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  int32_t imageCount = style.GetInt("numimages", 0);
  // Layer 0 is the empty step, so at most kLayerCount - 1 images fit. For example, "numimages" 12
  // is logged and becomes 9.
  if (imageCount >= int32_t(kLayerCount)) {
    WriteLogLine(TString::Format("THintTimerWindow[%s]: \"numimages\" %d; the window has steps 1 to %u only",
                                 GetName().CStr(), imageCount, kLayerCount - 1));
    imageCount = int32_t(kLayerCount) - 1;
  }
  mFilledCommand = GetStyleFunction(style, "onfilled", *this);
  mEmptiedCommand = GetStyleFunction(style, "onemptied", *this);
  mFlashLimit = style.GetInt("numindicatorflashes", 3);
  // Steps of 1/60 s, truncated; nonsense durations end at no step or at
  // a very late one.
  const double frames = style.GetNumber("durationperflash", 0.3) * 60.0;
  // For example, 0.5 s gives 30 frames. A zero, negative or NaN duration gives 0, which flashes on
  // every frame, and anything at or above 1e9 frames is capped at 1000000000.
  mFramesPerFlash = frames > 0.0 ? (frames < 1e9 ? int32_t(frames) : 1000000000) : 0;

  // Layer 0 holds an unnamed-texture image named "image0" that stands for the empty charge.
  TImage* current = new TImage();
  current->SetName("image0");
  SetLayer(0);
  AddChild(current, true);

  std::unique_ptr<TLuaTable> graphics(style.GetTable("graphics"));
  bool isTable = false;
  if (graphics) {
    lua_State* L = graphics->GetState();
    // The guard restores the Lua stack after the push, so only the type check touches it.
    TLuaStackGuard guard(L);
    graphics->Push();
    isTable = lua_istable(L, -1);
  }
  if (isTable) {
    for (int32_t n = 1; n <= imageCount; ++n) {
      const TString name = graphics->GetStringAt(double(n), TString(""));
      if (!name.IsEmpty()) {
        TTextureHandle texture = GetTexture(name);
        if (!texture) {
          WriteLogLine(TString::Format("THintTimerWindow[%s]: no image \"%s\" for step %d", GetName().CStr(),
                                       name.CStr(), n));
        }
        // A missing texture is still set, so that step shows an image without a texture.
        current = new TImage();
        current->SetImage(texture, 1.0f);
        current->SetName(TString::Format("image%d", n));
      }
      // When the entry is empty, current is still the previous step's image, and that image is
      // added to this layer as well.
      SetLayer(n);
      AddChild(current, true);
    }
    SetLayer(-1);
    FitToChildren();
  }
  SetActive(false);
  // OnAnimate always returns true, so this animation keeps running for the life of the window.
  StartAnim(16, 1);
}

bool THintTimerWindow::OnAnimate() {
  THintTimer* timer = THintTimer::GetInstance();
  // Without a timer nothing changes, but the animation keeps going.
  if (timer == nullptr) return true;
  timer->Update(timer->GetTickValue());
  SetStep(timer->GetCurrentStep());
  if (!timer->IsFull()) {
    ShowNamed("hint_btn_outerglow", false);
  } else if (!ShowedAnimation()) {
    // The counter is bumped every mFramesPerFlash frames, and the indicator shows on odd counts.
    // With a limit of 3, counts 1 to 6 give three visible phases; at 6 the preference is set and
    // the indicator is hidden.
    if (++mFrameCounter >= mFramesPerFlash) {
      ++mFlashCounter;
      mFrameCounter = 0;
      ShowNamed("hint_btn_indicator", (mFlashCounter & 1) != 0);
    }
    if (mFlashCounter >= 2 * mFlashLimit) {
      SetShowedAnimation(true);
      ShowNamed("hint_btn_indicator", false);
      mFlashCounter = 0;
    }
  }
  return true;
}

void THintTimerWindow::SetStep(int32_t step) {
  // An unchanged step or one outside 0 to 9 is ignored, so each transition fires once per change.
  if (step == GetLayer() || step >= int32_t(kLayerCount) || step < 0) return;
  SetLayer(step);
  THintTimer* timer = THintTimer::GetInstance();
  // The full check comes first, so if the timer has 0 steps, step 0 counts as full rather than
  // empty.
  if (timer != nullptr && step == timer->GetNumSteps()) {
    OnFilled();
  } else if (step == 0) {
    OnEmptied();
  }
}

void THintTimerWindow::OnFilled() {
  Post(mFilledCommand.get());
  ShowNamed("hint_btn_outerglow", true);
}

void THintTimerWindow::OnEmptied() {
  Post(mEmptiedCommand.get());
  ShowNamed("hint_btn_outerglow", false);
  ShowNamed("hint_btn_indicator", false);
  // Clearing the preference lets the indicator flash again on the next full charge.
  SetShowedAnimation(false);
}

void THintTimerWindow::FillHintTimer() {
  THintTimer* timer = THintTimer::GetInstance();
  if (timer == nullptr) return;
  timer->Fill();
  // The layer follows at once instead of waiting for the next animation step.
  SetStep(timer->GetCurrentStep());
}

void THintTimerWindow::EmptyHintTimer() {
  THintTimer* timer = THintTimer::GetInstance();
  if (timer == nullptr) return;
  timer->Empty();
  SetStep(timer->GetCurrentStep());
}

void THintTimerWindow::ShowNamed(const char* name, bool show) {
  // A name not found under the top modal window is silently skipped.
  if (TWindow* window = FindUnderTopModal(name)) window->SetVisible(show);
}

// The message name is the prefix followed by the window name, for example "HintTimerWindow:hint".
// A null command posts nothing.
void THintTimerWindow::Post(TLuaFunction* command) { PostHudCommand("HintTimerWindow:", GetName(), command); }

}  // namespace TL50
