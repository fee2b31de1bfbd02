/*
 * Decodes UTF-8 strictly into UTF-16 and opens or removes files named in UTF-8. On Windows a name
 * passes through that decoding to the wide C calls; elsewhere its bytes go to fopen and remove as
 * they are.
 */
#include "standins/common/utf8_files.h"

#include <cstdint>

bool Utf16FromUtf8(const std::string& text, std::u16string* wide) {
  wide->clear();
  std::u16string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    int extra;
    uint32_t value;
    // Continuation bytes, 0xC0 and 0xC1 (overlong only) and 0xF5 and above (past U+10FFFF) are
    // refused as leads.
    if (lead < 0x80) { extra = 0; value = lead; }
    else if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; value = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; value = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; value = lead & 0x07; }
    else return false;
    // A sequence cut short by the end of the text fails.
    if (text.size() - at <= static_cast<size_t>(extra)) return false;
    for (int n = 1; n <= extra; ++n) {
      const unsigned char next = static_cast<unsigned char>(text[at + n]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // The shortest form only, and no surrogates or values past Unicode.
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    // For example, E0 80 80 decodes to 0, which is below kLeast[2], so it is refused.
    if (value < kLeast[extra] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    if (value >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which gives 0xD83D then 0xDE00.
      value -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
    at += static_cast<size_t>(extra) + 1;
  }
  // The result is swapped in only on success, so on failure *wide stays empty.
  wide->swap(out);
  return true;
}

#ifdef _WIN32

namespace {

bool WideName(const std::string& path, std::wstring* name) {
  std::u16string wide;
  if (!Utf16FromUtf8(path, &wide)) return false;
  name->assign(wide.begin(), wide.end());
  return true;
}

}  // namespace

FILE* OpenUtf8File(const std::string& path, const char* mode) {
  std::wstring name, wideMode;
  if (mode == nullptr || !WideName(path, &name)) return nullptr;
  for (const char* m = mode; *m != '\0'; ++m) wideMode.push_back(static_cast<wchar_t>(*m));
  return _wfopen(name.c_str(), wideMode.c_str());
}

bool RemoveUtf8File(const std::string& path) {
  std::wstring name;
  return WideName(path, &name) && _wremove(name.c_str()) == 0;
}

#else

// Here a name is its bytes.
FILE* OpenUtf8File(const std::string& path, const char* mode) {
  return mode != nullptr ? fopen(path.c_str(), mode) : nullptr;
}

bool RemoveUtf8File(const std::string& path) { return remove(path.c_str()) == 0; }

#endif
