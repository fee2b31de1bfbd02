/*
 * Code-page text goes to wide text and then to UTF-8 through the system's converters. UTF-8 goes
 * to wide text through Utf16FromUtf8's strict check.
 */
#include "standins/common/path_text.h"

#include <windows.h>

#include "standins/common/utf8_files.h"

namespace {

std::wstring WideFromCodePage(UINT codePage, const char* text, int length) {
  if (text == NULL || length == 0) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, text, length, NULL, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text, length, &wide[0], n);
  return wide;
}

}  // namespace

std::string Utf8FromAnsi(const char* text) {
  if (text == NULL) return std::string();
  // With length -1 the wide text keeps its terminator, and c_str() stops at it.
  return Utf8FromWide(WideFromCodePage(CP_ACP, text, -1).c_str());
}

std::string Utf8FromAnsi(const std::string& text) { return Utf8FromAnsi(text.c_str()); }

std::string Utf8FromWide(const wchar_t* text) {
  if (text == NULL || *text == L'\0') return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  // n counts the terminator, so 1 or less leaves nothing to write. The string is cut back by one
  // after the second call.
  if (n <= 1) return std::string();
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], n, NULL, NULL);
  utf8.resize(static_cast<size_t>(n - 1));
  return utf8;
}

std::wstring WideFromUtf8(const std::string& text) {
  std::u16string wide;
  if (!Utf16FromUtf8(text, &wide)) return std::wstring();
  return std::wstring(wide.begin(), wide.end());
}
