/*
 * Asks before stopping a running burn or CD image build: AbortConfirmed gets the box text, its
 * buttons and icon and the stage getter, and only a confirmed burn is aborted, through the DVD
 * writer code or CdScribe.
 */
#include "discjob/job_stop.h"

#include "discjob/job_action_button.h"
#include "discjob/job_dvd_writer.h"
#include "standins/calls/cdscribe_calls.h"

void StopBurnWhenConfirmed(HWND owner, UINT icon, bool dvd, const std::function<int()>& stage,
                           const std::function<void(const char*)>& log) {
  if (!AbortConfirmed(owner,
                      "Would you really like to abort the burn\nprocess?\n\nInfo:Interrupting burning may make "
                      "your\ndisc unreadable!",
                      MB_OKCANCEL | icon, stage))
    return;
  if (dvd) {
    AbortDvdBurn();
    log("Aborted by user");
  } else {
    // The CD abort's result goes to ShowBurnEngineError; no log line is written here.
    ShowBurnEngineError(CdScribe().Abort());
  }
}

bool ImageBuildStopConfirmed(HWND owner, const std::function<int()>& stage) {
  return AbortConfirmed(owner, "It is creating the cue image.\nWould you really like to abort the process?",
                        MB_OKCANCEL, stage);
}
