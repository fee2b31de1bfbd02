// The names of a running file dialog as an ANSI program can open them.
// The system's dialog knows its folder and the chosen files by their wide
// names; an ANSI program gets them through the code page, which turns a
// letter it lacks into "?" - a name that names nothing. These helpers read
// what the dialog knows in wide form and put it into code-page names
// (openable_path.h): before the dialog reads its name field, and after it
// has written the program's name list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace file_dialog_names {

// The dialog's folder; "" when it does not say.
std::wstring Folder(HWND dialog);

// The names in the dialog's name field: one, or several in quotes.
std::vector<std::wstring> TypedNames(HWND dialog);

// The files selected in the dialog's file list, in full.
std::vector<std::wstring> SelectedPaths(HWND dialog);

// The chosen files in full: the typed names, in the folder unless a name
// is a full path itself.
std::vector<std::wstring> ChosenPaths(HWND dialog);

// Called when the user confirms, before the dialog reads its name field:
// names there that the code page cannot hold (typed, or already lost to
// "?" while the file list's selection holds them) are replaced by names
// the program can open. True when the field was rewritten.
bool HoldNamesInCodePage(HWND dialog);

// The program's name list (one full path, or a folder and the names in
// it, each ended by a zero, then a zero) for chosen files, in code-page
// names; false when one cannot be held or the list does not fit size.
bool OpenableNameList(const std::vector<std::wstring>& chosen, char* buffer, DWORD size);

}  // namespace file_dialog_names
