// The disc folder rules both disc programs share: labels that name no
// folder of their own, joined paths that would not fit their buffer, the
// contents that count as a DVD job's own, and folders that clash with the
// temporary folder.
#include "discjob/disc_folder_rules.h"

#include <gtest/gtest.h>

namespace {

using disc_folder::Entry;

// Empty, all-blank and dot-only labels, and any with a backslash or slash, are refused; a leading
// or trailing dot beside other text is accepted.
TEST(DiscFolderRules, LabelsThatNameNoFolderOfTheirOwn) {
  struct Case {
    const char* label;
    bool ownFolder;
  } cases[] = {
      {"My DVD", true}, {"Documents", true}, {"a.", true},     {".hidden", true}, {"", false},
      {".", false},     {"..", false},       {" . ", false},   {"   ", false},    {"\t", false},
      {"a\\b", false},  {"..\\x", false},    {"a/b", false},   {"/", false},
  };
  // The label is streamed so a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(c.ownFolder, disc_folder::LabelNamesOwnFolder(c.label)) << c.label;
  // A null label is refused like an empty one.
  EXPECT_FALSE(disc_folder::LabelNamesOwnFolder(NULL));
}

TEST(DiscFolderRules, JoinedPathIsRefusedWhenItWouldNotFitNeverCut) {
  std::string folder = "untouched";
  // "C:\out\" + "Disc" + "\" is 12 characters, 13 with the zero.
  EXPECT_FALSE(disc_folder::JoinDiscFolder("C:\\out\\", "Disc", 12, &folder));
  // A refused join leaves the output string as it was.
  EXPECT_EQ("untouched", folder);
  ASSERT_TRUE(disc_folder::JoinDiscFolder("C:\\out\\", "Disc", 13, &folder));
  EXPECT_EQ("C:\\out\\Disc\\", folder);
  // "C:\" plus 250 letters plus a backslash is 254 characters; adding "My DVD\" makes 261, 262
  // with the zero, past a 260 buffer, so the join is refused.
  std::string longOutput = "C:\\" + std::string(250, 'o') + "\\";
  EXPECT_FALSE(disc_folder::JoinDiscFolder(longOutput.c_str(), "My DVD", 260, &folder));
}

// Build the listing MadeByDvdJob reads: a name, whether it is a folder, and its children; a file
// has none.
Entry Folder(const char* name, std::vector<Entry> entries = {}) { return Entry{name, true, entries}; }
Entry File(const char* name) { return Entry{name, false, {}}; }

// Only the marker with the DVD layout, or an empty folder, counts as a DVD job's; any other entry,
// a folder where a file belongs or the reverse, makes it the user's.
TEST(DiscFolderRules, OnlyAFolderADvdJobMadeAndNothingElseCountsAsItsOwn) {
  const Entry marker = File(disc_folder::kDiscJobMarker);
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool own;
  } cases[] = {
      {"empty", {}, true},
      {"authored",
       {marker,
        Folder("VIDEO_TS", {File("VIDEO_TS.IFO"), File("VIDEO_TS.BUP"), File("VIDEO_TS.VOB"), File("VTS_01_0.IFO"),
                            File("VTS_01_0.BUP"), File("VTS_01_1.VOB"), File("vts_12_9.vob")}),
        Folder("AUDIO_TS")},
       true},
      {"the marker alone", {marker}, true},
      {"the marker in other case", {File("~quorbeldiscjob-5e3a9c21.MARK"), Folder("VIDEO_TS")}, true},
      {"a layout without the marker (a user's backup)",
       {Folder("VIDEO_TS", {File("VIDEO_TS.IFO"), File("VTS_01_1.VOB")}), Folder("AUDIO_TS")}, false},
      {"a folder named like the marker", {Folder(disc_folder::kDiscJobMarker), Folder("VIDEO_TS")}, false},
      {"a user file beside", {marker, Folder("VIDEO_TS", {File("VIDEO_TS.IFO")}), File("letter.doc")}, false},
      {"a user folder beside", {marker, Folder("VIDEO_TS"), Folder("Photos")}, false},
      {"a user file inside", {marker, Folder("VIDEO_TS", {File("VIDEO_TS.IFO"), File("notes.txt")})}, false},
      {"a folder inside", {marker, Folder("VIDEO_TS", {Folder("VTS_01_1.VOB")})}, false},
      {"near names",
       {marker, Folder("VIDEO_TS", {File("VTS_1_1.VOB"), File("VTS_01_1.MPG"), File("VTS_AB_1.VOB")})}, false},
      {"a file named like the folder", {marker, File("VIDEO_TS")}, false},
  };
  // Inside VIDEO_TS, names match without regard to case (vts_12_9.vob passes) but need two digits
  // in the title number and a VOB, IFO or BUP extension, so VTS_1_1.VOB, VTS_01_1.MPG and
  // VTS_AB_1.VOB are refused.
  for (const Case& c : cases) EXPECT_EQ(c.own, disc_folder::MadeByDvdJob(c.entries)) << c.what;
}

// Paths are compared without regard to case or slash style; a folder sharing only the stem passes,
// and the output folder may hold the temporary folder, but a disc folder holding it is refused.
TEST(DiscFolderRules, FoldersAtInOrAroundTheTempFolderAreRefused) {
  const std::string temp = "C:\\tmpQuorbel\\";
  struct Case {
    const char* what;
    const char* output;
    const char* disc;
    const char* says;  // how the refusal begins, "" none
  } cases[] = {
      {"apart", "C:\\Quorbel\\", "C:\\Quorbel\\My DVD\\", ""},
      {"a neighbour of the same stem", "C:\\tmpQuorbelOut\\", "C:\\tmpQuorbelOut\\My DVD\\", ""},
      {"the output folder holds it (never emptied)", "C:\\", "C:\\My DVD\\", ""},
      {"output inside", "C:\\tmpQuorbel\\out\\", "C:\\tmpQuorbel\\out\\My DVD\\", "The Output Folder\n"},
      {"output at it, other case and slashes", "c:/TMPQUORBEL", "c:/TMPQUORBEL/My DVD/", "The Output Folder\n"},
      {"disc folder at it", "C:\\", "C:\\tmpQuorbel\\", "The disc folder\nC:\\tmpQuorbel\\\nlies"},
      {"disc folder holds it", "D:\\", "C:\\", "The disc folder\nC:\\\nholds"},
  };
  for (const Case& c : cases) {
    std::string refusal = disc_folder::TempFolderClash(c.output, c.disc, temp);
    // An empty expectation means no refusal; otherwise the refusal must begin with the given text
    // and name the temporary folder.
    if (c.says[0] == 0) {
      EXPECT_EQ("", refusal) << c.what;
    } else {
      EXPECT_EQ(0u, refusal.find(c.says)) << c.what << ": " << refusal;
      EXPECT_NE(std::string::npos, refusal.find(temp)) << c.what << ": " << refusal;
    }
  }
  // With temp "" even a disc folder under tmpQuorbel passes.
  EXPECT_EQ("", disc_folder::TempFolderClash("C:\\tmpQuorbel\\", "C:\\tmpQuorbel\\x\\", ""))
      << "no temporary folder, no clash";
}

}  // namespace
