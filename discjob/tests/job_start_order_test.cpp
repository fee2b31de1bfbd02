// The order of a disc job's start: nothing is made ready before the burn
// is sure to go ahead, and a copy skips the label and folder steps.
#include "discjob/job_start_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps that answer as told and note that they were asked.
class ScriptedSteps : public JobStartSteps {
public:
  // The defaults give the plain path: not a copy, and every check says yes.
  bool copy = false, label = true, drive = true, erase = true, folders = true;
  // Cases switch this to kJobDiscNeedsErase or kJobDiscRefused.
  JobDiscVerdict disc = kJobDiscReady;
  // Every recorded step is noted in call order, and the whole list is compared, so an extra,
  // missing or reordered call fails the case.
  std::vector<std::string> asked;

  // Whether the job is a copy is a question that decides the path, not a step, so it is not
  // recorded.
  bool BurnsCopy() override { return copy; }
  bool CheckLabel() override { return Note("label", label); }
  bool CheckDrive() override { return Note("drive", drive); }
  // CheckDisc returns a verdict rather than a bool, so it records itself directly instead of
  // through Note.
  JobDiscVerdict CheckDisc() override {
    asked.push_back("disc");
    return disc;
  }
  bool ConfirmErase() override { return Note("erase", erase); }
  bool PrepareFolders() override { return Note("folders", folders); }

private:
  // Records the step's name and gives back the scripted answer unchanged.
  bool Note(const char* step, bool answer) {
    asked.push_back(step);
    return answer;
  }
};

TEST(JobStartOrder, StepsInOrderAndTheFirstRefusalEndsTheStart) {
  using Steps = std::vector<std::string>;
  // Each case has a setter that changes only the defaults it needs, plus the expected calls and
  // outcome.
  struct Case {
    const char* what;
    void (*set)(ScriptedSteps&);
    Steps asked;
    JobStartOutcome outcome;
  } cases[] = {
      {"a blank disc", [](ScriptedSteps&) {}, {"label", "drive", "disc", "folders"}, kJobStartGo},
      {"a disc to erase", [](ScriptedSteps& s) { s.disc = kJobDiscNeedsErase; },
       {"label", "drive", "disc", "erase", "folders"}, kJobStartEraseFirst},
      {"a bad label", [](ScriptedSteps& s) { s.label = false; }, {"label"}, kJobStartStopped},
      {"no writer", [](ScriptedSteps& s) { s.drive = false; }, {"label", "drive"}, kJobStartStopped},
      {"no usable disc", [](ScriptedSteps& s) { s.disc = kJobDiscRefused; }, {"label", "drive", "disc"},
       kJobStartStopped},
      {"erase refused",
       [](ScriptedSteps& s) {
         // Both are needed, since the erase question is asked only for a disc that needs erasing.
         s.disc = kJobDiscNeedsErase;
         s.erase = false;
       },
       {"label", "drive", "disc", "erase"}, kJobStartStopped},
      {"no room", [](ScriptedSteps& s) { s.folders = false; }, {"label", "drive", "disc", "folders"},
       kJobStartStopped},
      {"a copy", [](ScriptedSteps& s) { s.copy = true; }, {"drive", "disc"}, kJobStartGo},
      {"a copy onto a disc to erase",
       [](ScriptedSteps& s) {
         s.copy = true;
         s.disc = kJobDiscNeedsErase;
       },
       {"drive", "disc", "erase"}, kJobStartEraseFirst},
  };
  for (const Case& c : cases) {
    // A fresh ScriptedSteps per case keeps the asked list from carrying over between cases.
    ScriptedSteps steps;
    c.set(steps);
    // c.what names the failing case in the message.
    EXPECT_EQ(c.outcome, RunJobStart(steps)) << c.what;
    EXPECT_EQ(c.asked, steps.asked) << c.what;
  }
}

}  // namespace
