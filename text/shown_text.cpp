// SPDX-License-Identifier: MIT
#include "text/shown_text.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace kelvane {

namespace {

// Characters that print nothing, or nothing a reader could tell from a
// blank or from no character at all.
bool Invisible(char32_t c) {
  // The final mask test catches the last two code points of every plane: 0x1FFFE and 0x1FFFF both
  // give 0xFFFE once masked.
  return (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
         c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF ||
         (c >= 0xE0000 && c <= 0xE0FFF) || (c & 0xFFFE) == 0xFFFE;
}

constexpr const char* Hex = "0123456789abcdef";

// Writes the highest digit first and keeps leading zeros, so an escape has a fixed width: 0xA0
// with 4 digits gives 00a0.
void AppendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Hex[(value >> shift) & 0xF];
}

void AppendControl(std::string& out, unsigned char c) {
  static constexpr std::array<std::pair<unsigned char, char>, 8> Named = {{
      {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'},
      {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}, {0x1B, 'e'},
  }};
  out += '\\';
  for (const auto& [code, letter] : Named) {
    if (c == code) {
      out += letter;
      return;
    }
  }
  out += 'x';
  AppendHex(out, c, 2);
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t limit) {
  std::string shown;
  shown.reserve(std::min<std::size_t>(text.size(), limit == 0 ? text.size() : 4 * limit) + 2);
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Char d = DecodeUtf8At(text, at);
    // A malformed byte has length 0 but must still move the scan on by one, or the loop would
    // never end. It also counts as one character.
    const std::size_t size = d.length == 0 ? 1 : d.length;
    // Past the limit the loop goes on decoding without output, because the closing note needs the
    // full count. An escape counts as one character, however long it is written.
    if (limit == 0 || characters < limit) {
      if (d.length == 0) {
        shown += "\\x";
        AppendHex(shown, static_cast<unsigned char>(text[at]), 2);
      } else if (d.codePoint < 0x20 || d.codePoint == 0x7F) {
        AppendControl(shown, static_cast<unsigned char>(d.codePoint));
      } else if (Invisible(d.codePoint)) {
        // Four digits hold nothing above 0xFFFF, so U+E0001 needs the eight-digit form.
        const bool wide = d.codePoint > 0xFFFF;
        shown += wide ? "\\U" : "\\u";
        AppendHex(shown, d.codePoint, wide ? 8 : 4);
      } else {
        shown.append(text.substr(at, size));
      }
    }
    ++characters;
    at += size;
  }
  // A text of exactly `limit` characters gets no note: with 200, the note starts at 201.
  if (limit != 0 && characters > limit) {
    shown += "\u2026 (" + std::to_string(characters) + " characters)";
  }
  return shown;
}

}  // namespace kelvane
