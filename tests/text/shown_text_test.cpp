// SPDX-License-Identifier: MIT
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvane {
namespace {

// Checks that characters which do not print come out as visible escapes, and that long texts are
// cut with an ellipsis and their full length. Each escaped result is passed through again, so the
// escapes must survive a second pass unchanged. Lengths are counted in characters of the input,
// neither in bytes nor in the escapes written for them.
struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

const ShownCase EscapeCases[] = {
    {"plain description kept", "42.5x26.5x65 (275 gal Vertical)",
     "42.5x26.5x65 (275 gal Vertical)"},
    {"accents and degrees kept", "Cuve d'été 20 °C", "Cuve d'été 20 °C"},
    {"backslash kept", "C:\\tanks\\a.stm", "C:\\tanks\\a.stm"},
    {"terminal escapes", "\x1b[2J\x1b]2;pwned\a48x48",
     "\\e[2J\\e]2;pwned\\a48x48"},
    {"named controls", std::string("\b\t\n\v\f\r", 6), "\\b\\t\\n\\v\\f\\r"},
    {"other C0 controls and DEL", std::string("a\0b\x01\x1f\x7f", 6), "a\\x00b\\x01\\x1f\\x7f"},
    {"no-break space", "90\xc2\xa0%", "90\\u00a0%"},
    {"byte order mark", "\xef\xbb\xbf" "42x26x65", "\\ufeff42x26x65"},
    {"zero-width space and joiner", "4\xe2\x80\x8b" "2\xe2\x80\x8d", "4\\u200b2\\u200d"},
    {"bidi override and isolate", "\xe2\x80\xae" "abc\xe2\x81\xa6", "\\u202eabc\\u2066"},
    {"C1 control", "a\xc2\x9b" "2J", "a\\u009b2J"},
    {"soft hyphen", "Ver\xc2\xadtical", "Ver\\u00adtical"},
    {"tag character", "x\xf3\xa0\x80\x81", "x\\U000e0001"},
    {"Latin-1 byte of a file name", "tank\xe9.stm", "tank\\xe9.stm"},
    {"cut-off sequence", "ab\xe2\x80", "ab\\xe2\\x80"},
    {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"four-byte letter kept", "\xf0\x9f\x9b\xa2", "\xf0\x9f\x9b\xa2"},
};

TEST(ShownText, EscapesWhatDoesNotPrint) {
  for (const auto& c : EscapeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
    // Shown again, an escaped text stays as it is.
    EXPECT_EQ(ShownText(c.shown), c.shown);
  }
}

TEST(ShownText, ShortensLongTexts) {
  // Characters counted as a reader counts them, not bytes: 300 é are 600 bytes.
  std::string accents;
  for (int k = 0; k < 300; ++k) accents += "\xc3\xa9";
  std::string first200;
  // 200 of these are 400 bytes, so a cut made at 200 bytes would keep only 100.
  for (int k = 0; k < 200; ++k) first200 += "\xc3\xa9";
  EXPECT_EQ(ShownText(accents), first200 + "\xe2\x80\xa6 (300 characters)");

  const std::string exact(ShownTextLimit, 'x');
  // A text exactly at the limit stays whole; one character more drops the "y" and adds the note.
  EXPECT_EQ(ShownText(exact), exact);
  EXPECT_EQ(ShownText(exact + "y"), exact + "\xe2\x80\xa6 (201 characters)");

  // Escapes count as the one character they stand for.
  EXPECT_EQ(ShownText(std::string(5, '\x1b') + "abcdef", 6), "\\e\\e\\e\\e\\ea\xe2\x80\xa6 (11 characters)");

  // 100 KB of description: the message stays short.
  const std::string huge(100000, '4');
  EXPECT_EQ(ShownText(huge), std::string(200, '4') + "\xe2\x80\xa6 (100000 characters)");
  // A limit of 0 turns shortening off.
  EXPECT_EQ(ShownText(huge, 0), huge);
}

}  // namespace
}  // namespace kelvane
