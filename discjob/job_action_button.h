// The action button of a job dialog (Start / Stop / Burn in the creator
// and the burner, Start / Stop / Open in the converter) and the questions
// that guard what it does, one implementation for the three programs:
// - a click that would start something counts only once the button has
//   shown that meaning for a moment (ActionButtonMeaning);
// - an abort question answered after the step it asked about has ended
//   aborts nothing;
// - burning another copy of a job's image asks first.
#pragma once

#include <windows.h>

#include <functional>

#include "discjob/job_action_rules.h"

class JobActionButton {
public:
  // The button, with the text it shows now.
  void Attach(HWND button);
  // A new text (NULL keeps it) and, unless enable is -1, enabled or not.
  void Show(const char* text, int enable = -1);
  void Enable(BOOL enable) { Show(NULL, enable ? 1 : 0); }
  // True when a click may start what the button now says.
  bool Settled() const;
  // Settled(), and for a click that burns another copy of the job's image
  // (copy) the user agrees (AnotherCopyConfirmed, a box owned by owner).
  bool ClickStarts(HWND owner, bool copy) const;
  HWND Handle() const { return button_; }

private:
  HWND button_ = NULL;
  ActionButtonMeaning meaning_;
};

// Asks question (an OK/Cancel box of type, owned by owner); true for OK
// only while stage() is still what it was when the box opened: the box's
// own message loop goes on with the job, which may have ended the step.
bool AbortConfirmed(HWND owner, const char* question, UINT type, const std::function<int()>& stage);

// Asks whether to burn another copy of the job's image (Yes/No, No by
// default): true for Yes.
bool AnotherCopyConfirmed(HWND owner);
