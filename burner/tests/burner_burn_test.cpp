// The burn dialog in real windows over the main window's list: VCD and SVCD
// images built from ffmpeg fixtures and burned through the CdScribe
// stand-in, DVDs authored and written through DVDAuthorDLL and DvdScribe,
// on virtual drives; erases, refusals, aborts and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "burner/burner_app.h"
#include "burner/burner_rules.h"
#include "burner/start_burn_dialog.h"
#include "burner/tests/burner_test_util.h"
#include "discjob/disc_folder_rules.h"
#include "discjob/job_dvd_writer.h"
#include "standins/calls/cdscribe_calls.h"
#include "standins/calls/muxtools_calls.h"
#include "standins/tests/es_fixtures.h"
#include "standins/tests/video_ts_check.h"

#include "burner/tests/burn_dialog_harness.h"

using namespace burner_test;
using standin_test::CurrentFolder;

namespace {

const char kCdR[] =
    "[drives]\r\nletters=DE\r\n"
    "[D]\r\nproduct=Reader\r\nwrites=\r\nmedium=CD-ROM\r\n"
    "[E]\r\nproduct=CD-R Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\nchangeOnEject=1\r\n";

// Two copies of the same PAL VCD clip, in list order. The first Start builds the cue/bin image and
// burns it. A second click, once the question is confirmed, burns again without building.
TEST_F(BurnDialogTest, VcdImageIsBuiltAndBurnedThenAnotherCopyBurnsTheSameImage) {
  // Disc type 0 is the VCD case. The settings get this test's own output folder under the current
  // folder.
  OpenMain(0, kCdR);
  std::string a = CopyFixture(FixturePath("pal-vcd.mpg"), "first.mpg");
  std::string b = CopyFixture(FixturePath("pal-vcd.mpg"), "second.mpg");
  // AddScanned pumps until the scan dialog hides, so each file is in the list before the next one
  // is added.
  AddScanned(a);
  AddScanned(b);
  ASSERT_EQ(main->GetFileCount(), 2);
  // OpenBurn creates the dialog modeless and pumps pending messages, so the drive list and default
  // fields exist before they are checked.
  OpenBurn();
  // Only the writer is listed, and selected; the DVD-only settings are off.
  ASSERT_EQ(SendMessageA(Item(IDC_BURN_DRIVE), CB_GETCOUNT, 0, 0), 1);
  // The combo's text begins with the drive letter; E is the only drive that writes CDs.
  EXPECT_EQ(Text(IDC_BURN_DRIVE)[0], 'E');
  // The default label names the folder under the output folder. Upper-cased, with its space made
  // an underscore, it becomes the project's volume id MY_VCD.
  EXPECT_EQ(Text(IDC_BURN_LABEL), "My VCD");
  EXPECT_EQ(Text(IDC_BURN_OUTPUT_FOLDER), CurrentFolder() + "out\\");
  // The PAL radio only matters for DVD. The status line stays hidden until an operation runs.
  EXPECT_FALSE(guitest::IsEnabled(Item(IDC_BURN_PAL)));
  EXPECT_FALSE(guitest::IsVisible(Item(IDC_BURN_STATUS)));
  guitest::SaveScreenshot(burn->m_hWnd, "burner_burn_dialog_vcd");

  // "Starting..." is logged inside the click itself, so it is checked at once without pumping.
  ClickStart();
  EXPECT_TRUE(LogHas("Starting..."));
  // The build thread's end and CdScribe's events reach the step machine only through the dialog's
  // queue. WaitForLog pumps them for up to 60 seconds.
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
  guitest::SaveScreenshot(burn->m_hWnd, "burner_burn_dialog_vcd_done");
  EXPECT_TRUE(LogHas("Creating the cue image..."));
  EXPECT_TRUE(LogHas("Created the cue image successfully."));
  EXPECT_TRUE(LogHas("Burned the disc successfully."));
  EXPECT_EQ(burn->m_burned, 1);
  EXPECT_EQ(burn->m_imageMade, 1);
  // A burn has begun (m_burned is 1), so Cancel reads Finish and the action button offers another
  // burn.
  EXPECT_EQ(Text(IDCANCEL), "Finish");
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Burn");
  EXPECT_TRUE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_EQ(Text(IDC_BURN_HINT), "Click \"Burn\" to burn another copy; Click \"Finish\" to close the program.");
  EXPECT_TRUE(guitest::IsVisible(Item(IDC_BURN_HINT)));
  // The project names both files in list order; the image is in the disc
  // folder and on the disc.
  std::string xml = test_support::ReadText(ProgramFolder() + "vcd.xml");
  // The project lists the clips in the same order as the main window's list.
  EXPECT_LT(xml.find("first.mpg"), xml.find("second.mpg"));
  EXPECT_NE(xml.find("<volume-id>MY_VCD</volume-id>"), std::string::npos);
  // The image sits at output folder + label + "\VideoCD.bin", the same path as m_binPath.
  std::string image = CurrentFolder() + "out\\My VCD\\VideoCD.bin";
  EXPECT_GT(test_support::FileSize(image), 0);
  // The written disc left the drive when it was ejected after the burn.
  EXPECT_EQ(standin_test::IniValue("E", "ejects"), "1");
  // The ejected disc's files moved to the numbered folder, so the cue found there shows the burn
  // wrote the image to the disc.
  EXPECT_TRUE(test_support::FileExists(CurrentFolder() + "discs\\E-ejected-1\\VideoCD.cue"));
  // The settings were saved by the click.
  EXPECT_EQ(IniValue("Pelzor", "OutputFolder"), CurrentFolder() + "out\\");

  // Burn again, once asked: the image is not built again.
  WaitUntilActionSettles();
  {
    // The box only confirms, and the burn that follows shows the question was accepted. A Find
    // result of 0 means the text starts with the question.
    CMessageBoxScript boxes;
    ClickStart();
    EXPECT_EQ(0, boxes.LastText().Find("Burn another copy of the disc?")) << boxes.LastText();
  }
  // The build line is checked both before and after the wait. It never appears, so the second run
  // reuses the image that exists (m_imageMade stays 1).
  EXPECT_FALSE(LogHas("Creating the cue image..."));
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
  EXPECT_FALSE(LogHas("Creating the cue image..."));
  EXPECT_TRUE(LogHas("Burning..."));
}

// Four drive setups in which Start must stop before any image is built: a written CD-R, no disc, a
// DVD in a CD writer, and no writer at all.
TEST_F(BurnDialogTest, WrittenCdRIsRefusedAndNoDiscOrWriterSaysSo) {
  struct Case {
    const char* drives;
    const char* box;
    const char* log;
  } cases[] = {
      {"[drives]\r\nletters=E\r\n[E]\r\nwrites=cd\r\nmedium=CD-R\r\nblank=0\r\nused=500\r\n",
       "Please insert a blank CD disc into the writer.", "No blank CD Disc in writer."},
      {"[drives]\r\nletters=E\r\n[E]\r\nwrites=cd\r\nmedium=none\r\n",
       "No disc in the writer.\nPlease insert a blank disc into the writer.", "No blank CD Disc in writer."},
      {"[drives]\r\nletters=E\r\n[E]\r\nwrites=cd\r\nmedium=DVD-R\r\nblank=1\r\n",
       "Please insert a blank writable disc into the writer.", "No blank CD Disc in writer."},
      {"[drives]\r\nletters=D\r\n[D]\r\nwrites=\r\nmedium=CD-ROM\r\n",
       "Can't find writer with burning capabilities.", "Failed to find writer with burning capabilities."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    OpenMain(0, c.drives);
    AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
    OpenBurn();
    // The eject count before the click, kept so the case can check how many ejects followed.
    int ejects = atoi(standin_test::IniValue("E", "ejects").c_str());
    CMessageBoxScript boxes;
    ClickStart();
    EXPECT_EQ(boxes.LastText(), c.box);
    EXPECT_TRUE(LogHas(c.log)) << LogText();
    EXPECT_TRUE(LogHas("Failed!")) << LogText();
    EXPECT_EQ(burn->GetStep(), burner::kStepIdle);
    EXPECT_EQ(burn->m_imageMade, 0);
    // The log lines starting with 'N' belong to the three cases with writer E. That writer ejects
    // the refused disc once. The no-writer case has no drive E.
    if (c.log[0] == 'N') {
      EXPECT_EQ(atoi(standin_test::IniValue("E", "ejects").c_str()), ejects + 1);
    }
    // Called by hand so the next case starts with a fresh main window and dialog. It resets both
    // pointers, so the framework's own call at the end finds nothing left to destroy.
    TearDown();
  }
}

// A CD-RW with data on it. Disc type 1 is SVCD, as the project's class attribute confirms.
TEST_F(BurnDialogTest, WrittenCdRwIsErasedWhenTheUserAgrees) {
  const char drives[] =
      "[drives]\r\nletters=F\r\n[F]\r\nwrites=cd\r\nmedium=CD-RW\r\nblank=0\r\nused=1000\r\n";
  OpenMain(1, drives);
  AddScanned(CopyFixture(FixturePath("pal-svcd.mpg"), "a.mpg"));
  OpenBurn();
  {
    CMessageBoxScript boxes;
    // Declining the erase logs the abort and the failure and leaves the dialog ready to start
    // again.
    boxes.Answer(IDNO);
    ClickStart();
    EXPECT_EQ(boxes.LastText(),
              "The disc in the drive is not empty.\nWriting to this disc will erase any existing data on it.\n"
              "Do you want to proceed?");
  }
  EXPECT_TRUE(LogHas("Aborted by user."));
  EXPECT_TRUE(LogHas("Failed."));

  {
    CMessageBoxScript boxes;
    boxes.Answer(IDYES);
    ClickStart();
  }
  // The erase runs asynchronously. Right after the click, before any pumping, both the action
  // button and Cancel are already disabled.
  EXPECT_TRUE(LogHas("Erasing the disc..."));
  EXPECT_FALSE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_FALSE(guitest::IsEnabled(Item(IDCANCEL)));
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
  EXPECT_TRUE(LogHas("Erased the disc successfully."));
  EXPECT_TRUE(LogHas("Created the cue image successfully."));
  std::string xml = test_support::ReadText(ProgramFolder() + "vcd.xml");
  // The SVCD disc type writes class="svcd" into the project.
  EXPECT_NE(xml.find("class=\"svcd\""), std::string::npos);
}

// What the CD-writing error report would have shown.
std::vector<std::string> g_engineErrors;
void RecordEngineError(const char* text) { g_engineErrors.push_back(text); }

TEST_F(BurnDialogTest, AnEraseThatFailsIsReportedAndNothingIsBurned) {
  OpenMain(0, "[drives]\r\nletters=F\r\n[F]\r\nwrites=cd\r\nmedium=CD-RW\r\nblank=0\r\nused=1000\r\n");
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  OpenBurn();
  g_engineErrors.clear();
  // The hook is set before the start and cleared before the assertion that follows the wait. A
  // failed wait therefore never leaves it installed.
  SetBurnEngineErrorBox(RecordEngineError);
  {
    CMessageBoxScript boxes;
    boxes.Answer(IDYES);
    ClickStart();
  }
  // Answering Yes only starts the erase, so the dialog is still in the erasing step here.
  ASSERT_EQ(burn->GetStep(), burner::kStepErasing);
  CdScribe().Abort();  // the library ends the erase with a code
  bool ended = WaitForLog("Failed to erase the disc.", 20000);
  SetBurnEngineErrorBox(NULL);
  ASSERT_TRUE(ended) << LogText();
  EXPECT_FALSE(LogHas("Erased the disc successfully."));
  EXPECT_FALSE(LogHas("Creating the cue image..."));
  // Exactly one report, and its text starts with "error: ".
  ASSERT_EQ(g_engineErrors.size(), 1u);
  EXPECT_EQ(g_engineErrors[0].rfind("error: ", 0), 0u);
  // No image was made, so the action button returns to Start with both buttons enabled.
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Start");
  EXPECT_TRUE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_TRUE(guitest::IsEnabled(Item(IDCANCEL)));
}

// Stopped while the image is written (its files open): the image failure,
// nothing of the new image left and the earlier one as it was.
TEST_F(BurnDialogTest, AbortingTheImageBuildEndsInTheImageFailure) {
  OpenMain(0, kCdR);
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  // An earlier image, planted with patterned bytes, under the label's folder.
  std::string disc = CurrentFolder() + "out\\My VCD\\";
  std::filesystem::create_directories(disc);
  standin_test::WriteBytes(disc + "VideoCD.cue", standin_test::Pattern(100, 3));
  standin_test::WriteBytes(disc + "VideoCD.bin", standin_test::Pattern(5000, 4));
  OpenBurn();
  // The test dialog clicks its own action button on the builder's first write-phase progress
  // message. The builder waits for that message, so the Stop lands while the image's files are
  // open.
  burn->clickWhileWriting = true;
  CMessageBoxScript boxes;
  // OK confirms the abort question.
  boxes.Answer(IDOK);
  ClickStart();
  ASSERT_TRUE(WaitForLog("Failed to create the cue image.")) << LogText();
  EXPECT_EQ(boxes.LastText(), "It is creating the cue image.\nWould you really like to abort the process?");
  // The builder's final text, captured from its message with wParam 1.
  EXPECT_EQ(burn->resultText, "\"zrDiscBuild\" finished with ERRORS : Cancel Request from User");
  EXPECT_EQ(burn->m_imageMade, 0);
  EXPECT_EQ(burn->m_burned, 0);
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Start");
  EXPECT_TRUE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_TRUE(guitest::IsEnabled(Item(IDCANCEL)));
  EXPECT_EQ(Text(IDCANCEL), "Cancel");
  EXPECT_EQ(burn->GetStep(), burner::kStepIdle);
  // Both earlier files are byte for byte as planted, because a new image replaces the earlier one
  // only once it is whole.
  EXPECT_EQ(standin_test::Pattern(100, 3), test_support::ReadBytes(disc + "VideoCD.cue"));
  EXPECT_EQ(standin_test::Pattern(5000, 4), test_support::ReadBytes(disc + "VideoCD.bin"));
}

TEST_F(BurnDialogTest, LabelAndFreeSpaceAreCheckedBeforeAnything) {
  OpenMain(0, kCdR);
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  OpenBurn();
  // A label containing a slash is refused with a single box.
  guitest::SetText(Item(IDC_BURN_LABEL), "a/b");
  {
    CMessageBoxScript boxes;
    ClickStart();
    EXPECT_EQ(boxes.LastText(), burner::kInvalidLabelMessage);
    EXPECT_EQ(1, boxes.Count());
  }
  // The start said it began, and nothing followed the refusal.
  std::string log = LogText();
  // The position of "Starting...\r\n" equals the log size minus its length, so it is the log's
  // last line and nothing was logged after the refusal.
  EXPECT_EQ(log.size() - strlen("Starting...\r\n"), log.find("Starting...\r\n")) << log;
  // An output folder on a drive that does not exist cannot be made.
  guitest::SetText(Item(IDC_BURN_LABEL), "Disc");
  // The output folder is changed in the settings record, and the next start uses it, as the box
  // shows.
  g_burnSettings.SetOutputFolder("Q:\\nowhere\\");
  {
    CMessageBoxScript boxes;
    ClickStart();
    EXPECT_NE(boxes.LastText().Find("Create output directory failed!"), -1);
  }
  EXPECT_EQ(burn->GetStep(), burner::kStepIdle);
}

TEST_F(BurnDialogTest, TooLittleFreeSpaceStopsTheStart) {
  OpenMain(0, kCdR);
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  OpenBurn();
  // The seam answers 0 free megabytes, and it records which drive was asked about.
  burn->freeMB = 0;
  {
    CMessageBoxScript boxes;
    ClickStart();
    char drive = CurrentFolder()[0];
    EXPECT_EQ(burn->askedDrive, drive);
    // The expected text comes from the same rule functions: the megabytes required for the main
    // window's total bytes, against 0 free.
    EXPECT_EQ(std::string(boxes.LastText()), burner::FreeSpaceMessage(drive, burner::RequiredMB(main->GetTotalBytes()), 0));
  }
  // The room is checked last, once the disc is known.
  EXPECT_LT(LogText().find("Starting..."), LogText().find("Disk space is not enough!"));
  EXPECT_TRUE(LogHas("Failed"));
  EXPECT_EQ(burn->GetStep(), burner::kStepIdle);

  // A folder from the root of the current drive is measured on drive C.
  g_burnSettings.SetOutputFolder("\\burnertest-out\\");
  // An unknown amount of free space refuses the start just as too little does.
  burn->freeMB = -1;  // unknown: refused as well
  {
    CMessageBoxScript boxes;
    ClickStart();
    EXPECT_EQ(burn->askedDrive, 'C');
  }
  EXPECT_EQ(burn->GetStep(), burner::kStepIdle);
  // The folder step made the output and disc folders before the room check refused. The test
  // removes them, and RemoveDirectoryA only removes empty folders.
  RemoveDirectoryA("\\burnertest-out\\My VCD");
  RemoveDirectoryA("\\burnertest-out");
}

TEST_F(BurnDialogTest, SelectTakesTheChosenFolderWithItsBackslash) {
  OpenMain(0, kCdR);
  OpenBurn();
  // An empty choice makes the browser report a cancel, so the field keeps its folder.
  burn->folderChoice = "";
  guitest::Click(Item(IDC_BURN_SELECT));
  EXPECT_EQ(Text(IDC_BURN_OUTPUT_FOLDER), CurrentFolder() + "out\\");
  burn->folderChoice = "D:\\videos";
  guitest::Click(Item(IDC_BURN_SELECT));
  // The chosen folder gains a trailing backslash in both the field and the settings.
  EXPECT_EQ(Text(IDC_BURN_OUTPUT_FOLDER), "D:\\videos\\");
  EXPECT_STREQ(g_burnSettings.outputFolder, "D:\\videos\\");
}

TEST_F(BurnDialogTest, StopDuringACdBurnAsksAndAbortsIt) {
  OpenMain(0, "[drives]\r\nletters=K\r\n[K]\r\nproduct=Slow Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\n"
              "speed=150\r\n");
  AddScanned(CopyFixture(FixturePath("pal-vcd.mpg"), "a.mpg"));
  OpenBurn();
  ClickStart();
  // The "Burning... " prefix in the status line means the library has reported progress.
  ASSERT_TRUE(guitest::PumpUntil([&] { return Text(IDC_BURN_STATUS).rfind("Burning... ", 0) == 0; }, 60000))
      << LogText();
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Stop");
  EXPECT_FALSE(guitest::IsEnabled(Item(IDCANCEL)));
  {
    CMessageBoxScript boxes;
    // Answering Cancel to the abort question leaves the burn running.
    boxes.Answer(IDCANCEL);  // not aborted
    ClickStart();
    EXPECT_EQ(burn->GetStep(), burner::kStepBurning);
    boxes.Answer(IDOK);
    ClickStart();
    EXPECT_EQ(boxes.LastText(),
              "Would you really like to abort the burn\nprocess?\n\nInfo:Interrupting burning may make your\n"
              "disc unreadable!");
  }
  // The abort ends asynchronously, and the step returns to idle once the library's events are
  // handled.
  ASSERT_TRUE(guitest::PumpUntil([&] { return burn->GetStep() == burner::kStepIdle; }, 60000)) << LogText();
  EXPECT_TRUE(LogHas("Failed!")) << LogText();
  EXPECT_FALSE(LogHas("Done!"));
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Burn");
  EXPECT_TRUE(guitest::IsEnabled(Item(IDCANCEL)));
  // Cancel reads Finish because m_burned was set when the burn began, even though the burn failed.
  EXPECT_EQ(Text(IDCANCEL), "Finish");  // a burn began
}

// ---- DVD ----------------------------------------------------------------------------------

TEST_F(DvdBurnTest, VobFilesAreAuthoredAndWritten) {
  // EsFixturePath gives an empty path when the fixtures variable is unset, and the test is then
  // skipped.
  if (EsFixturePath("x").empty()) GTEST_SKIP() << "QUORBEL_ES_FIXTURES is not set";
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nvendor=QUORBEL\r\nproduct=DVD-R Writer\r\nwrites=cd,dvd\r\n"
              "medium=DVD-R\r\nblank=1\r\nchangeOnEject=1\r\n");
  // MakeVob multiplexes the PAL elementary fixtures into a program stream named as a VOB.
  std::string vob = MakeVob("movie.vob");
  main->choices.push_back({vob});
  main->AddFiles();
  ASSERT_EQ(main->GetFileCount(), 1);
  // An earlier job's image under the label.
  std::string folder = CurrentFolder() + "out\\My DVD\\";
  std::filesystem::create_directories(folder + "VIDEO_TS");
  standin_test::WriteBytes(folder + "VIDEO_TS\\VTS_02_1.VOB", standin_test::Pattern(5000, 4));
  // The job marker makes the planted folder count as an earlier disc job's folder, which may be
  // emptied.
  standin_test::WriteBytes(folder + disc_folder::kDiscJobMarker, standin_test::Pattern(10, 4));
  OpenBurn();
  ASSERT_EQ(SendMessageA(Item(IDC_BURN_DRIVE), CB_GETCOUNT, 0, 0), 1);
  EXPECT_TRUE(guitest::IsEnabled(Item(IDC_BURN_PAL)));
  EXPECT_EQ(Text(IDC_BURN_LABEL), "My DVD");
  // The DVD settings go to the record at once.
  guitest::Click(Item(IDC_BURN_PAL));
  guitest::Click(Item(IDC_BURN_ASPECT_16X9));
  EXPECT_EQ(g_burnSettings.tvType, 1);
  EXPECT_EQ(g_burnSettings.aspectRatio, 1);

  ClickStart();
  EXPECT_TRUE(LogHas("Creating the DVD image..."));
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
  EXPECT_TRUE(LogHas("Created the DVD image successfully"));
  EXPECT_EQ(burn->m_imageMade, 1);
  EXPECT_EQ(burn->m_burned, 1);
  EXPECT_EQ(Text(IDCANCEL), "Finish");
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Burn");
  // The authoring wrote the IFO into the label's VIDEO_TS folder.
  EXPECT_GT(test_support::FileSize(folder + "VIDEO_TS\\VIDEO_TS.IFO"), 0);
  // The earlier image went once the new one was made: nothing of it is
  // left, beside the folder or in it.
  EXPECT_FALSE(test_support::FileExists(folder + "VIDEO_TS\\VTS_02_1.VOB"));
  // Only the label's folder remains under out, so nothing is left beside it.
  EXPECT_EQ(std::vector<std::string>{"My DVD"}, standin_test::NamesIn(CurrentFolder() + "out"));
  EXPECT_EQ("", CheckVideoTs(folder, "burner-vob", 1, 3.0));
  // TV type is saved under "main" and aspect under "Pelzor", the sections as they stand.
  EXPECT_EQ(IniValue("main", "TVType"), "1");
  EXPECT_EQ(IniValue("Pelzor", "AspectRatio"), "1");
  guitest::SaveScreenshot(burn->m_hWnd, "burner_burn_dialog_dvd_done");

  // Another copy, once asked, burns the same folder without authoring again.
  WaitUntilActionSettles();
  {
    CMessageBoxScript boxes;
    ClickStart();
  }
  EXPECT_FALSE(LogHas("Creating the DVD image..."));
  ASSERT_TRUE(WaitForLog("Done!")) << LogText();
}

TEST_F(DvdBurnTest, StopDuringADvdBurnAbortsIt) {
  if (EsFixturePath("x").empty()) GTEST_SKIP() << "QUORBEL_ES_FIXTURES is not set";
  // speed=100 slows the DVD write so it can be stopped mid-burn.
  OpenMain(2, "[drives]\r\nletters=G\r\n[G]\r\nproduct=Slow Writer\r\nwrites=dvd\r\nmedium=DVD+R\r\n"
              "blank=1\r\nspeed=100\r\n");
  std::string vob = MakeVob("movie.vob");
  main->choices.push_back({vob});
  main->AddFiles();
  OpenBurn();
  ClickStart();
  // Stop once the write is under way (progress reported).
  ASSERT_TRUE(guitest::PumpUntil([&] { return burn->m_progress.GetPos() > 0 && burn->GetStep() == burner::kStepBurning; },
                                 60000))
      << LogText();
  {
    CMessageBoxScript boxes;
    boxes.Answer(IDOK);
    ClickStart();
  }
  EXPECT_TRUE(LogHas("Aborted by user"));
  ASSERT_TRUE(WaitForLog("Failed to burn the disc")) << LogText();
  // After the aborted burn, the authored folder still passes the check, so it stays available for
  // another burn.
  EXPECT_EQ("", CheckVideoTs(CurrentFolder() + "out\\My DVD", "burner-aborted-burn", 1, 3.0));
  guitest::PumpUntil([&] { return burn->GetStep() == burner::kStepIdle; }, 10000);
  EXPECT_TRUE(LogHas("Failed!"));
  EXPECT_FALSE(LogHas("Done!"));
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Burn");
}

TEST_F(DvdBurnTest, NoDvdWriterSaysSo) {
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nproduct=CD Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\n");
  main->choices.push_back({MakeSizedFile("a.vob", 4096)});
  main->AddFiles();
  OpenBurn();
  // No drive writes DVDs, so the combo is empty.
  EXPECT_EQ(SendMessageA(Item(IDC_BURN_DRIVE), CB_GETCOUNT, 0, 0), 0);
  CMessageBoxScript boxes;
  ClickStart();
  EXPECT_EQ(boxes.LastText(), "Can't find writer with burning capabilities.");
  EXPECT_TRUE(LogHas("Failed to find writer with burning capabilities."));
  EXPECT_TRUE(LogHas("Failed!"));
  EXPECT_EQ(burn->GetStep(), burner::kStepIdle);
}

TEST_F(DvdBurnTest, AFileTheAuthoringRefusesLeavesOnlyCancel) {
  OpenMain(2, "[drives]\r\nletters=E\r\n[E]\r\nproduct=DVD-R Writer\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\n");
  // A file of arbitrary bytes, which the authoring refuses.
  std::string junk = MakeSizedFile("junk.vob", 100000);
  main->choices.push_back({junk});
  main->AddFiles();
  OpenBurn();
  CMessageBoxScript boxes;
  ClickStart();
  ASSERT_TRUE(WaitForLog("Failed to create DVD image")) << LogText();
  EXPECT_EQ(Text(IDC_BURN_ACTION), "Start");
  // After the refusal only Cancel is enabled; the action button still reads Start but is disabled.
  EXPECT_FALSE(guitest::IsEnabled(Item(IDC_BURN_ACTION)));
  EXPECT_TRUE(guitest::IsEnabled(Item(IDCANCEL)));
  EXPECT_EQ(burn->m_imageMade, 0);
}

TEST_F(DvdBurnTest, WrittenRewritableDvdIsErasedBeforeAuthoring) {
  if (EsFixturePath("x").empty()) GTEST_SKIP() << "QUORBEL_ES_FIXTURES is not set";
  OpenMain(2, "[drives]\r\nletters=F\r\n[F]\r\nproduct=DVD-RW Writer\r\nwrites=dvd\r\nmedium=DVD-RW\r\n"
              "blank=0\r\nused=5000\r\n");
  // What the written disc holds.
  std::filesystem::create_directories(CurrentFolder() + "discs\\F\\old");
  std::string vob = MakeVob("movie.vob");
  main->choices.push_back({vob});
  main->AddFiles();
  OpenBurn();
  CMessageBoxScript boxes;
  boxes.Answer(IDYES);
  ClickStart();
  EXPECT_EQ(burn->GetStep(), burner::kStepErasing);
  ASSERT_TRUE(WaitForLog("Done!")) << LogText() << boxes.LastText();
  // The erase question is the only box shown.
  EXPECT_EQ(boxes.Count(), 1);
  std::string log = LogText();
  // The erase's success is logged before authoring begins.
  EXPECT_LT(log.find("Erased the disc successfully."), log.find("Creating the DVD image..."));
  EXPECT_EQ("", CheckVideoTs(CurrentFolder() + "out\\My DVD", "burner-erased-first", 1, 3.0));
}

}  // namespace

