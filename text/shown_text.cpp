// SPDX-License-Identifier: MIT
#include "text/shown_text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kelvane {

namespace {

// One character of UTF-8 text: its code point and how many bytes it takes,
// or nothing for a byte that starts no complete, shortest-form sequence.
struct Decoded {
  std::optional<char32_t> codePoint;
  std::size_t size;
};

Decoded DecodeOne(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t size = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, code = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, code = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return {std::nullopt, 1};
  }
  if (at + size > text.size()) return {std::nullopt, 1};
  for (std::size_t k = 1; k < size; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {std::nullopt, 1};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {std::nullopt, 1};
  }
  return {code, size};
}

// Characters that print nothing, or nothing a reader could tell from a
// blank or from no character at all.
bool Invisible(char32_t c) {
  return (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
         c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF ||
         (c >= 0xE0000 && c <= 0xE0FFF) || (c & 0xFFFE) == 0xFFFE;
}

constexpr const char* Hex = "0123456789abcdef";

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
    const Decoded d = DecodeOne(text, at);
    if (limit == 0 || characters < limit) {
      if (!d.codePoint) {
        shown += "\\x";
        AppendHex(shown, static_cast<unsigned char>(text[at]), 2);
      } else if (*d.codePoint < 0x20 || *d.codePoint == 0x7F) {
        AppendControl(shown, static_cast<unsigned char>(*d.codePoint));
      } else if (Invisible(*d.codePoint)) {
        const bool wide = *d.codePoint > 0xFFFF;
        shown += wide ? "\\U" : "\\u";
        AppendHex(shown, *d.codePoint, wide ? 8 : 4);
      } else {
        shown.append(text.substr(at, d.size));
      }
    }
    ++characters;
    at += d.size;
  }
  if (limit != 0 && characters > limit) {
    shown += "\u2026 (" + std::to_string(characters) + " characters)";
  }
  return shown;
}

}  // namespace kelvane
