/*
 * Wraps a dialog's action button, keeping its window text and an ActionButtonMeaning in step so
 * clicks can be held back until a new text has settled. Also holds the two confirmation boxes that
 * guard aborting and burning another copy.
 */
#include "discjob/job_action_button.h"

#include <string>

#include "mfc/mfc.h"

namespace {

std::string TextOf(HWND window) {
  // Text beyond 255 characters is cut off, and a NULL window gives "".
  char text[256] = "";
  if (window != NULL) ::GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

void JobActionButton::Attach(HWND button) {
  button_ = button;
  // The meaning starts from the current text, so the button counts as settled until its text first
  // changes.
  meaning_ = ActionButtonMeaning(TextOf(button));
}

void JobActionButton::Show(const char* text, int enable) {
  if (button_ == NULL) return;
  if (text != NULL) {
    ::SetWindowTextA(button_, text);
    meaning_.Show(text, ::GetTickCount());
  }
  if (enable >= 0) ::EnableWindow(button_, enable != 0);
}

bool JobActionButton::Settled() const { return meaning_.Settled(::GetTickCount()); }

bool JobActionButton::ClickStarts(HWND owner, bool copy) const {
  return Settled() && (!copy || AnotherCopyConfirmed(owner));
}

bool AbortConfirmed(HWND owner, const char* question, UINT type, const std::function<int()>& stage) {
  // The stage is read before the box opens and compared after it closes, so an OK given after the
  // step has moved on is turned down.
  int asked = stage();
  if (AfxShowMessageBox(owner, question, AfxGetAppName(), type) != IDOK) return false;
  return stage() == asked;
}

bool AnotherCopyConfirmed(HWND owner) {
  return AfxShowMessageBox(owner,
                           "Burn another copy of the disc?\n\nThe image made last is written to the disc in the "
                           "writer.",
                           AfxGetAppName(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
