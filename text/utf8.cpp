// SPDX-License-Identifier: MIT
#include "text/utf8.h"

namespace kelvane {

namespace {

bool IsValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

Utf8Char DecodeUtf8At(std::string_view utf8, std::size_t at) {
  // Where char is signed, a byte such as 0xC3 would be negative and pass the ASCII test below
  // without this cast.
  const auto lead = static_cast<unsigned char>(utf8[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  // The lead byte gives the length and the top bits, and each later byte adds six more. E2 82 AC
  // starts with 2, grows to 0x82 and ends as 0x20AC.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // `at` is below the size, so this subtraction cannot wrap.
  if (utf8.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  // `smallest` rejects overlong forms: C0 80 decodes to 0, below 0x80. F4 90 80 80 is long enough
  // but gives 0x110000, beyond the last code point.
  if (value < smallest || !IsValidCodePoint(value)) return {};
  return {value, length};
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string codePoints;
  codePoints.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Utf8Char d = DecodeUtf8At(utf8, at);
    if (d.length == 0) {
      codePoints.push_back(ReplacementCharacter);
      // Only the one byte is skipped, so E2 82 41 becomes two replacement characters and then A.
      ++at;
    } else {
      codePoints.push_back(d.codePoint);
      at += d.length;
    }
  }
  return codePoints;
}

std::u16string ToUtf16(std::u32string_view codePoints) {
  std::u16string units;
  units.reserve(codePoints.size());
  for (char32_t c : codePoints) {
    if (!IsValidCodePoint(c)) c = ReplacementCharacter;
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      // The remaining 20 bits are split ten and ten: U+1F600 leaves 0xF600, which gives D83D and
      // DE00.
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return units;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Replacing first keeps the branches below within four bytes; the replacement itself takes the
  // three-byte one.
  if (!IsValidCodePoint(c)) c = ReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace kelvane
