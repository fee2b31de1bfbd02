// The disc folder of a job (output folder, label and a backslash), as the
// creator's job dialog and the burner's burn dialog handle it.
//
// DVD: at the start the folder is only looked at; one that a DVD job did
// not make (disc_folder::MadeByDvdJob) is emptied only if the user agrees.
// When authoring begins its content is set aside, and it goes only once the
// new image is made (DvdImageFolder): a start or a job that stops keeps the
// earlier image. The folder is marked then as the job's own
// (disc_folder::kDiscJobMarker).
//
// CD: the earlier image is set aside while the new one is built, and goes
// only once the new one is whole (CdImageFiles).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The box shown when a DVD job's output folder cannot be made.
extern const char kDvdFolderFailedText[];

// The question asked about a folder that a DVD job did not make.
std::string DiscFolderQuestion(const char* folder);

// At the start: TRUE when the job may empty folder when authoring begins:
// it is missing, empty or a DVD job's own; otherwise the user is asked
// (Yes/No, No by default, the folder named, a box owned by owner), and No
// refuses with a line through log. Nothing is changed.
BOOL DiscFolderMayBeEmptied(const char* folder, HWND owner, const std::function<void(const char*)>& log);

// The DVD image of a job, in its disc folder. The authoring writes where
// the image stays, so Begin() sets the folder's earlier content aside,
// whole, beside it (AsideFolder()) and makes the folder anew, marked;
// Keep() lets the earlier content go once the new image is made, and
// Discard() removes what a failed authoring wrote and puts the earlier
// content back - or removes the folder when there was none.
class DvdImageFolder {
public:
  // When authoring begins, for folder (ending in a backslash or not). An
  // earlier content still set aside by an authoring that never ended (the
  // program stopped) is the whole one: what stands in the folder is that
  // authoring's, and goes. FALSE after a box owned by owner and a line
  // through log say why; then Discard() puts back what was set aside.
  BOOL Begin(const std::string& folder, HWND owner, const std::function<void(const char*)>& log);
  void Keep();
  // Does nothing unless an authoring began and was not kept.
  void Discard();

  // The disc folder's name with ".~QuorbelEarlierImage", ending in a backslash.
  std::string AsideFolder() const;

private:
  std::string folder_;   // ends in a backslash; "" before the first Begin()
  bool began_ = false;   // Begin() without Keep() or Discard() yet
};

// The cue sheet and raw image of a CD job, in the disc folder. The sheet
// names its image by its full path, so the two are built where they stay:
// BeginBuild() sets the earlier image aside (into AsideFolder()), Keep()
// lets it go once the build has made the new one, and Discard() removes
// what a failed or cancelled build left and puts the earlier image back -
// or removes the disc folder when this job made it and it is empty.
class CdImageFiles {
public:
  // The image of folder (the disc folder, ending in a backslash); made
  // when missing. An earlier image still set aside by a build that never
  // ended is put back. FALSE when the folder cannot be made.
  BOOL Prepare(const std::string& folder);
  // Sets the earlier image aside: FALSE when it cannot be moved.
  BOOL BeginBuild();
  void Keep();
  void Discard();

  std::string CuePath() const { return folder_ + "VideoCD.cue"; }
  std::string BinPath() const { return folder_ + "VideoCD.bin"; }
  std::string AsideFolder() const { return folder_.empty() ? folder_ : folder_ + "~QuorbelEarlierImage\\"; }

private:
  // Moves the files set aside back over whatever stands in their place.
  void PutBack();

  std::string folder_;
  bool madeFolder_ = false;  // the disc folder did not exist before this job
  bool building_ = false;    // BeginBuild() without Keep() or Discard() yet
};
