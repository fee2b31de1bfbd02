#include "discjob/job_temp_folder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "suite/app_utils.h"

namespace {

const char kRunPrefix[] = "run-";
const char kLockSuffix[] = ".lock";

// Each dialog of the process gets a number of its own.
LONG NextSerial() {
  static volatile LONG serial = 0;
  return ::InterlockedIncrement(&serial);
}

bool IsRunFolderName(const std::string& name) {
  if (name.compare(0, strlen(kRunPrefix), kRunPrefix) != 0 || name.size() == strlen(kRunPrefix)) return false;
  for (size_t i = strlen(kRunPrefix); i < name.size(); ++i)
    if (!(name[i] >= '0' && name[i] <= '9') && name[i] != '-') return false;
  return true;
}

// True when the lock of a run folder is held by a running program. A lock
// that can be deleted (or is gone) is held by nobody.
bool LockHeld(const std::string& lock) {
  if (::DeleteFileA(lock.c_str())) return false;
  DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

JobTempFolder::JobTempFolder() : lock_(INVALID_HANDLE_VALUE) {
  char name[48];
  snprintf(name, sizeof name, "%s%lu-%ld", kRunPrefix, static_cast<unsigned long>(::GetCurrentProcessId()),
           static_cast<long>(NextSerial()));
  name_ = name;
}

JobTempFolder::~JobTempFolder() { Release(); }

void JobTempFolder::CleanEnded(const std::string& root) {
  std::string base = root;
  while (!base.empty() && base.back() == '\\') base.pop_back();
  std::vector<FolderEntry> entries;
  if (base.empty() || !ListFolderEntries(base, &entries)) return;
  for (const FolderEntry& entry : entries) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY) || !IsRunFolderName(entry.longName)) continue;
    if (LockHeld(base + "\\" + entry.longName + kLockSuffix)) continue;
    DeleteFolderTree(entry.path.c_str(), NULL);
  }
}

BOOL JobTempFolder::Rebuild(const std::string& root) {
  if (root.empty()) return FALSE;
  std::string folderRoot = root.back() == '\\' ? root : root + "\\";
  if (folderRoot != root_) Release();
  if (!CreateFolderPath(folderRoot.c_str())) return FALSE;
  if (lock_ == INVALID_HANDLE_VALUE) {
    // Taken before the folder is made, so a cleaner never sees the folder
    // without its lock.
    std::string lock = folderRoot + name_ + kLockSuffix;
    lock_ = ::CreateFileA(lock.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (lock_ == INVALID_HANDLE_VALUE) return FALSE;
    root_ = folderRoot;
    path_ = folderRoot + name_ + "\\";
  }
  CleanEnded(folderRoot);
  return RecreateFolder(path_.c_str(), NULL);
}

void JobTempFolder::Delete() {
  if (!path_.empty() && FolderExists(path_.c_str())) DeleteFolderTree(path_.c_str(), NULL);
}

void JobTempFolder::Release() {
  Delete();
  if (lock_ != INVALID_HANDLE_VALUE) {
    ::CloseHandle(lock_);
    lock_ = INVALID_HANDLE_VALUE;
  }
  // Only an empty root goes: anything else in it is not this dialog's.
  if (!root_.empty()) ::RemoveDirectoryA(root_.c_str());
  root_.clear();
  path_.clear();
}