namespace {

using namespace burner;

// While Cancel is disabled (an erase, authoring, image build or burn runs)
// neither a real Escape nor the close box ends the modal dialog.
TEST_F(BurnDialogTest, EscapeAndCloseDoNothingWhileCancelIsDisabled) {
  OpenMain(2, kCdR);
  // Each step that disables Cancel gets its own fresh dialog, run modally.
  for (int step : {kStepErasing, kStepAuthoring, kStepBuildingImage, kStepBurning}) {
    TestBurnDialog dialog(main.get());
    bool disabled = false;
    bool closedByTest = false;  // still open after the keys, closed here
    // After 300 ms the modal dialog is up. The step is set with operationStart, Cancel's state is
    // recorded, and then Escape and the close box are tried.
    guitest::RunLater(300, [&] {
      HWND window = dialog.m_hWnd;
      dialog.SetStep(step, true);
      disabled = !guitest::IsEnabled(::GetDlgItem(window, IDCANCEL));
      guitest::PressEscapeThenClose(window, ::GetDlgItem(window, IDC_BURN_LABEL));
    });
    // If the dialog is still visible, the keys did not close it. The test then moves the step to
    // kStepBurnFailed and posts WM_CLOSE itself.
    guitest::RunLater(900, [&] {
      HWND window = dialog.m_hWnd;
      if (window == NULL || !::IsWindow(window) || !guitest::IsVisible(window)) return;
      if (step == kStepBurning) guitest::SaveScreenshot(window, "burner_burn_escape_refused");
      closedByTest = true;
      dialog.SetStep(kStepBurnFailed);
      ::PostMessageA(window, WM_CLOSE, 0, 0);
    });
    // DoModal returns IDCANCEL only after the test's own close, once the failed step has been set.
    EXPECT_EQ(IDCANCEL, dialog.DoModal()) << step;
    EXPECT_TRUE(disabled) << step;
    EXPECT_TRUE(closedByTest) << step;
  }
}

}  // namespace
