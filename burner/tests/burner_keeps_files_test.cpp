// The burn dialog on top of the disc job's shared steps: the hint after a
// failed authoring offers only what works, and the failure keeps the image
// an earlier job left in the disc folder; a user's own VIDEO_TS is emptied
// only when the user agrees, a click meant as Stop burns nothing, and a
// failed erase leaves the earlier image (a stopped image build:
// burner_burn_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "burner/tests/burn_dialog_harness.h"
#include "discjob/disc_folder.h"
#include "discjob/disc_folder_rules.h"

using namespace burner_test;
using standin_test::CurrentFolder;

namespace {

const std::vector<std::string> kVideoTs = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB",
                                           "VTS_01_0.BUP"};

void WriteFileOf(const std::string& path, size_t size, uint32_t seed = 1) {
  CreateFolderPath(path.substr(0, path.rfind('\\') + 1).c_str());
  standin_test::WriteBytes(path, standin_test::Pattern(size, seed));
}

int Ejects(char letter) { return atoi(standin_test::IniValue(std::string(1, letter).c_str(), "ejects").c_str()); }

// After a failed authoring Start stays disabled: the hint names only Cancel;
// what the authoring began is not left behind.
TEST_F(DvdBurnTest, TheHintAfterAFailedAuthoringOffersOnlyCancel) {
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nproduct=DVD-R Writer\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\n");
  main->choices.push_back({MakeSizedFile("junk.vob", 100000)});
  main->AddFiles();
  OpenBurn();
  CMessageBoxScript boxes;
  ClickStart();
  ASSERT_TRUE(WaitForLog("Failed to create DVD image")) << LogText();
  guitest::PumpPending();
  EXPECT_FALSE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_EQ("Click \"Cancel\" to return.", Text(IDC_BURN_HINT));
  EXPECT_FALSE(FolderExists((CurrentFolder() + "out\\My DVD").c_str()));
  guitest::SaveScreenshot(burn->m_hWnd, "burner_dvd_authoring_failed_hint");
}

// A failed authoring into the folder of an earlier DVD job leaves that
// job's image as it was.
TEST_F(DvdBurnTest, AFailedAuthoringKeepsTheEarlierDvdImage) {
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nproduct=DVD-R Writer\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\n");
  main->choices.push_back({MakeSizedFile("junk.vob", 100000)});
  main->AddFiles();
  std::string disc = CurrentFolder() + "out\\My DVD\\";
  for (const std::string& name : kVideoTs) WriteFileOf(disc + "VIDEO_TS\\" + name, 1000, 5);
  WriteFileOf(disc + disc_folder::kDiscJobMarker, 10, 6);
  OpenBurn();
  CMessageBoxScript boxes;
  ClickStart();
  ASSERT_TRUE(WaitForLog("Failed to create DVD image")) << LogText();
  guitest::PumpPending();
  for (const std::string& name : kVideoTs)
    EXPECT_EQ(standin_test::Pattern(1000, 5), test_support::ReadBytes(disc + "VIDEO_TS\\" + name)) << name;
  EXPECT_EQ(standin_test::Pattern(10, 6), test_support::ReadBytes(disc + disc_folder::kDiscJobMarker));
}

// A VIDEO_TS under the label that no DVD job made - the user's own backup
// - is emptied only when the user agrees.
TEST_F(DvdBurnTest, AUsersOwnVideoTsIsEmptiedOnlyWhenTheUserAgrees) {
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nproduct=DVD-R Writer\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\n");
  main->choices.push_back({MakeSizedFile("a.vob", 4096)});
  main->AddFiles();
  std::string backup = CurrentFolder() + "out\\My DVD\\VIDEO_TS\\";
  for (const std::string& name : kVideoTs) WriteFileOf(backup + name, 1000, 9);
  OpenBurn();
  CMessageBoxScript boxes;
  boxes.Answer(IDNO);
  ClickStart();
  ASSERT_EQ(1, boxes.Count()) << LogText();
  EXPECT_EQ(DiscFolderQuestion((CurrentFolder() + "out\\My DVD\\").c_str()), std::string(boxes.LastText()));
  EXPECT_TRUE(LogHas("Aborted by user: the disc folder holds other files.")) << LogText();
  EXPECT_EQ(burner::kStepIdle, burn->GetStep());
  for (const std::string& name : kVideoTs) EXPECT_TRUE(test_support::FileExists(backup + name)) << name;
}

// A click meant as Stop in the burn's last moment, arriving as the button
// turns into Burn, burns nothing and keeps the job's log.
TEST_F(BurnDialogTest, AClickMeantAsStopBurnsNothing) {
  OpenMain(0, "[drives]\r\nletters=E\r\n[E]\r\nproduct=CD-R Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\n"
              "changeOnEject=1\r\n");
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  OpenBurn();
  CMessageBoxScript boxes;
  // The first "Burn" comes with the image, just before its burn; the
  // second at the burn's end.
  guitest::RealClickOnText click(Item(IDC_BURN_ACTION), "Burn", 2);
  ClickStart();
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
  ASSERT_TRUE(guitest::PumpUntil([&] { return burn->GetStep() == burner::kStepIdle; }, 10000));
  ASSERT_TRUE(click.Arrived()) << "the click did not reach the button";
  guitest::PumpFor(200);
  std::string log = LogText();
  EXPECT_EQ(log.size() - strlen("Done!\r\n"), log.rfind("Done!\r\n")) << log;
  EXPECT_TRUE(LogHas("Created the cue image successfully.")) << "the job's log was wiped: " << log;
  EXPECT_EQ(burner::kStepIdle, burn->GetStep());
  EXPECT_EQ(0, boxes.Count()) << boxes.LastText();
  EXPECT_EQ(1, Ejects('E'));
}

// An erase that fails leaves the earlier DVD image where it was: the disc
// folder is emptied only once authoring begins.
TEST_F(BurnDialogTest, AFailedEraseLeavesTheEarlierDvdImage) {
  OpenMain(2, "[drives]\r\nletters=F\r\n[F]\r\nwrites=dvd\r\nmedium=DVD-RW\r\nblank=0\r\nused=5000\r\n");
  main->choices.push_back({MakeSizedFile("a.vob", 4096)});
  main->AddFiles();
  std::string image = CurrentFolder() + "out\\My DVD\\VIDEO_TS\\";
  for (const std::string& name : kVideoTs) WriteFileOf(image + name, 1000);
  // A file on the disc that cannot go: the erase fails.
  std::string held = DiscFolder('F') + "held.bin";
  WriteFileOf(held, 100);
  HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  OpenBurn();
  {
    CMessageBoxScript boxes;  // every question: Yes
    ClickStart();
    bool ended = WaitForLog("Failed!", 30000);
    CloseHandle(file);
    ASSERT_TRUE(ended) << LogText();
  }
  EXPECT_TRUE(LogHas("Failed to erase the disc.")) << LogText();
  for (const std::string& name : kVideoTs) EXPECT_TRUE(test_support::FileExists(image + name)) << name;
}

}  // namespace
