// The folders a disc job works in, as both job dialogs use them, under
// Wine on real files: the creator's temporary folder of its own, kept
// apart from other running creators and cleaned once its program has
// ended (a second process, ending abruptly, stands for a creator that
// crashed); the
// DVD disc folder, emptied without asking only when a DVD job made it, and
// its earlier image kept until the new one is made; the CD image, built
// aside and kept once whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discimage/tests/test_support.h"
#include "discjob/disc_folder.h"
#include "discjob/disc_folder_rules.h"
#include "discjob/job_temp_folder.h"
#include "mfc/mfc.h"
#include "standins/tests/win_test_util.h"
#include "suite/app_utils.h"

using standin_test::CurrentFolder;
using standin_test::NamesIn;
using test_support::ReadText;
using test_support::WriteText;

namespace {

bool Exists(const std::string& path) { return FileExists(path.c_str()) != FALSE; }

void WriteFileOf(const std::string& path, const std::string& text = "x") {
  CreateFolderPath(path.substr(0, path.rfind('\\') + 1).c_str());
  WriteText(path, text);
}

class JobFolders : public ::testing::Test {
protected:
  void SetUp() override {
    base = CurrentFolder() + "folders-" + test_support::CurrentTestName() + "\\";
    DeleteFolderTree(base.c_str(), NULL);
    ASSERT_TRUE(CreateFolderPath(base.c_str()));
  }
  void TearDown() override { DeleteFolderTree(base.c_str(), NULL); }
  std::string base;
};

// ---- The temporary folder -----------------------------------------------------------

TEST_F(JobFolders, EveryDialogWorksInATempFolderOfItsOwn) {
  std::string root = base + "tmpQuorbel\\";
  WriteFileOf(root + "notes.txt");  // not a job's: it stays
  JobTempFolder first, second;
  ASSERT_TRUE(first.Rebuild(root));
  ASSERT_TRUE(second.Rebuild(root));
  ASSERT_NE(first.Path(), second.Path());
  EXPECT_EQ(0u, first.Path().find(root));
  WriteFileOf(first.Path() + "000_vid.mpg");
  WriteFileOf(second.Path() + "000_vid.mpg");
  // A new job of the second empties its own folder only.
  ASSERT_TRUE(second.Rebuild(root));
  EXPECT_TRUE(Exists(first.Path() + "000_vid.mpg"));
  EXPECT_FALSE(Exists(second.Path() + "000_vid.mpg"));
  second.Delete();
  EXPECT_FALSE(FolderExists(second.Path().c_str()));
  EXPECT_TRUE(Exists(first.Path() + "000_vid.mpg"));
  std::string firstPath = first.Path();
  first.Release();
  EXPECT_FALSE(FolderExists(firstPath.c_str()));
  second.Release();
  EXPECT_TRUE(Exists(root + "notes.txt")) << "the root goes only when empty";
  DeleteFileA((root + "notes.txt").c_str());
  JobTempFolder third;
  ASSERT_TRUE(third.Rebuild(root));
  third.Release();
  EXPECT_FALSE(FolderExists(root.c_str())) << "an empty root goes with the last dialog";
}

TEST_F(JobFolders, WhatEndedProgramsLeftIsCleanedAndNothingElse) {
  std::string root = base + "tmpQuorbel\\";
  WriteFileOf(root + "run-1-1\\000.mpg");  // its lock is gone with its program
  WriteFileOf(root + "run-2-7\\000.mpg");
  WriteFileOf(root + "run-2-7.lock");      // a lock left, held by nobody
  WriteFileOf(root + "out\\letter.txt");   // not a run folder
  WriteFileOf(root + "run-x\\keep.txt");
  JobTempFolder folder;
  ASSERT_TRUE(folder.Rebuild(root));
  EXPECT_FALSE(FolderExists((root + "run-1-1").c_str()));
  EXPECT_FALSE(FolderExists((root + "run-2-7").c_str()));
  EXPECT_TRUE(Exists(root + "out\\letter.txt"));
  EXPECT_TRUE(Exists(root + "run-x\\keep.txt"));
  EXPECT_TRUE(FolderExists(folder.Path().c_str()));
}

const char kChildEnds[] = "QuorbelTempFolderChildEnds";

// Run as the child of the next test: holds a temporary folder with a clip
// in it until told, then ends at once, as a crash would: nothing of its
// own is cleaned, no handle closed.
TEST(JobTempFolderChild, DISABLED_HoldsAFolderUntilItEndsAbruptly) {
  char root[MAX_PATH] = "";
  if (GetEnvironmentVariableA("QUORBEL_TEMP_FOLDER_CHILD", root, sizeof root) == 0) GTEST_SKIP();
  HANDLE ends = OpenEventA(SYNCHRONIZE, FALSE, kChildEnds);
  ASSERT_NE(nullptr, ends);
  JobTempFolder folder;
  ASSERT_TRUE(folder.Rebuild(root));
  WriteText(folder.Path() + "000_vid.mpg", "clip");
  WriteText(std::string(root) + "child-ready.txt", folder.Path());
  WaitForSingleObject(ends, 60000);
  ExitProcess(3);
}

TEST_F(JobFolders, AnotherProgramsFolderIsCleanedOnlyOnceItHasEnded) {
  std::string root = base + "tmpQuorbel\\";
  ASSERT_TRUE(CreateFolderPath(root.c_str()));
  char exe[MAX_PATH] = "";
  ASSERT_NE(0u, GetModuleFileNameA(NULL, exe, sizeof exe));
  std::string command =
      std::string("\"") + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=JobTempFolderChild.*";
  SetEnvironmentVariableA("QUORBEL_TEMP_FOLDER_CHILD", root.c_str());
  HANDLE ends = CreateEventA(NULL, TRUE, FALSE, kChildEnds);
  ASSERT_NE(nullptr, ends);
  // The child writes nowhere: its output must not hold the test's own.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE nowhere = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, NULL);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
  PROCESS_INFORMATION child = {};
  BOOL started = CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child);
  CloseHandle(nowhere);
  SetEnvironmentVariableA("QUORBEL_TEMP_FOLDER_CHILD", NULL);
  ASSERT_TRUE(started);
  std::string ready = root + "child-ready.txt";
  DWORD start = GetTickCount();
  while (ReadText(ready).empty() && GetTickCount() - start < 30000) Sleep(20);
  std::string childFolder = ReadText(ready);
  ASSERT_FALSE(childFolder.empty()) << "the child did not take its folder";

