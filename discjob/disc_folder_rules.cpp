/*
 * Holds the shared checks on a job's disc folder as plain functions with no windows. A label is
 * first checked to name a folder of its own, then joined onto the output folder within a buffer
 * size. A folder listing is judged to be a DVD job's own only by the marker file and a strict
 * authored layout. Folder paths are compared through a normalized key, so the temporary folder
 * clash check ignores case, slash kind and trailing slashes.
 */
#include "discjob/disc_folder_rules.h"

#include <cctype>
#include <cstring>

namespace disc_folder {

const char kEmptyLabelText[] = "The Disc Label can't be empty.\n\nPlease edit it again.";
const char kTooLongText[] =
    "The output folder and the Disc Label make a path that is too long.\n\n"
    "Please choose a shorter output folder or Disc Label.";

bool LabelNamesOwnFolder(const char* label) {
  if (label == NULL) return false;
  // A separator sends the label to another folder, so it is refused before any character is looked
  // at.
  if (strpbrk(label, "\\/") != NULL) return false;
  // Returns true at the first character that is neither a dot nor a blank. For example "..a"
  // passes at 'a', while "" and ". ." fall through to false.
  for (const char* c = label; *c != 0; ++c)
    if (*c != '.' && !isspace(static_cast<unsigned char>(*c))) return true;
  return false;
}

bool JoinDiscFolder(const char* outputFolder, const char* label, size_t capacity, std::string* folder) {
  // NULL parts count as empty, and no separator is added between the output folder and the label.
  std::string joined = std::string(outputFolder != NULL ? outputFolder : "") + (label != NULL ? label : "") + "\\";
  // The +1 is the terminating zero. With capacity 260, a joined path of 259 characters fits and
  // one of 260 is refused.
  if (joined.size() + 1 > capacity) return false;
  *folder = joined;
  return true;
}

namespace {

std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsLayoutExtension(const std::string& ext) { return ext == "IFO" || ext == "BUP" || ext == "VOB"; }

// VIDEO_TS.IFO and the like, VTS_01_0.IFO and the like.
bool IsAuthoredFileName(const std::string& name) {
  std::string n = Upper(name);
  if (n.size() == 12 && n.compare(0, 9, "VIDEO_TS.") == 0) return IsLayoutExtension(n.substr(9));
  // For "VTS_01_0.IFO", positions 4, 5 and 7 must be digits, 6 an underscore and 8 the dot, within
  // exactly 12 characters.
  if (n.size() != 12 || n.compare(0, 4, "VTS_") != 0 || n[6] != '_' || n[8] != '.') return false;
  return isdigit(static_cast<unsigned char>(n[4])) && isdigit(static_cast<unsigned char>(n[5])) &&
         isdigit(static_cast<unsigned char>(n[7])) && IsLayoutExtension(n.substr(9));
}

}  // namespace

const char kDiscJobMarker[] = "~QuorbelDiscJob-5E3A9C21.mark";

bool MadeByDvdJob(const std::vector<Entry>& entries) {
  bool marked = false;
  for (const Entry& entry : entries) {
    std::string name = Upper(entry.name);
    // The marker matches without case and only as a file. A folder of that name goes on to the
    // layout check and fails it.
    if (!entry.isFolder && name == Upper(kDiscJobMarker)) {
      marked = true;
      continue;
    }
    // Any entry other than a VIDEO_TS or AUDIO_TS folder ends the scan with false, as does a
    // subfolder or a foreign file inside them.
    if (!entry.isFolder || (name != "VIDEO_TS" && name != "AUDIO_TS")) return false;
    for (const Entry& file : entry.entries)
      if (file.isFolder || !IsAuthoredFileName(file.name)) return false;
  }
  // An authored layout without the marker gives false. A listing of only the marker, or an empty
  // listing, gives true.
  return marked || entries.empty();
}

namespace {

// Upper case, backslashes only, one trailing backslash.
std::string FolderKey(const std::string& path) {
  std::string key = Upper(path);
  for (char& c : key)
    if (c == '/') c = '\\';
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key + "\\";
}

}  // namespace

bool IsSameOrInside(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::string p = FolderKey(path), f = FolderKey(folder);
  // Prefix test on the keys. For path "C:\A\B" and folder "C:\A", "C:\A\B\" begins with "C:\A\",
  // so the result is true.
  return p.compare(0, f.size(), f) == 0;
}

std::string TempFolderClash(const std::string& outputFolder, const std::string& discFolder,
                            const std::string& tempFolder) {
  const char kEnd[] = "\n\nThe Temp Folder is emptied at every job. Please choose another Output Folder, Disc Label "
                      "or Temp Folder.";
  // With no temporary folder set, nothing can clash.
  if (tempFolder.empty()) return "";
  // The three cases are tried in this order and the first match gives the box. The output folder
  // is tested first, so it is named even when the disc folder would clash too.
  if (IsSameOrInside(outputFolder, tempFolder))
    return "The Output Folder\n" + outputFolder + "\nlies in the Temp Folder\n" + tempFolder + kEnd;
  if (IsSameOrInside(discFolder, tempFolder))
    return "The disc folder\n" + discFolder + "\nlies in the Temp Folder\n" + tempFolder + kEnd;
  if (IsSameOrInside(tempFolder, discFolder))
    return "The disc folder\n" + discFolder + "\nholds the Temp Folder\n" + tempFolder + kEnd;
  return "";
}

}  // namespace disc_folder
