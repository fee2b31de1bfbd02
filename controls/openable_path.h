// The programs are ANSI: they hold paths in the code page. A file or
// folder whose name has letters the code page lacks is held the way an
// ANSI program on Windows gets it: each part of the path as the code page
// spells it, and a part the code page cannot spell by its short (8.3) name,
// which the system keeps in ASCII for the same file.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

// The path as the program can open it; "" when a part can be held neither
// way (it does not exist, or its volume keeps no short names).
std::string OpenableAnsiPath(const std::wstring& path);

// SHGetPathFromIDListA for a program that must open what it gets: the
// folder or file of the item list into path (MAX_PATH characters).
BOOL GetOpenablePathFromIDList(LPCITEMIDLIST idList, char* path);
