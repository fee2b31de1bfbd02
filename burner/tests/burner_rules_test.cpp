// The burner's window-free rules: texts by disc type, row texts, the scale,
// the size question, the list commands and the burn dialog's steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "burner/burner_rules.h"
#include "discimage/tests/test_paths.h"
#include "standins/common/utf8_files.h"
#include "suite/settings_values.h"

using namespace burner;

namespace {

// A copy of a file under a name given in UTF-8.
void CopyUtf8File(const std::string& from, const std::string& to) {
  // The source is opened by its plain name and the target through OpenUtf8File, so that a name
  // given in UTF-8, like the accented one in the DVD check below, becomes that file on disk.
  FILE* in = fopen(from.c_str(), "rb");
  FILE* out = OpenUtf8File(to, "wb");
  ASSERT_NE(nullptr, in);
  ASSERT_NE(nullptr, out);
  char buffer[65536];
  // Copies in 64 KiB chunks until fread returns 0, which it does at the end of the file or on a
  // read error.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) fwrite(buffer, 1, n, out);
  fclose(in);
  fclose(out);
}

}  // namespace

// Type 7 is no known disc type, so it must come out with the DVD's title, texts and label and must
// not count as a CD.
TEST(BurnerRulesTest, DiscTypeTextsAndUnknownTypesFallBackToDvd) {
  struct Row {
    int type;
    const char* title;
    const char* typeText;
    const char* label;
    bool cd;
  } rows[] = {
      {kDiscTypeVcd, "Zephon VCD Burner ", " Disc Type: VCD", "My VCD", true},
      {kDiscTypeSvcd, "Zephon SVCD Burner ", " Disc Type: SVCD", "My SVCD", true},
      {kDiscTypeDvd, "Zephon DVD Burner ", " Disc Type: DVD", "My DVD", false},
      {7, "Zephon DVD Burner ", " Disc Type: DVD", "My DVD", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_STREQ(AppTitleFor(r.type), r.title);
    EXPECT_STREQ(DiscTypeText(r.type), r.typeText);
    EXPECT_STREQ(DefaultDiscLabel(r.type), r.label);
    EXPECT_EQ(IsCdDiscType(r.type), r.cd);
  }
  // The VCD's project type 3 is the one the main window test finds traced as CreateProject(3) when
  // a VCD burn dialog leaves a fresh project.
  EXPECT_EQ(CdProjectTypeFor(kDiscTypeVcd), 3);
  EXPECT_EQ(CdProjectTypeFor(kDiscTypeSvcd), 4);
  EXPECT_STREQ(AddFilesHint(kDiscTypeSvcd), " Please add SVCD compatible MPEG-2 files ... ");
}

// CD lists take five columns (path, size, resolution, frame rate, bit rate, as the main window
// test reads them); DVD lists take only path and size.
TEST(BurnerRulesTest, ColumnsByDiscType) {
  int count = 0;
  const ListColumn* cd = ListColumnsFor(kDiscTypeVcd, &count);
  ASSERT_EQ(count, 5);
  EXPECT_STREQ(cd[2].title, " Solution");
  EXPECT_EQ(cd[0].width, 320);
  const ListColumn* dvd = ListColumnsFor(kDiscTypeDvd, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(dvd[0].width, 550);
  EXPECT_EQ(dvd[1].width, 80);
}

TEST(BurnerRulesTest, RowAndStatusTexts) {
  // 1572864 bytes divided by 1048576 gives 1.5 MB, shown with one decimal; 1150000 bits per second
  // divided by 1024 gives 1123.04, shown as 1123; a NaN frame rate is shown as zero.
  EXPECT_EQ(SizeMBText(1572864.0), "1.5");
  EXPECT_EQ(ResolutionText(352, 288), "352X288");
  EXPECT_EQ(FrameRateText(29.97002997), "29.97fps");
  EXPECT_EQ(FrameRateText(0.0 / 0.0), "0.00fps");
  EXPECT_EQ(BitRateText(1150000), "1123Kbits/s");
  EXPECT_EQ(ListStatusText(2, 3.0 * 1048576), " 2 file(s), Size: 3.0MB");
}

// Whole megabytes are cut, not rounded: 1048575 bytes is one byte short of 1 MB and gives 0.
// Negative totals give 0, and a total past the int range stops at 2147483647.
TEST(BurnerRulesTest, WholeMegabytesNeverNegative) {
  EXPECT_EQ(TotalWholeMB(0), 0);
  EXPECT_EQ(TotalWholeMB(-0.0001), 0);
  EXPECT_EQ(TotalWholeMB(1048575.0), 0);
  EXPECT_EQ(TotalWholeMB(700.0 * 1048576), 700);
  EXPECT_EQ(TotalWholeMB(1e30), 2147483647);
}

// The question comes only above the disc's size: 700 MB for both CD types and 4300 MB for DVD, so
// 701 and 4301 are the first totals that ask.
TEST(BurnerRulesTest, AsksFromOneMegabyteOverTheDisc) {
  EXPECT_FALSE(AsksBeforeBurning(kDiscTypeVcd, 700));
  EXPECT_TRUE(AsksBeforeBurning(kDiscTypeVcd, 701));
  EXPECT_TRUE(AsksBeforeBurning(kDiscTypeSvcd, 701));
  EXPECT_FALSE(AsksBeforeBurning(kDiscTypeDvd, 4300));
  EXPECT_TRUE(AsksBeforeBurning(kDiscTypeDvd, 4301));
  EXPECT_NE(std::string(OversizeQuestion(kDiscTypeDvd)).find("4300MB"), std::string::npos);
  // A CD scale runs to 750 with its limit at 700; a DVD scale labels every 500 MB and warns from
  // 4200.
  ScaleSetup cd = ScaleSetupFor(kDiscTypeVcd);
  EXPECT_EQ(cd.end, 750);
  EXPECT_EQ(cd.limitAt, 700);
  ScaleSetup dvd = ScaleSetupFor(kDiscTypeDvd);
  EXPECT_EQ(dvd.labelStep, 500);
  EXPECT_EQ(dvd.warnAt, 4200);
}

// Selected -1 means no row is selected. Remove All needs only rows, Play and Remove need a
// selection, Move Up needs a row above it and Move Down a row below, so a single row can move
// neither way.
TEST(BurnerRulesTest, ContextMenuCommands) {
  struct Row {
    int selected, count;
    bool play, remove, removeAll, up, down;
  } rows[] = {
      {-1, 0, false, false, false, false, false},
      {-1, 3, false, false, true, false, false},
      {0, 3, true, true, true, false, true},
      {1, 3, true, true, true, true, true},
      {2, 3, true, true, true, true, false},
      {0, 1, true, true, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.selected << "/" << r.count);
    ListCommands c = ListCommandsFor(r.selected, r.count);
    EXPECT_EQ(c.play, r.play);
    EXPECT_EQ(c.remove, r.remove);
    EXPECT_EQ(c.removeAll, r.removeAll);
    EXPECT_EQ(c.moveUp, r.up);
    EXPECT_EQ(c.moveDown, r.down);
  }
}

// The expected values keep the main window's rule: the row above the removed one is selected, row
// 0 when the first row went, and -1 once nothing is left.
TEST(BurnerRulesTest, SelectionAfterRemove) {
  EXPECT_EQ(SelectionAfterRemove(0, 2), 0);
  EXPECT_EQ(SelectionAfterRemove(2, 2), 1);
  EXPECT_EQ(SelectionAfterRemove(1, 2), 0);
  EXPECT_EQ(SelectionAfterRemove(0, 0), -1);
}

// A VOB file goes onto the disc as it is: what a DVD cannot carry is
// refused with its reason; a file that says too little to tell is left to
// the authoring.
TEST(BurnerRulesTest, DvdFileCheckRefusesWhatADvdCannotCarry) {
  // zeros.vob holds 4096 zero bytes, too little to tell anything, so like the missing no-such.vob
  // it must be accepted and left to the authoring.
  if (FixturesDir().empty()) GTEST_SKIP() << "QUORBEL_FIXTURES is not set";
  FILE* zeros = fopen("zeros.vob", "wb");
  ASSERT_NE(nullptr, zeros);
  for (int n = 0; n < 4096; ++n) fputc(0, zeros);
  fclose(zeros);
  // The program hands over its code page's name; "Müller" is one.
  const std::string accented = "M\xC3\xBCller-44k.vob";
  // The fixture is written under its UTF-8 name and then checked by the same name in the code
  // page's single-byte form, as the program hands it over.
  CopyUtf8File(FixturePath("dvd-44k.vob"), accented);
  struct Row {
    std::string path;
    const char* says;  // "" accepted
  } rows[] = {
      {FixturePath("dvd-pal.vob"), ""},
      {FixturePath("dvd-44k.vob"), "sound sampled at 44100 Hz: a DVD carries 48000 or 96000 Hz"},
      {FixturePath("dvd-720x288.vob"), "720x288 pictures"},
      {"M\xFCller-44k.vob", "sound sampled at 44100 Hz"},
      {"zeros.vob", ""},
      {"no-such.vob", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::string refusal = DvdFileRefusal(row.path.c_str());
    if (*row.says == '\0') {
      EXPECT_EQ("", refusal);
    } else {
      EXPECT_NE(std::string::npos, refusal.find(row.says)) << refusal;
    }
  }
  // A refusal reason is added on its own line after the plain invalid-file text.
  EXPECT_EQ(InvalidFileText(kDiscTypeDvd, "C:\\a.vob", "It holds this."),
            InvalidFileText(kDiscTypeDvd, "C:\\a.vob") + "\nIt holds this.");
}

TEST(BurnerRulesTest, InvalidFileTextsNameTypeAndPath) {
  EXPECT_EQ(InvalidFileText(kDiscTypeSvcd, "C:\\a.mpg"),
            "The file: C:\\a.mpg\n is not a SVCD compatible mpeg file,Can't burn it directly to video disc.");
  EXPECT_EQ(InvalidFileAdvice(kDiscTypeVcd),
            "You need to convert it to VCD format use the 'Skarven' function. Or use the 'Vantrel' "
            "function to do the job easily.");
  // A 3000-character path must not grow the text past 1023 characters.
  std::string longPath(3000, 'x');
  EXPECT_LE(InvalidFileText(kDiscTypeVcd, longPath.c_str()).size(), 1023u);
  // CutVersion keeps the first ten characters, so "1.2.3.4.5." stays, and a null version gives an
  // empty text.
  EXPECT_EQ(CutVersion("1.2.3.4.5.6.7"), "1.2.3.4.5.");
  EXPECT_EQ(CutVersion(nullptr), "");
}

TEST(BurnerRulesTest, StepTable) {
  // Erasing starts the erase timer and closes both buttons until the erase ends.
  StepActions erasing = StepActionsFor(kStepErasing);
  EXPECT_TRUE(erasing.startEraseTimer);
  EXPECT_EQ(erasing.actionEnabled, 0);
  EXPECT_EQ(erasing.cancelEnabled, 0);

  StepActions erased = StepActionsFor(kStepErased);
  EXPECT_TRUE(erased.stopEraseTimer);
  EXPECT_TRUE(erased.backToIdle);
  EXPECT_FALSE(erased.endsOperation);

  StepActions burning = StepActionsFor(kStepBurning);
  EXPECT_STREQ(burning.actionText, kStopText);
  EXPECT_EQ(burning.actionEnabled, 1);
  EXPECT_EQ(burning.cancelEnabled, 0);

  // A DVD image failure leaves only Cancel.
  StepActions dvdFailed = StepActionsFor(kStepDvdImageFailed);
  EXPECT_STREQ(dvdFailed.actionText, kStartText);
  EXPECT_EQ(dvdFailed.actionEnabled, 0);
  EXPECT_EQ(dvdFailed.cancelEnabled, 1);
  EXPECT_TRUE(dvdFailed.endsOperation);

  StepActions imageFailed = StepActionsFor(kStepImageFailed);
  EXPECT_STREQ(imageFailed.status, "Fail to create image.");
  EXPECT_STREQ(imageFailed.log2, "Failed!");
  EXPECT_STREQ(StepActionsFor(kStepBurnEnded).actionText, kBurnText);
  EXPECT_FALSE(StepActionsFor(99).endsOperation);
}

TEST(BurnerRulesTest, FreeSpace) {
  // Free and required space are in MB; the free space must be at least what is required, and -1
  // stands for free space that could not be read.
  EXPECT_TRUE(EnoughFreeSpace(10, 9.9));
  EXPECT_FALSE(EnoughFreeSpace(9, 9.1));
  EXPECT_FALSE(EnoughFreeSpace(-1, 0.5));  // unknown free space does not pass
  // The required space is shown with one decimal, so 12.25 appears as 12.2, and the free space as
  // a whole number.
  EXPECT_EQ(FreeSpaceMessage('D', 12.25, 3),
            "There is not enough free space for Output Folder.\n\nRequired space on dirive D: is 12.2 "
            "MB.\nFree space on drive D: is 3 MB.\n\nPlease change Output Folder.");
}
