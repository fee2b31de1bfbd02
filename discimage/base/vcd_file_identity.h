// Which file a path names, so that two paths can be told to name one file
// whatever their spelling: a link, a relative or an absolute path, another
// case of the letters where the file system ignores it. Natively the device
// and inode; on Windows the volume serial number and file index of the file
// the path opens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VcdFileIdentity {
  uint64_t volume;  // device, or volume serial number
  uint64_t file;    // inode, or file index
  // Windows only (0 elsewhere): Wine takes the file index from the Unix
  // inode, and its serial numbers do not always tell two Unix file systems
  // apart (those mounted under a drive may all read 0), so two files may
  // share both; the size and the time of the last write set them apart.
  uint64_t size;
  uint64_t written;
};

// False when path names nothing that can be looked at (it does not exist).
bool VcdGetFileIdentity(const char* path, VcdFileIdentity* identity);

inline bool operator==(const VcdFileIdentity& a, const VcdFileIdentity& b) {
  return a.volume == b.volume && a.file == b.file && a.size == b.size && a.written == b.written;
}

// Files by identity, to ask whether a path names one of them.
class CVcdFileSet {
public:
  // Paths that name no file are left out: no other path can name it.
  explicit CVcdFileSet(const std::vector<std::string>& paths);
  // The path given for the file that path names, or NULL.
  const std::string* Find(const std::string& path) const;

private:
  std::vector<std::pair<VcdFileIdentity, std::string>> m_files;
};
