// Files named in UTF-8: the one form in which the stand-ins' cores, and
// FFmpeg, take paths. On Windows a name goes to the system in its wide
// form: the C library's narrow calls would read it in the code page, where
// a name such as "Müller.avi" reads differently and a Greek or CJK name
// cannot be said at all.
#pragma once

#include <cstdio>
#include <string>

// fopen and remove for a UTF-8 path. On Windows a path that is not UTF-8
// opens and removes nothing; elsewhere a name is its bytes.
FILE* OpenUtf8File(const std::string& path, const char* mode);
bool RemoveUtf8File(const std::string& path);

// The UTF-16 form of UTF-8 text; false (and nothing) when the text is not
// UTF-8: a broken or overlong sequence, a surrogate or a value above
// U+10FFFF.
bool Utf16FromUtf8(const std::string& text, std::u16string* wide);
