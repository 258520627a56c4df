/*
 * Runs the native side of the submission dialog. OnMessage shows the send button only while a name
 * or an account is typed. OnAnimate polls the high-score request that SubmitToServer started; a
 * failure ends in ShowError, and a success sets gReturnValue and pops the modal. The high-score
 * client is fetched once in the constructor and used throughout.
 */
#include "game/screens/server_submit.h"

#include "core/script/script_message.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/hiscore_client.h"

namespace TL50 {

namespace {

bool EditHoldsText(TWindow* window) {
  TTextEdit* edit = WindowCast<TTextEdit>(window);
  return edit != nullptr && edit->GetLabel().IsNotEmpty();
}

}  // namespace

TServerSubmit::TServerSubmit() {
  mHiscores = GetHiscoreClient();
  RegisterScriptFunctions();
}

TWindow* TServerSubmit::Create() { return new TServerSubmit(); }

const void* TServerSubmit::GetClassId() { return reinterpret_cast<const void*>(&TServerSubmit::Create); }

// "SubmitToServer" goes nil with the window (TWindowScriptGlobals).
TServerSubmit::~TServerSubmit() = default;

bool TServerSubmit::OnMessage(TMessage* message) {
  if (message == nullptr || message->GetKind() != kTextEditChanged) return false;
  const bool typed = EditHoldsText(FindWindow("nameedit")) || EditHoldsText(FindWindow("accountedit"));
  if (TWindow* send = FindWindow("submittoserver")) {
    send->SetVisible(typed);
    // The hidden button is also told that the pointer left it.
    if (!typed) send->OnMouseLeave();
  }
  InvalidateWindows();
  return true;
}

void TServerSubmit::ShowError(const TString& error) {
  if (TWindow* window = FindWindow("submiterror")) {
    window->SetVisible(true);
    // Escaped so the service's text shows as written instead of being read as markup.
    if (TText* text = WindowCast<TText>(window)) text->SetLabel(EscapeMarkup(error));
  }
  if (TWindow* connect = FindWindow("submitconnect")) connect->SetVisible(false);
  if (TWindow* ok = FindWindow("submiterrorok")) ok->SetVisible(true);
  InvalidateWindows();
}

bool TServerSubmit::OnAnimate() {
  if (mHiscores == nullptr) return false;
  TString error;
  bool qualified = false;
  const int32_t result = mHiscores->PollRequest(error, qualified);
  // Returning false stops the polling on failure and on completion; true keeps it running while
  // the request is pending.
  if (result == THiscoreClient::kRequestFailed) {
    ShowError(error);
    return false;
  }
  if (result != THiscoreClient::kRequestDone) return true;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return false;
  if (TWindowScript* script = manager->GetScript()) {
    // 'qualified' when the poll reported that the score qualified, else 'success'.
    script->DoLuaString(qualified ? TString("gReturnValue='qualified'") : TString("gReturnValue='success'"));
  }
  if (TModalWindow* modal = GetModalParent()) manager->DoPopModal(modal->GetSerialString());
  return false;
}

}  // namespace TL50
