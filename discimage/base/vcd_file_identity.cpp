/*
 * Tells whether paths name one file by comparing volume and file index (natively device and
 * inode), plus size and last write time on Windows. CVcdFileSet takes each path's identity once,
 * when it is built; Find takes the asked path's identity now and scans the set for an equal one.
 */
#include "discimage/base/vcd_file_identity.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

bool VcdGetFileIdentity(const char* path, VcdFileIdentity* identity) {
  // A null or empty path, or a null identity, fails without touching the file system.
  if (path == NULL || *path == '\0' || identity == NULL) return false;
#ifdef _WIN32
  // No access asked and every sharing allowed: a file that another handle
  // holds deny-write (a source being read) opens all the same.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  // The handle is closed before the result is checked, so a failed query does not leave it open.
  CloseHandle(handle);
  if (!known) return false;
  identity->volume = info.dwVolumeSerialNumber;
  // The two 32-bit halves are joined: high 1, low 2 give 0x100000002.
  identity->file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  identity->written = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                      info.ftLastWriteTime.dwLowDateTime;
#else
  struct stat st;
  if (stat(path, &st) != 0) return false;
  identity->volume = static_cast<uint64_t>(st.st_dev);
  identity->file = static_cast<uint64_t>(st.st_ino);
  // Zero on both sides, so natively operator== compares only device and inode.
  identity->size = 0;
  identity->written = 0;
#endif
  return true;
}

CVcdFileSet::CVcdFileSet(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    VcdFileIdentity identity;
    // On Windows a file rewritten after this point has a new size or write time and no longer
    // matches.
    if (VcdGetFileIdentity(path.c_str(), &identity)) m_files.emplace_back(identity, path);
  }
}

const std::string* CVcdFileSet::Find(const std::string& path) const {
  VcdFileIdentity wanted;
  if (!VcdGetFileIdentity(path.c_str(), &wanted)) return NULL;
  for (const auto& file : m_files)
    if (file.first == wanted) return &file.second;
  return NULL;
}
