/*
 * Converts a wide path into a code-page path that an ANSI program can open. The root and each
 * named part are converted as they stand. A part the code page cannot spell is replaced by the
 * short name that the file system reports for it. GetOpenablePathFromIDList runs an item list
 * through this and copies the result into the caller's MAX_PATH buffer.
 */
#include "controls/openable_path.h"

#include <cstring>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The text in the code page; false when it lacks a character.
bool InCodePage(const std::wstring& text, std::string* ansi) {
  ansi->clear();
  if (text.empty()) return true;
  BOOL lossy = FALSE;
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), NULL, 0,
                              NULL, &lossy);
  // WC_NO_BEST_FIT_CHARS makes lossy report any character without an exact match. A look-alike
  // substitution therefore counts as failure, never as a spelling of some other file.
  if (n <= 0 || lossy) return false;
  ansi->assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &(*ansi)[0], n,
                      NULL, NULL);
  return true;
}

// Where the path's named parts begin: after "C:\", "\\server\share\" or a
// leading separator.
size_t RootLength(const std::wstring& path) {
  // Examples: "C:\a" gives 3 and "C:a" gives 2. "\\srv\share\x" gives 12, because both the server
  // and the share are taken along with their separators. "\x" gives 1 and "a\b" gives 0.
  if (path.size() >= 2 && path[1] == L':') return path.size() > 2 && IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t at = 2;
    for (int parts = 0; parts < 2 && at < path.size(); ++parts) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::string OpenableAnsiPath(const std::wstring& path) {
  size_t root = RootLength(path);
  std::string held;
  if (!InCodePage(path.substr(0, root), &held)) return std::string();
  for (size_t at = root; at < path.size();) {
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring part = path.substr(at, end - at);
    std::string ansi;
    if (!InCodePage(part, &ansi)) {
      WIN32_FIND_DATAW found;
      // Looks up the path up to and including this part. An empty cAlternateFileName means the
      // part has no short name, and the whole result is then "".
      HANDLE search = FindFirstFileW(path.substr(0, end).c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) return std::string();
      FindClose(search);
      if (found.cAlternateFileName[0] == L'\0' || !InCodePage(found.cAlternateFileName, &ansi))
        return std::string();
    }
    held += ansi;
    // Forward slashes come out as backslashes. For a trailing separator, at moves past the end and
    // the loop stops, so the result keeps one trailing backslash.
    if (end < path.size()) held += '\\';
    at = end + 1;
  }
  return held;
}

BOOL GetOpenablePathFromIDList(LPCITEMIDLIST idList, char* path) {
  if (path == NULL) return FALSE;
  path[0] = '\0';
  wchar_t wide[MAX_PATH];
  if (idList == NULL || !SHGetPathFromIDListW(idList, wide)) return FALSE;
  std::string held = OpenableAnsiPath(wide);
  // A result of MAX_PATH characters or more would not fit with its terminator. On every failure,
  // path is left as "".
  if (held.empty() || held.size() >= MAX_PATH) return FALSE;
  memcpy(path, held.c_str(), held.size() + 1);
  return TRUE;
}
