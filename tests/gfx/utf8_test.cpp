// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/font_metrics.h"

namespace kelvane {
namespace {

// Checks DecodeUtf8 against a table of good and malformed bytes, holds CharAdvances to the same
// count, then tests a view's end and the encoders.
constexpr char32_t R = ReplacementCharacter;

struct DecodeCase {
  const char* name;
  // Carries its own length, so the embedded nul case keeps all 3 bytes.
  std::string bytes;
  std::u32string codePoints;
};

// A rejected sequence is replaced byte by byte: ED A0 80 would be the surrogate U+D800, so it
// gives three replacements, not one.
const DecodeCase DecodeCases[] = {
    {"ascii", "1\"", U"1\""},
    {"two, three and four bytes", "\xC3\xA9\xE2\x80\xB3\xF0\x9F\x98\x80", U"\u00E9\u2033\U0001F600"},
    {"lone continuation byte", "a\x80z", {U'a', R, U'z'}},
    {"truncated at the end", "a\xE2\x82", {U'a', R, R}},
    {"lead byte before ascii", "\xC3z", {R, U'z'}},
    {"overlong slash", "\xC0\xAF", {R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"invalid lead bytes", "\xFE\xFF", {R, R}},
    {"embedded nul", std::string("a\0b", 3), {U'a', 0, U'b'}},
};

TEST(Utf8, EveryBadByteIsOneReplacementCharacter) {
  for (const auto& c : DecodeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.codePoints);
    EXPECT_EQ(CharAdvances(Font{}, c.bytes).size(), c.codePoints.size());
  }
}

TEST(Utf8, StopsAtTheEndOfTheView) {
  // The euro sign's last byte lies outside the view: it must not be read.
  const std::string euro = "\xE2\x82\xAC";
  // Reading a third byte would give one euro sign instead.
  EXPECT_EQ(DecodeUtf8(std::string_view(euro.data(), 2)), (std::u32string{R, R}));
}

TEST(Utf8, RoundTripsThroughUtf16AndBack) {
  // One character of each UTF-8 length, 1 to 4 bytes; the last needs a surrogate pair, making 5
  // UTF-16 units.
  const std::u32string text = U"A\u00E9\u20AC\U0001F600";
  EXPECT_EQ(ToUtf16(text), u"A\u00E9\u20AC\U0001F600");
  EXPECT_EQ(ToUtf16(std::u32string{0xD800, 0x110000}), (std::u16string{0xFFFD, 0xFFFD}));
  std::string utf8;
  for (const char32_t c : text) AppendUtf8(utf8, c);
  EXPECT_EQ(DecodeUtf8(utf8), text);
}

}  // namespace
}  // namespace kelvane