  JobTempFolder mine;
  ASSERT_TRUE(mine.Rebuild(root));
  EXPECT_TRUE(Exists(childFolder + "000_vid.mpg")) << "a running program's clips went";

  // However the other program ends, its folder is free to clean after.
  SetEvent(ends);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.hProcess, 30000));
  CloseHandle(ends);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_TRUE(mine.Rebuild(root));
  EXPECT_FALSE(FolderExists(childFolder.c_str())) << "an ended program's folder stayed";
  EXPECT_TRUE(FolderExists(mine.Path().c_str()));
}

// ---- The DVD disc folder ----------------------------------------------------------------

TEST_F(JobFolders, ADiscFolderIsEmptiedWithoutAskingOnlyWhenADvdJobMadeIt) {
  std::string disc = base + "My DVD\\";
  const char* kLayout[] = {"VIDEO_TS\\VIDEO_TS.IFO", "VIDEO_TS\\VTS_01_1.VOB", "AUDIO_TS\\"};
  struct Case {
    const char* what;
    bool exists;
    bool marked;
    const char* userFile;  // beside the layout, "" none
    int answer;            // to the question, 0: none asked
    bool mayEmpty;
  } cases[] = {
      {"missing", false, false, "", 0, true},
      {"a DVD job's", true, true, "", 0, true},
      {"a backup of the user's", true, false, "", IDNO, false},
      {"a backup the user gives up", true, false, "", IDYES, true},
      {"a DVD job's with a user's file added", true, true, "notes.txt", IDNO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFolderTree(disc.c_str(), NULL);
    if (c.exists) {
      for (const char* entry : kLayout) {
        std::string path = disc + entry;
        if (path.back() == '\\')
          CreateFolderPath(path.c_str());
        else
          WriteFileOf(path);
      }
      if (c.marked) WriteFileOf(disc + disc_folder::kDiscJobMarker);
      if (c.userFile[0] != 0) WriteFileOf(disc + c.userFile);
    }
    CMessageBoxScript boxes;
    if (c.answer != 0) boxes.Answer(c.answer);
    std::vector<std::string> log;
    EXPECT_EQ(c.mayEmpty, DiscFolderMayBeEmptied(disc.c_str(), NULL, [&](const char* line) { log.push_back(line); })
                              != FALSE);
    EXPECT_EQ(c.answer != 0 ? 1 : 0, boxes.Count());
    if (c.answer != 0) {
      EXPECT_EQ(DiscFolderQuestion(disc.c_str()), std::string(boxes.LastText()));
    }
    EXPECT_EQ(c.answer == IDNO ? 1u : 0u, log.size());
    // Looked at, never touched.
    if (c.exists) {
      EXPECT_TRUE(Exists(disc + kLayout[0]));
    }
  }
}

// Authoring begins in a marked folder without the earlier image, which
// stays until the new image is made: a failed authoring brings it back
// whole, and a folder the job made goes with it; an earlier image that a
// program holds open is refused before anything moves.
TEST_F(JobFolders, TheEarlierDvdImageStaysUntilTheNewOneIsMade) {
  std::string disc = base + "My DVD\\";
  const std::string marker = disc_folder::kDiscJobMarker;
  const std::vector<std::string> kept = {"VIDEO_TS", marker};
  WriteFileOf(disc + "VIDEO_TS\\VTS_01_1.VOB", "old image");
  WriteFileOf(disc + marker, "old marker");
  std::vector<std::string> log;
  auto note = [&](const char* line) { log.push_back(line); };

  DvdImageFolder image;
  ASSERT_TRUE(image.Begin(disc, NULL, note));
  EXPECT_FALSE(Exists(disc + "VIDEO_TS\\VTS_01_1.VOB"));
  EXPECT_TRUE(Exists(disc + marker));
  WriteFileOf(disc + "VIDEO_TS\\VTS_01_1.VOB", "half");
  WriteFileOf(disc + "VIDEO_TS\\VTS_01_2.VOB", "half");
  image.Discard();
  EXPECT_EQ("old image", ReadText(disc + "VIDEO_TS\\VTS_01_1.VOB"));
  EXPECT_FALSE(Exists(disc + "VIDEO_TS\\VTS_01_2.VOB"));
  EXPECT_EQ("old marker", ReadText(disc + marker));
  EXPECT_EQ(kept, NamesIn(disc));
  EXPECT_EQ(std::vector<std::string>{"My DVD"}, NamesIn(base)) << "the earlier image is not left aside";

  // The new image made: the earlier one goes, and the folder is the job's own.
  ASSERT_TRUE(image.Begin(disc, NULL, note));
  WriteFileOf(disc + "VIDEO_TS\\VIDEO_TS.IFO", "new image");
  image.Keep();
  image.Discard();  // after Keep: nothing to undo
  EXPECT_FALSE(Exists(disc + "VIDEO_TS\\VTS_01_1.VOB"));
  EXPECT_EQ("new image", ReadText(disc + "VIDEO_TS\\VIDEO_TS.IFO"));
  EXPECT_EQ(kept, NamesIn(disc));
  EXPECT_EQ(std::vector<std::string>{"My DVD"}, NamesIn(base));
  {
    CMessageBoxScript boxes;
    EXPECT_TRUE(DiscFolderMayBeEmptied(disc.c_str(), NULL, note));
    EXPECT_EQ(0, boxes.Count());
  }

  // A file of the image held open by a program: refused, nothing moved.
  WriteFileOf(disc + "VIDEO_TS\\VIDEO_TS.BUP", "new image");
  HANDLE held = CreateFileA((disc + "VIDEO_TS\\VIDEO_TS.IFO").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                            OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  {
    CMessageBoxScript boxes;
    EXPECT_FALSE(image.Begin(disc, NULL, note));
    EXPECT_EQ(1, boxes.Count());
  }
  CloseHandle(held);
  EXPECT_EQ(1u, log.size());
  image.Discard();  // as the dialogs do after a refusal
  EXPECT_EQ("new image", ReadText(disc + "VIDEO_TS\\VIDEO_TS.IFO"));
  EXPECT_EQ("new image", ReadText(disc + "VIDEO_TS\\VIDEO_TS.BUP"));
  EXPECT_EQ(kept, NamesIn(disc));

  // A folder the job made goes with a failed authoring; the output folder stays.
  std::string fresh = base + "New DVD\\";
  ASSERT_TRUE(image.Begin(fresh, NULL, note));
  WriteFileOf(fresh + "VIDEO_TS\\VTS_01_1.VOB", "half");
  image.Discard();
  EXPECT_FALSE(FolderExists(fresh.c_str()));
  EXPECT_EQ(std::vector<std::string>{"My DVD"}, NamesIn(base));
}

// ---- The CD image -----------------------------------------------------------------------

TEST_F(JobFolders, ACdImageReplacesTheEarlierOneOnlyOnceWhole) {
  std::string disc = base + "My VCD\\";
  WriteFileOf(disc + "VideoCD.cue", "old cue");
  WriteFileOf(disc + "VideoCD.bin", "old bin");
  CdImageFiles image;
  ASSERT_TRUE(image.Prepare(disc));
  EXPECT_EQ(disc + "VideoCD.cue", image.CuePath());
  EXPECT_EQ(disc + "VideoCD.bin", image.BinPath());
  // A build that fails: what it wrote goes, the earlier image comes back.
  ASSERT_TRUE(image.BeginBuild());
  EXPECT_FALSE(Exists(image.CuePath())) << "the builder writes where the image stays";
  WriteFileOf(image.CuePath(), "half");
  WriteFileOf(image.BinPath(), "half");
  image.Discard();
  EXPECT_EQ("old cue", ReadText(disc + "VideoCD.cue"));
  EXPECT_EQ("old bin", ReadText(disc + "VideoCD.bin"));
  EXPECT_FALSE(FolderExists(image.AsideFolder().c_str()));
  // A build that succeeds replaces it.
  ASSERT_TRUE(image.BeginBuild());
  WriteFileOf(image.CuePath(), "new cue");
  WriteFileOf(image.BinPath(), "new bin");
  image.Keep();
  EXPECT_EQ("new cue", ReadText(disc + "VideoCD.cue"));
  EXPECT_EQ("new bin", ReadText(disc + "VideoCD.bin"));
  EXPECT_FALSE(FolderExists(image.AsideFolder().c_str()));
  // A build the program never saw end: the earlier image, set aside, is
  // whole and comes back at the next job.
  ASSERT_TRUE(image.BeginBuild());
  WriteFileOf(image.BinPath(), "half");
  CdImageFiles next;
  ASSERT_TRUE(next.Prepare(disc));
  EXPECT_EQ("new cue", ReadText(disc + "VideoCD.cue"));
  EXPECT_EQ("new bin", ReadText(disc + "VideoCD.bin"));
  EXPECT_FALSE(FolderExists(next.AsideFolder().c_str()));

  // A disc folder the job made goes with a failed job; the output folder stays.
  std::string fresh = base + "New VCD\\";
  CdImageFiles first;
  ASSERT_TRUE(first.Prepare(fresh));
  ASSERT_TRUE(first.BeginBuild());
  WriteFileOf(first.BinPath(), "half");
  first.Discard();
  EXPECT_FALSE(FolderExists(fresh.c_str()));
  EXPECT_TRUE(FolderExists(base.c_str()));
}

}  // namespace
