// The disc job dialog keeps the user's files and does what its buttons
// said when they were clicked: a start touches nothing until the burn will
// go ahead; folders that clash with the temporary folder are refused; a
// VIDEO_TS the job did not make is emptied only when the user agrees; two
// creators keep apart; an abort answered after its step ended does
// nothing; a click meant as Stop burns nothing; a copy keeps the job's
// label. (A stopped image build: job_vcd_dialog_test.cpp.)
#include <algorithm>
#include <string>
#include <vector>

#include "creator/tests/job_vcd_dialog_harness.h"
#include "discjob/disc_folder.h"

namespace job_disc_test {
namespace {

const char kDrives[] =
    "[drives]\r\nletters=EFGHKLMN\r\n"
    "[E]\r\nproduct=No CD\r\nwrites=cd\r\nmedium=none\r\n"
    "[F]\r\nproduct=CD-R Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\nchangeOnEject=1\r\n"
    "[G]\r\nproduct=Used DVD+R\r\nwrites=dvd\r\nmedium=DVD+R\r\nblank=0\r\nused=5000\r\n"
    "[H]\r\nproduct=DVD-R Writer\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\nchangeOnEject=1\r\n"
    "[K]\r\nproduct=No DVD\r\nwrites=dvd\r\nmedium=none\r\n"
    "[L]\r\nproduct=Used DVD-RW\r\nwrites=dvd\r\nmedium=DVD-RW\r\nblank=0\r\nused=5000\r\n"
    "[M]\r\nproduct=Slow DVD-R\r\nwrites=dvd\r\nmedium=DVD-R\r\nblank=1\r\nspeed=100\r\n"
    "[N]\r\nproduct=CD-RW Writer\r\nwrites=cd\r\nmedium=CD-RW\r\nblank=1\r\n";

const std::vector<std::string> kVideoTs = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB",
                                           "VTS_01_0.BUP"};

std::string DvdSource() { return FixtureIn("QUORBEL_CONVCTL_FIXTURES", "pal-dvd-mp2.mpg"); }

// The message box the dialog has open now, or NULL.
HWND OpenBoxOf(HWND owner) {
  struct Find {
    HWND owner, box;
  } find = {owner, NULL};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        Find* f = reinterpret_cast<Find*>(data);
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) != "#32770" || GetWindow(window, GW_OWNER) != f->owner || !IsWindowVisible(window))
          return TRUE;
        f->box = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.box;
}

void WriteFileOf(const std::string& path, size_t size, uint32_t seed = 1) {
  CreateFolderPath(path.substr(0, path.rfind('\\') + 1).c_str());
  WriteBytes(path, Pattern(size, seed));
}

