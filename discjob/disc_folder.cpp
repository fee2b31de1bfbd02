#include "discjob/disc_folder.h"

#include <string>
#include <vector>

#include "suite/app_utils.h"
#include "discjob/disc_folder_rules.h"
#include "mfc/mfc.h"

const char kDvdFolderFailedText[] =
    "Create output directory failed!\nPlease change the output directory with clicking Select button! ";

namespace {

// The folder's entries (the folder without a trailing backslash) and, one
// level down, those of its folders (deeper ones are not needed: a folder
// inside VIDEO_TS is no disc layout anyway).
std::vector<disc_folder::Entry> ListFolder(const std::string& folder, int depth) {
  std::vector<disc_folder::Entry> entries;
  std::vector<FolderEntry> listed;
  ListFolderEntries(folder, &listed);
  for (const FolderEntry& found : listed) {
    disc_folder::Entry entry;
    entry.name = found.longName;
    entry.isFolder = (found.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A linked folder was never made by the suite: it counts as a user's entry.
    if (found.attributes & FILE_ATTRIBUTE_REPARSE_POINT) entry.isFolder = false;
    if (entry.isFolder && depth > 0) entry.entries = ListFolder(found.path, depth - 1);
    entries.push_back(entry);
  }
  return entries;
}

std::string WithBackslash(const char* folder) {
  std::string path = folder != NULL ? folder : "";
  if (!path.empty() && path.back() != '\\') path += "\\";
  return path;
}

// The marker says what it is to whoever finds it.
bool WriteMarker(const std::string& folder) {
  std::string path = folder + disc_folder::kDiscJobMarker;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  const char kText[] =
      "This folder was made by a DVD job of Quorbel. The next DVD job with the same Disc Label and Output Folder "
      "empties it without asking.\r\n";
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, kText, sizeof kText - 1, &written, NULL);
  ::CloseHandle(file);
  return ok && written == sizeof kText - 1;
}

}  // namespace

std::string DiscFolderQuestion(const char* folder) {
  return std::string("The folder\n") + folder +
         "\nalready exists and holds files that were not made by a DVD job.\n\n"
         "Delete the folder with everything in it and make the DVD there?";
}

BOOL DiscFolderMayBeEmptied(const char* folder, HWND owner, const std::function<void(const char*)>& log) {
  std::string path = WithBackslash(folder);
  if (path.empty()) return FALSE;
  if (!FolderExists(path.c_str()) || disc_folder::MadeByDvdJob(ListFolder(path.substr(0, path.size() - 1), 1)))
    return TRUE;
  if (AfxShowMessageBox(owner, DiscFolderQuestion(path.c_str()).c_str(), AfxGetAppName(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
    return TRUE;
  log("Aborted by user: the disc folder holds other files.");
  return FALSE;
}

// ---- DVD image ----------------------------------------------------------------------

namespace {

std::string WithoutBackslash(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// True when no program holds a file below folder (without a trailing
// backslash) open: then each can be moved and deleted now. Moving a folder
// is allowed with files open in it on some systems, deleting them is not.
bool NothingHeld(const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (!ListFolderEntries(folder, &entries)) return false;
  for (const FolderEntry& entry : entries) {
    const bool link = (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
      if (!NothingHeld(entry.path)) return false;
      continue;
    }
    // Asked for deleting and shared with no one: refused while another
    // handle holds the file.
    HANDLE file = ::CreateFileA(entry.path.c_str(), DELETE, 0, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
  }
  return true;
}

}  // namespace

std::string DvdImageFolder::AsideFolder() const {
  return folder_.empty() ? folder_ : WithoutBackslash(folder_) + ".~QuorbelEarlierImage\\";
}

BOOL DvdImageFolder::Begin(const std::string& folder, HWND owner, const std::function<void(const char*)>& log) {
  folder_ = WithBackslash(folder.c_str());
  began_ = false;
  if (folder_.empty()) return FALSE;
  const std::string path = WithoutBackslash(folder_), aside = WithoutBackslash(AsideFolder());
  if (FolderExists(path.c_str())) {
    const bool setAside = FolderExists(aside.c_str())
                              ? DeleteFolderTree(path.c_str(), owner) != FALSE
                              : NothingHeld(path) && ::MoveFileA(path.c_str(), aside.c_str()) != FALSE;
    if (!setAside) {
      std::string text = "The folder\n" + folder_ +
                         "\ncannot be emptied: a program has some of its files open.\n\n"
                         "Please close the programs that use them, or choose another Disc Label.";
      AfxShowMessageBox(owner, text.c_str(), AfxGetAppName(), MB_OK | MB_ICONERROR);
      log("Failed to empty the disc folder.");
      return FALSE;
    }
  }
  began_ = true;
  if (!CreateFolderPath(folder_.c_str()) || !WriteMarker(folder_)) {
    AfxShowMessageBox(owner, kDvdFolderFailedText, AfxGetAppName(), MB_OK);
    log("Failed to create the disc folder.");
    return FALSE;
  }
  return TRUE;
}

void DvdImageFolder::Keep() {
  if (!began_) return;
  began_ = false;
  if (FolderExists(AsideFolder().c_str())) DeleteFolderTree(AsideFolder().c_str(), NULL);
}

void DvdImageFolder::Discard() {
  if (!began_) return;
  began_ = false;
  if (FolderExists(folder_.c_str())) DeleteFolderTree(folder_.c_str(), NULL);
  const std::string aside = WithoutBackslash(AsideFolder());
  if (FolderExists(aside.c_str())) ::MoveFileA(aside.c_str(), WithoutBackslash(folder_).c_str());
}

// ---- CD image -----------------------------------------------------------------------

namespace {

const char* const kCdImageNames[] = {"VideoCD.cue", "VideoCD.bin"};

}  // namespace

BOOL CdImageFiles::Prepare(const std::string& folder) {
  folder_ = WithBackslash(folder.c_str());
  building_ = false;
  madeFolder_ = !FolderExists(folder_.c_str());
  if (folder_.empty() || !CreateFolderPath(folder_.c_str())) return FALSE;
  // A build that never ended (the program stopped) left its earlier image
  // aside: that one is whole, what stands in its place may not be.
  if (FolderExists(AsideFolder().c_str())) PutBack();
  return TRUE;
}

BOOL CdImageFiles::BeginBuild() {
  if (folder_.empty() || !CreateFolderPath(AsideFolder().c_str())) return FALSE;
  for (const char* name : kCdImageNames) {
    std::string path = folder_ + name;
    if (FileExists(path.c_str()) && !::MoveFileExA(path.c_str(), (AsideFolder() + name).c_str(),
                                                   MOVEFILE_REPLACE_EXISTING)) {
      PutBack();
      return FALSE;
    }
  }
  building_ = true;
  return TRUE;
}

void CdImageFiles::Keep() {
  if (folder_.empty()) return;
  building_ = false;
  DeleteFolderTree(AsideFolder().c_str(), NULL);
}

void CdImageFiles::Discard() {
  if (folder_.empty()) return;
  if (building_) {
    for (const char* name : kCdImageNames) ::DeleteFileA((folder_ + name).c_str());
    building_ = false;
  }
  if (FolderExists(AsideFolder().c_str())) PutBack();
  if (madeFolder_) ::RemoveDirectoryA(folder_.c_str());
}

void CdImageFiles::PutBack() {
  for (const char* name : kCdImageNames) {
    std::string aside = AsideFolder() + name;
    if (FileExists(aside.c_str())) ::MoveFileExA(aside.c_str(), (folder_ + name).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  ::RemoveDirectoryA(AsideFolder().c_str());
}
