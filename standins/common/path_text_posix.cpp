/*
 * Without a code page, each byte is read as Latin-1 and written as UTF-8.
 */
#include "standins/common/path_text.h"

std::string Utf8FromAnsi(const char* text) {
  std::string utf8;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // A byte at 0x80 or above takes two bytes, so 0xE9 gives 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::string Utf8FromAnsi(const std::string& text) { return Utf8FromAnsi(text.c_str()); }