class KeepsFiles : public DiscJobTest {
protected:
  void SetUp() override {
    DiscJobTest::SetUp();
    if (DvdSource().empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_FIXTURES is not set";
  }
  void TearDown() override {
    SetEnvironmentVariableA("QUORBEL_CONVCTL_PACE_MS", NULL);
    DiscJobTest::TearDown();
  }
  // Opens the dialog over one source of the disc type and picks the
  // writer of that letter and the temporary folder on drive C.
  void OpenWith(int discType, char letter, const char* duration = "00:00:03.0") {
    AddSource(discType == kDiscTypeDvd ? DvdSource() : FixturePath("pal-vcd.mpg"), duration);
    Open(discType, kDrives);
    Choose(dialog, letter);
    ChooseTempDrive(dialog, 'C');
  }
  static void Choose(DiscJobDialog* job, char letter) {
    for (int i = 0; i < job->driveList.GetCount(); ++i) {
      CString entry;
      job->driveList.GetLBText(i, entry);
      if (entry[0] == letter) job->driveList.SetCurSel(i);
    }
  }
  static void ChooseTempDrive(DiscJobDialog* job, char letter) {
    for (int i = 0; i < job->tempDriveList.GetCount(); ++i) {
      CString entry;
      job->tempDriveList.GetLBText(i, entry);
      if (entry[0] == letter) job->tempDriveList.SetCurSel(i);
    }
  }
  int Ejects(char letter) { return atoi(IniValue(std::string(1, letter).c_str(), "ejects").c_str()); }
};

// The temporary folder is emptied at every job: an output folder inside
// it, or a disc folder at it, is refused before anything is touched.
TEST_F(KeepsFiles, FoldersAtOrInTheTempFolderAreRefusedBeforeAnythingIsTouched) {
  struct Case {
    const char* what;
    int discType;
    char letter;
    const char* output;
    const char* label;
    const char* userFile;
  } cases[] = {
      {"DVD output in the temp folder, no disc", kDiscTypeDvd, 'K', "C:\\tmpQuorbel\\out\\", "My DVD",
       "C:\\tmpQuorbel\\out\\letter.txt"},
      {"VCD output in the temp folder", kDiscTypeVcd, 'F', "C:\\tmpQuorbel\\out\\", "My VCD",
       "C:\\tmpQuorbel\\out\\letter.txt"},
      {"disc folder at the temp folder", kDiscTypeDvd, 'K', "C:\\", "tmpQuorbel", "C:\\tmpQuorbel\\letter.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFolderTree("C:\\tmpQuorbel\\", NULL);
    WriteFileOf(c.userFile, 100);
    g_convertSettings.SetOutputFolder(c.output);
    OpenWith(c.discType, c.letter);
    guitest::SetText(Item(IDC_JOB_DISC_LABEL), c.label);
    int before = boxes.Count();
    ClickStart();
    EXPECT_TRUE(road.empty()) << Log();
    EXPECT_EQ(before + 1, boxes.Count());
    EXPECT_NE(-1, boxes.LastText().Find("Temp Folder")) << boxes.LastText();
    EXPECT_TRUE(FileExists(c.userFile));
    Close();
    list.Close();
    ASSERT_TRUE(list.Open());
  }
  DeleteFolderTree("C:\\tmpQuorbel\\", NULL);
}

// A start that stops at the disc or at the erase question keeps the
// earlier DVD image.
TEST_F(KeepsFiles, TheEarlierDvdImageIsKeptUntilTheBurnGoesAhead) {
  struct Case {
    const char* what;
    char letter;
    int answer;  // to the erase question, 0: none asked
  } cases[] = {{"no disc", 'K', 0}, {"written DVD+R", 'G', 0}, {"erase refused", 'L', IDNO}};
  OpenWith(kDiscTypeDvd, 'K');
  std::string image = outFolder + "My DVD\\VIDEO_TS\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : kVideoTs) WriteFileOf(image + name, 1000);
    Choose(dialog, c.letter);
    if (c.answer != 0) boxes.Answer(c.answer);
    ClickStart();
    EXPECT_TRUE(road.empty()) << Log();
    int kept = 0;
    for (const std::string& name : kVideoTs) kept += FileExists((image + name).c_str()) ? 1 : 0;
    EXPECT_EQ(static_cast<int>(kVideoTs.size()), kept);
  }
}

// A VIDEO_TS that no DVD job made - the user's own backup under the label
// - is emptied only when the user agrees.
TEST_F(KeepsFiles, AUsersOwnVideoTsIsEmptiedOnlyWhenTheUserAgrees) {
  OpenWith(kDiscTypeDvd, 'H');
  std::string backup = outFolder + "My DVD\\VIDEO_TS\\";
  for (const std::string& name : kVideoTs) WriteFileOf(backup + name, 1000, 9);
  boxes.Answer(IDNO);
  ClickStart();
  std::vector<CMessageBoxScript::Box> shown = boxes.Boxes();
  ASSERT_EQ(1u, shown.size()) << Log();
  EXPECT_EQ(DiscFolderQuestion((outFolder + "My DVD\\").c_str()), static_cast<const char*>(shown[0].text));
  EXPECT_TRUE(LogHas({"Starting...", "Aborted by user: the disc folder holds other files."})) << Log();
  EXPECT_TRUE(road.empty());
  for (const std::string& name : kVideoTs) EXPECT_TRUE(FileExists((backup + name).c_str())) << name;
}

// The abort question stays open while the job goes on; an OK given after
// the step it asked about has ended aborts nothing.
TEST_F(KeepsFiles, AnAbortAnsweredAfterItsStepEndedDoesNothing) {
  struct Case {
    const char* what;
    int discType;
    char letter;
    int askedAt;  // the stage while the question opens
    std::vector<int> endedBy;  // any of them: the step has ended
  } cases[] = {
      {"conversion", kDiscTypeVcd, 'F', kStageConverting, {kStageConverted}},
      {"DVD burn", kDiscTypeDvd, 'M', kStageBurning, {kStageBurnEnded, kStageBurnFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnvironmentVariableA("QUORBEL_CONVCTL_PACE_MS", c.askedAt == kStageConverting ? "150" : NULL);
    OpenWith(c.discType, c.letter);
    ClickStart();
    ASSERT_TRUE(WaitForStage(c.askedAt)) << Log();
    // Burn slowly enough that Stop meets the burn.
    if (c.askedAt == kStageBurning) {
      ASSERT_TRUE(guitest::PumpUntil([&] { return dialog->progress.GetPos() > 0; }, 60000)) << Log();
    }
    size_t roadAtQuestion = 0;
    boxes.OnBox([&](const CMessageBoxScript::Box&) {
      roadAtQuestion = road.size();
      guitest::PumpUntil(
          [&] {
            for (size_t i = roadAtQuestion; i < road.size(); ++i)
              if (std::count(c.endedBy.begin(), c.endedBy.end(), road[i]) > 0) return true;
            return false;
          },
          120000);
    });
    boxes.Answer(IDOK);
    ClickStart();  // Stop
    boxes.OnBox(nullptr);
    EXPECT_TRUE(WaitForStage(kStageBurnEnded)) << Log();
    guitest::PumpPending();
    std::vector<std::string> lines = LogLines();
    EXPECT_EQ("Done!", lines.back()) << Log();
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "Aborted by user")) << Log();
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "Failed!")) << Log();
    Close();
    list.Close();
    ASSERT_TRUE(list.Open());
    SetEnvironmentVariableA("QUORBEL_CONVCTL_PACE_MS", NULL);
  }
}

