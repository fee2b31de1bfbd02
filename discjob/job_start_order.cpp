/*
 * Runs the steps in order and stops at the first refusal; a copy burn skips the label and folder
 * steps.
 */
#include "discjob/job_start_order.h"

JobStartOutcome RunJobStart(JobStartSteps& steps) {
  const bool newImage = !steps.BurnsCopy();
  if (newImage && !steps.CheckLabel()) return kJobStartStopped;
  if (!steps.CheckDrive()) return kJobStartStopped;
  JobDiscVerdict disc = steps.CheckDisc();
  if (disc == kJobDiscRefused) return kJobStartStopped;
  if (disc == kJobDiscNeedsErase && !steps.ConfirmErase()) return kJobStartStopped;
  // Last, after the erase answer, so a refused erase leaves every folder untouched.
  if (newImage && !steps.PrepareFolders()) return kJobStartStopped;
  return disc == kJobDiscNeedsErase ? kJobStartEraseFirst : kJobStartGo;
}
