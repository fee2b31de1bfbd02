// The rules of a disc folder that the creator's job dialog and the burner's
// burn dialog share: which labels name a folder of their own below the
// output folder, how the folder's path is joined (refused, never cut, when
// it would not fit its buffer), which folders a DVD job itself made, so
// that only those are emptied without asking, and which folders clash with
// the temporary folder that every job empties.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace disc_folder {

// The box for a label that names no folder of its own.
extern const char kEmptyLabelText[];
// The box for an output folder and label too long for the disc folder's
// buffer.
extern const char kTooLongText[];

// False for an empty label, one of dots and blanks only ("", ".", "..",
// " "), or one holding a path separator: each would name the output folder,
// one above it or one elsewhere, which a new DVD job rebuilds.
bool LabelNamesOwnFolder(const char* label);

// outputFolder + label + "\" into *folder when it fits a buffer of capacity
// characters with its terminating zero; false (and *folder untouched) when
// it does not.
bool JoinDiscFolder(const char* outputFolder, const char* label, size_t capacity, std::string* folder);

// One entry of a folder listing: its name and, for a folder, its entries.
struct Entry {
  std::string name;
  bool isFolder = false;
  std::vector<Entry> entries;
};

// The file a DVD job writes into each disc folder it makes, so that the
// next job with that label knows the folder as its own. Its name carries
// a fixed random tag that no file of a user's own will have.
extern const char kDiscJobMarker[];

// True when a folder holding these entries was made by a DVD job and holds
// nothing else: the marker, and VIDEO_TS and AUDIO_TS folders with only the
// files VIDEO_TS.IFO/BUP/VOB and VTS_nn_n.IFO/BUP/VOB in them. A layout
// without the marker is a user's own (a DVD backup, say). An empty folder
// holds nothing to lose and counts too.
bool MadeByDvdJob(const std::vector<Entry>& entries);

// True when path is folder or lies inside it. Both are full paths; case
// (ASCII), the kind of slash and a trailing slash do not matter.
bool IsSameOrInside(const std::string& path, const std::string& folder);

// The box that refuses a start whose output folder lies at or inside the
// temporary folder, or whose disc folder lies there or holds it: every job
// empties the temporary folder, and a DVD job empties its disc folder. ""
// when the folders are apart. Full paths, folders ending in a backslash.
std::string TempFolderClash(const std::string& outputFolder, const std::string& discFolder,
                            const std::string& tempFolder);

}  // namespace disc_folder
