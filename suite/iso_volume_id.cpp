/*
 * Turns a UTF-8 label into an ISO 9660 volume id. The label is widened to UTF-16, and each
 * character below 0x80 is kept. Each Latin-1 or Latin Extended-A letter is replaced through the
 * tables by its base letters, and any other character by "_". DCharacters then makes capitals and
 * turns what remains outside A-Z and 0-9 into "_". A label that is not UTF-8 skips the tables and
 * goes through DCharacters byte by byte.
 */
#include "suite/iso_volume_id.h"

#include <cstdint>

#include "standins/common/utf8_files.h"

namespace {

// U+00C0 to U+017F: the letter each stands for; '*' marks one of more
// letters (kWide), '_' one that is no letter.
const char kLatin1[] = "AAAAAA*CEEEEIIIIDNOOOOO_OUUUUY**aaaaaa*ceeeeiiiidnooooo_ouuuuy*y";
const char kLatinA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTt"
    "UuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatin1 - 1 == 0x40 && sizeof kLatinA - 1 == 0x80, "one letter per character");

struct WideLetter {
  uint32_t code;
  const char* letters;
};
const WideLetter kWide[] = {{0xC6, "AE"}, {0xDE, "TH"}, {0xDF, "ss"},  {0xE6, "ae"},  {0xFE, "th"},
                            {0x132, "IJ"}, {0x133, "ij"}, {0x152, "OE"}, {0x153, "oe"}};

std::string LettersOf(uint32_t code) {
  char letter = '_';
  // Example: U+00FC is index 0x3C of kLatin1, which holds 'u'; DCharacters later makes it 'U'.
  if (code >= 0xC0 && code < 0x100) letter = kLatin1[code - 0xC0];
  if (code >= 0x100 && code < 0x180) letter = kLatinA[code - 0x100];
  if (letter != '*') return std::string(1, letter);
  // Only '*' entries get here: U+00DF gives "ss", later "SS". A '*' code that kWide lacks falls
  // through to "_".
  for (const WideLetter& wide : kWide)
    if (wide.code == code) return wide.letters;
  return "_";
}

// ISO 9660's d-characters: capital letters, digits and "_".
std::string DCharacters(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  }
  return text;
}

}  // namespace

std::string IsoVolumeIdFromLabel(const std::string& label) {
  std::u16string wide;
  if (!Utf16FromUtf8(label, &wide)) return DCharacters(label);
  std::string id;
  for (size_t at = 0; at < wide.size(); ++at) {
    const char16_t c = wide[at];
    if (c < 0x80) {
      id += static_cast<char>(c);
    } else {
      id += LettersOf(c);
      // A high surrogate has already given one "_" through LettersOf; skipping its low half keeps
      // U+1F3AC to a single "_".
      if (c >= 0xD800 && c <= 0xDBFF && at + 1 < wide.size()) ++at;  // one character beyond 16 bits
    }
  }
  return DCharacters(id);
}
