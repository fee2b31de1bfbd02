/*
 * Holds the action button's end text, its settle timing and the resting hint line as pure
 * functions of their inputs.
 */
#include "discjob/job_action_rules.h"

const char* EndButtonText(bool imageReady) { return imageReady ? "Burn" : "Start"; }

void ActionButtonMeaning::Show(const std::string& text, uint32_t nowMs) {
  // Showing the same text again keeps the old timestamp, so repeated updates do not restart the
  // wait.
  if (text == text_) return;
  text_ = text;
  since_ = nowMs;
  changed_ = true;
}

bool ActionButtonMeaning::Settled(uint32_t nowMs) const {
  // Unsigned difference: right across the tick count's wrap.
  return !changed_ || nowMs - since_ >= kSettleMs;
}

const char* JobHintText(bool imageReady, bool finished, bool startEnabled, const char* startHint) {
  // A disabled Start outweighs everything else, and the program's own hint is used only for a
  // fresh, unfinished job with no image.
  if (!startEnabled) return finished ? "Click \"Finish\" to close the program." : "Click \"Cancel\" to return.";
  if (imageReady && finished) return "Click \"Burn\" to burn another copy; Click \"Finish\" to close the program.";
  if (!imageReady && finished) return "Click \"Finish\" to close the program.";
  if (imageReady) return "Click \"Burn\" to burn a copy; Click \"Cancel\" to return.";
  return startHint != nullptr ? startHint : "";
}
