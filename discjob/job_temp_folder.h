// The creator's temporary folder for its converted and multiplexed clips.
// The user picks the root ("X:\tmpQuorbel\"); every running job dialog
// works in a folder of its own below it, "run-<process>-<n>\", so that two
// creators never empty each other's clips. Beside that folder a lock file,
// "run-<process>-<n>.lock", stays open - without delete sharing, deleted
// when closed - for as long as the folder is in use: the system closes it
// when the program ends, however it ends. A run folder whose lock is gone
// (or can be deleted) belongs to no running program, and is cleaned.
#pragma once

#include <windows.h>

#include <string>

class JobTempFolder {
public:
  JobTempFolder();
  ~JobTempFolder();  // Release()
  JobTempFolder(const JobTempFolder&) = delete;
  JobTempFolder& operator=(const JobTempFolder&) = delete;

  // Cleans what programs no longer running left under root (a folder
  // ending in a backslash), then makes this dialog's folder there, empty,
  // and holds its lock. FALSE when the folder cannot be made.
  BOOL Rebuild(const std::string& root);
  // Deletes the folder with its contents; the lock is kept, so the name
  // stays this dialog's.
  void Delete();
  // Deletes the folder, gives up the lock, and the root goes too when
  // nothing else is left in it.
  void Release();
  // The folder, ending in a backslash; "" before the first Rebuild.
  const std::string& Path() const { return path_; }

  // Deletes the run folders under root whose program has ended; the
  // folders of running programs and anything else in root stay.
  static void CleanEnded(const std::string& root);

private:
  std::string name_;   // "run-<process>-<n>"
  std::string root_;   // the root it lies in, "" while none is held
  std::string path_;   // root_ + name_ + "\"
  HANDLE lock_;        // the open lock file, INVALID_HANDLE_VALUE while none
};
