// Paths between the forms the stand-ins meet: the programs hand them over
// in their code page (ANSI), COM in wide strings, and the stand-ins' cores
// and FFmpeg take UTF-8 (utf8_files.h).
#pragma once

#include <string>

// A text of the programs' code page as UTF-8. Natively, where there is no
// code page, Latin-1 stands for it.
std::string Utf8FromAnsi(const char* text);
std::string Utf8FromAnsi(const std::string& text);

#ifdef _WIN32
// Wide text as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const wchar_t* text);
// UTF-8 as wide text; "" when the text is not UTF-8.
std::wstring WideFromUtf8(const std::string& text);
#endif