// A click meant as Stop in the job's last moment, arriving as the button
// turns into Burn, burns nothing and keeps the job's log.
TEST_F(KeepsFiles, AClickMeantAsStopBurnsNothing) {
  OpenWith(kDiscTypeDvd, 'H');
  guitest::RealClickOnText click(Item(IDC_JOB_START), "Burn");
  ClickStart();
  ASSERT_TRUE(WaitForStage(kStageBurnEnded)) << Log();
  ASSERT_TRUE(click.Arrived()) << "the click did not reach the button";
  guitest::PumpFor(200);
  EXPECT_TRUE(LogHas({"Starting...", "Converting the file:" + DvdSource(), "Burned the disc successfully.", "Done!"}))
      << "the job's log was wiped: " << Log();
  EXPECT_EQ("Done!", LogLines().back()) << Log();
  EXPECT_EQ(1, std::count(road.begin(), road.end(), kStageBurning)) << Log();
  EXPECT_EQ(0, boxes.Count()) << boxes.LastText();
  EXPECT_EQ(1, Ejects('H'));
  guitest::SaveScreenshot(dialog->GetSafeHwnd(), "job_dvd_click_at_the_end");

  // Once Burn has stood a moment, a click asks before it burns another
  // copy: No keeps everything as it was, Yes burns the copy.
  WaitUntilStartSettles();
  boxes.Answer(IDNO);
  click.ClickAgain();
  guitest::PumpPending();
  ASSERT_EQ(1, boxes.Count());
  EXPECT_EQ(0, boxes.LastText().Find("Burn another copy of the disc?"));
  EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Boxes().back().type);
  EXPECT_EQ("Done!", LogLines().back()) << Log();
  EXPECT_EQ(kStageBurnEnded, road.back());
  boxes.Answer(IDYES);
  click.ClickAgain();
  ASSERT_TRUE(WaitForStage(kStageBurnEnded, 2)) << Log();
  EXPECT_EQ(2, Ejects('H'));
}

