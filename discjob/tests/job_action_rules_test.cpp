// What the action button of a job dialog offers: its text at an end, how
// long a new meaning stands before a click that starts something counts,
// and the hint line.
#include "discjob/job_action_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(JobActionRules, TheEndOffersBurnOnceTheImageExists) {
  EXPECT_STREQ("Burn", EndButtonText(true));
  EXPECT_STREQ("Start", EndButtonText(false));
}

TEST(JobActionRules, AClickCountsOnceTheNewMeaningHasStood) {
  ActionButtonMeaning button("Start");
  EXPECT_TRUE(button.Settled(5)) << "a fresh dialog's Start takes the first click";
  button.Show("Start", 10);
  EXPECT_TRUE(button.Settled(11)) << "the same text is no change";
  button.Show("Stop", 100);
  button.Show("Burn", 5000);
  struct Case {
    uint32_t now;
    bool settled;
  } cases[] = {{5000, false}, {5999, false}, {6000, true}, {70000, true}};
  for (const Case& c : cases) EXPECT_EQ(c.settled, button.Settled(c.now)) << c.now;
  EXPECT_EQ("Burn", button.Text());
  // Across the tick count's wrap.
  button.Show("Open", 0xFFFFFF00u);
  EXPECT_FALSE(button.Settled(0x100u));
  EXPECT_TRUE(button.Settled(0x2F0u));
}

TEST(JobActionRules, TheHintNamesOnlyButtonsThatWork) {
  const char kStart[] = "Click \"Start\" to create a disc; Click \"Cancel\" to return.";
  struct Case {
    bool imageReady, finished, startEnabled;
    const char* hint;
  } cases[] = {
      {false, false, true, kStart},
      {false, true, true, "Click \"Finish\" to close the program."},
      {true, false, true, "Click \"Burn\" to burn a copy; Click \"Cancel\" to return."},
      {true, true, true, "Click \"Burn\" to burn another copy; Click \"Finish\" to close the program."},
      // Start (or Burn) disabled, as after a failed authoring: only Cancel or Finish.
      {false, false, false, "Click \"Cancel\" to return."},
      {true, false, false, "Click \"Cancel\" to return."},
      {false, true, false, "Click \"Finish\" to close the program."},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.hint, JobHintText(c.imageReady, c.finished, c.startEnabled, kStart))
        << c.imageReady << c.finished << c.startEnabled;
}

}  // namespace
