#include "controls/file_dialog_names.h"

#include <commdlg.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "controls/openable_path.h"

namespace file_dialog_names {

namespace {

// WM_GETISHELLBROWSER: the explorer dialog's browser, and through it the
// file list.
const UINT kGetShellBrowser = WM_USER + 7;

// The name field: the combo box of newer dialogs, else the plain edit.
HWND NameField(HWND dialog) {
  HWND combo = ::GetDlgItem(dialog, cmb13);
  return combo != NULL ? combo : ::GetDlgItem(dialog, edt1);
}

bool IsFullPath(const std::wstring& name) {
  return (name.size() > 1 && name[1] == L':') || (!name.empty() && (name[0] == L'\\' || name[0] == L'/'));
}

std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// A name the code page cannot hold, or one whose letters were already
// lost to "?" (which no file name holds).
bool NeedsHelp(const std::wstring& name) {
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, NULL, 0, NULL, &lossy);
  return lossy || name.find(L'?') != std::wstring::npos;
}

std::string LastPart(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The name as the code page gives it to an ANSI window: a letter it lacks
// becomes a look-alike or "?".
std::string LossyForm(const std::wstring& name) {
  std::string ansi(name.size() * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, &ansi[0], static_cast<int>(ansi.size()), NULL, NULL);
  ansi.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return ansi;
}

// The selected files whose names the typed ones are, lost letters and
// all, in the typed order; empty unless each typed name is one of them (a
// "?" may be a pattern the user typed).
std::vector<std::wstring> SelectedFilesTyped(HWND dialog, const std::vector<std::wstring>& typed) {
  const std::vector<std::wstring> selected = SelectedPaths(dialog);
  std::vector<std::wstring> paths;
  for (const std::wstring& name : typed) {
    const std::string wanted = LossyForm(name.substr(name.find_last_of(L'\\') + 1));
    size_t found = 0;
    while (found < selected.size() &&
           LossyForm(selected[found].substr(selected[found].find_last_of(L'\\') + 1)) != wanted)
      ++found;
    if (found == selected.size()) return std::vector<std::wstring>();
    paths.push_back(selected[found]);
  }
  return paths;
}

}  // namespace

std::wstring Folder(HWND dialog) {
  // As an item list: the one form of it an ANSI dialog does not give in
  // the code page.
  LRESULT size = ::SendMessageA(dialog, CDM_GETFOLDERIDLIST, 0, 0);
  if (size <= 0 || size > 65536) return std::wstring();
  std::vector<BYTE> idList(static_cast<size_t>(size));
  wchar_t folder[MAX_PATH] = L"";
  LRESULT got = ::SendMessageA(dialog, CDM_GETFOLDERIDLIST, static_cast<WPARAM>(size),
                               reinterpret_cast<LPARAM>(idList.data()));
  if (got <= 0 || !::SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(idList.data()), folder))
    return std::wstring();
  return folder;
}

std::vector<std::wstring> TypedNames(HWND dialog) {
  std::vector<std::wstring> names;
  HWND field = NameField(dialog);
  if (field == NULL) return names;
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(field)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(field, &text[0], static_cast<int>(text.size()))));
  if (text.find(L'"') == std::wstring::npos) {
    if (!text.empty()) names.push_back(text);
    return names;
  }
  for (size_t at = text.find(L'"'); at != std::wstring::npos; at = text.find(L'"', at)) {
    size_t end = text.find(L'"', at + 1);
    if (end == std::wstring::npos) break;
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::vector<std::wstring> SelectedPaths(HWND dialog) {
  std::vector<std::wstring> paths;
  IShellBrowser* browser = reinterpret_cast<IShellBrowser*>(::SendMessageA(dialog, kGetShellBrowser, 0, 0));
  IShellView* view = NULL;
  if (browser == NULL || FAILED(browser->QueryActiveShellView(&view)) || view == NULL) return paths;
  IDataObject* data = NULL;
  if (SUCCEEDED(view->GetItemObject(SVGIO_SELECTION, IID_IDataObject, reinterpret_cast<void**>(&data))) &&
      data != NULL) {
    FORMATETC format = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (SUCCEEDED(data->GetData(&format, &medium))) {
      HDROP drop = static_cast<HDROP>(medium.hGlobal);
      UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, NULL, 0);
      for (UINT i = 0; i < count; ++i) {
        std::wstring path(::DragQueryFileW(drop, i, NULL, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, &path[0], static_cast<UINT>(path.size())));
        paths.push_back(path);
      }
      ::ReleaseStgMedium(&medium);
    }
    data->Release();
  }
  view->Release();
  return paths;
}

std::vector<std::wstring> ChosenPaths(HWND dialog) {
  std::vector<std::wstring> paths;
  const std::wstring folder = WithBackslash(Folder(dialog));
  for (const std::wstring& name : TypedNames(dialog)) paths.push_back(IsFullPath(name) ? name : folder + name);
  return paths;
}

bool HoldNamesInCodePage(HWND dialog) {
  const std::vector<std::wstring> names = TypedNames(dialog);
  bool needed = false;
  for (const std::wstring& name : names) needed = needed || NeedsHelp(name);
  if (!needed) return false;
  // The typed names when they still hold their letters; else the list's
  // selection, which always does.
  std::vector<std::wstring> paths = ChosenPaths(dialog);
  bool lostAlready = false;
  for (const std::wstring& path : paths)
    lostAlready = lostAlready || (path.find(L'?') != std::wstring::npos &&
                                  ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES);
  if (lostAlready) paths = SelectedFilesTyped(dialog, names);
  if (paths.empty() || paths.size() != names.size()) return false;
  std::vector<std::string> held;
  for (const std::wstring& path : paths) {
    held.push_back(OpenableAnsiPath(path));
    if (held.back().empty()) return false;
  }
  // One name in full; several in the dialog's folder, where it looks them up.
  std::string text = held[0];
  if (held.size() > 1) {
    text.clear();
    for (const std::string& path : held) text += (text.empty() ? "\"" : " \"") + LastPart(path) + "\"";
  }
  return ::SetWindowTextA(NameField(dialog), text.c_str()) != FALSE;
}

bool OpenableNameList(const std::vector<std::wstring>& chosen, char* buffer, DWORD size) {
  if (chosen.empty() || buffer == NULL) return false;
  std::string list;
  if (chosen.size() == 1) {
    list = OpenableAnsiPath(chosen[0]);
    if (list.empty()) return false;
  } else {
    const std::wstring folder = chosen[0].substr(0, chosen[0].find_last_of(L'\\'));
    list = OpenableAnsiPath(folder);
    if (list.empty()) return false;
    for (const std::wstring& path : chosen) {
      std::string held = OpenableAnsiPath(path);
      if (held.empty() || path.compare(0, folder.size(), folder) != 0) return false;
      list.push_back('\0');
      list += LastPart(held);
    }
  }
  list.push_back('\0');
  if (list.size() + 1 > size) return false;
  std::memcpy(buffer, list.data(), list.size());
  buffer[list.size()] = '\0';
  return true;
}

}  // namespace file_dialog_names
