// UTF-8 as the stand-ins' cores name files: what counts as UTF-8, and the
// UTF-16 it stands for.
#include <gtest/gtest.h>

#include <string>

#include "standins/common/utf8_files.h"

namespace {

TEST(Utf16FromUtf8, TakesUtf8AndNothingElse) {
  const struct {
    const char* text;
    bool valid;
    std::u16string wide;
  } cases[] = {
      {"", true, u""},
      {"C:\\plain.avi", true, u"C:\\plain.avi"},
      {"M\xc3\xbcller", true, u"M\u00fcller"},
      {"\xe2\x82\xac \xce\x95\xce\xbb", true, u"\u20ac \u0395\u03bb"},
      {"\xf0\x9f\x8e\xac", true, u"\U0001F3AC"},  // beyond 16 bits: a surrogate pair
      {"\xef\xbf\xbf", true, u"\uffff"},
      {"M\xfcller", false, u""},              // Latin-1, not UTF-8
      {"\xc3", false, u""},                   // cut short
      {"\xe2\x82", false, u""},
      {"\xc0\xaf", false, u""},               // overlong
      {"\xe0\x80\xaf", false, u""},
      {"\xf0\x80\x80\xaf", false, u""},
      {"\xed\xa0\x80", false, u""},           // a surrogate
      {"\xf4\x90\x80\x80", false, u""},       // past U+10FFFF
      {"\xf8\x88\x80\x80\x80", false, u""},
      {"\x80", false, u""},                   // a follower alone
      {"a\xc3\x28", false, u""},              // a lead without its follower
  };
  for (const auto& c : cases) {
    std::u16string wide = u"left over";
    EXPECT_EQ(c.valid, Utf16FromUtf8(c.text, &wide)) << c.text;
    EXPECT_EQ(c.wide, wide) << c.text;
  }
}

}  // namespace