// A copy is burned under the label of the job that made the image, never
// under the label edit's later text.
TEST_F(KeepsFiles, ACdCopyKeepsTheJobsLabel) {
  OpenWith(kDiscTypeVcd, 'N');
  ClickStart();
  ASSERT_TRUE(WaitForStage(kStageBurnEnded)) << Log();
  ASSERT_EQ("My VCD", IniValue("N", "label"));
  guitest::SetText(Item(IDC_JOB_DISC_LABEL), "a*b?");
  WaitUntilStartSettles();
  road.clear();
  ClickStart();  // another copy, and the rewritable disc erased: Yes to both
  ASSERT_TRUE(WaitForStage(kStageBurnEnded)) << Log();
  EXPECT_EQ("My VCD", IniValue("N", "label"));
}

// Two creators at once: the second one's Start and Cancel leave the first
// one's clips alone, and the first job ends as it should.
TEST_F(KeepsFiles, TwoCreatorsKeepTheirTemporaryFilesApart) {
  SetEnvironmentVariableA("QUORBEL_CONVCTL_PACE_MS", "150");
  AddSource(DvdSource(), "00:00:03.0");
  OpenWith(kDiscTypeDvd, 'H');
  ClickStart();
  // The first clip is multiplexed and waits in the temporary folder while
  // the second is converted.
  ASSERT_TRUE(guitest::PumpUntil([&] { return dialog->outputNumber == 1 && dialog->stage == kStageConverting; },
                                 60000))
      << Log();
  // The second creator (a DVD one: the CD library takes one dialog's
  // callbacks per process): a job too long for the drive stops at the room
  // check, after its folders.
  program_test::SourceListWindow secondList;
  ASSERT_TRUE(secondList.Open());
  secondList.AddSource(DvdSource(), "99:00:00.0");
  RecordingJobDialog* second = new RecordingJobDialog(&secondList);
  ASSERT_TRUE(second->Create(DiscJobDialog::IDD, &secondList));
  Choose(second, 'H');
  ChooseTempDrive(second, 'C');
  guitest::Click(::GetDlgItem(second->GetSafeHwnd(), IDC_JOB_START));
  EXPECT_NE(-1, boxes.LastText().Find("not enough free space")) << boxes.LastText();
  EXPECT_TRUE(Running()) << "the first job had ended: " << Log();
  guitest::Click(::GetDlgItem(second->GetSafeHwnd(), IDCANCEL));
  if (second->GetSafeHwnd() != NULL) second->DestroyWindow();
  delete second;
  secondList.Close();
  ASSERT_TRUE(WaitForStage(kStageBurnEnded)) << Log();
  EXPECT_TRUE(LogHas({"Burned the disc successfully.", "Done!"})) << Log();
}

// The refusal of an output folder in the temporary folder and the question
// before another copy, as the user sees them: real boxes, photographed and
// answered by the test.
TEST_F(KeepsFiles, TheRefusalAndTheCopyQuestionAsShown) {
  g_convertSettings.SetOutputFolder("C:\\tmpQuorbel\\out\\");
  OpenWith(kDiscTypeDvd, 'K');
  { CMessageBoxScript none; }  // leaves no script: the boxes below are real
  HWND owner = dialog->GetSafeHwnd();
  auto answer = [owner](const char* shot, int button) {
    guitest::RunLater(400, [owner, shot, button] {
      HWND box = OpenBoxOf(owner);
      if (box == NULL) return;
      guitest::SaveScreenshot(box, shot);
      PostMessageA(box, WM_COMMAND, button, 0);
    });
  };
  answer("job_temp_folder_refused", IDOK);
  ClickStart();
  EXPECT_TRUE(road.empty());
  dialog->imageReady = 1;  // as after a burn: Start offers a copy
  answer("job_another_copy_question", IDNO);
  ClickStart();
  EXPECT_TRUE(road.empty()) << "No burns nothing";
  DeleteFolderTree("C:\\tmpQuorbel\\", NULL);
}

}  // namespace
}  // namespace job_disc_test
