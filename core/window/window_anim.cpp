/*
 * Ties a window to its animation task. GetAnim makes the task on first use, on the task list and
 * clock of the window's modal window, and StartAnim schedules it. DetachAnim and the task's
 * destructor each cut the link from their own side.
 */
#include "core/window/window_anim.h"

#include "core/base/debug_log.h"
#include "core/window/modal_window.h"
#include "core/window/window.h"

namespace TL50 {

TWindowAnim::~TWindowAnim() {
  if (mWindow != nullptr && mWindow->mAnim == this) mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate() { return mWindow != nullptr && mWindow->OnAnimate(); }

TWindowAnim* TWindow::GetAnim() {
  if (mAnim != nullptr) return mAnim;
  // A modal window runs its own animation, and any other window uses the window GetModalParent
  // returns. With neither, no task is made and StartAnim does nothing.
  TModalWindow* owner = IsModalRoot() ? WindowCast<TModalWindow>(this) : nullptr;
  if (owner == nullptr) owner = GetModalParent();
  if (owner == nullptr) {
    WriteLogLine(TString::Format("TWindow[%p:%s]::GetAnim: the window has no modal window to run it",
                                 static_cast<void*>(this), mName.CStr()));
    return nullptr;
  }
  mAnim = new TWindowAnim(this);
  // Idle until StartAnim schedules it.
  mAnim->Stop();
  mAnim->SetClock(owner->GetClock());
  owner->AddTask(mAnim);
  return mAnim;
}

void TWindow::StartAnim(uint32_t delay, int32_t mode) {
  if (TWindowAnim* anim = GetAnim()) anim->Schedule(delay, mode);
}

TWindowAnim* TWindow::DetachAnim() {
  TWindowAnim* anim = mAnim;
  if (anim != nullptr) anim->mWindow = nullptr;
  mAnim = nullptr;
  return anim;
}

}  // namespace TL50
