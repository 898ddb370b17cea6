// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code points of UTF-8 text. Each byte that does not start a complete,
// shortest-form sequence of a valid code point (no surrogates, at most
// U+10FFFF) becomes one replacement character, and decoding goes on with the
// next byte, so font advances and recorded characters always pair up.
std::u32string DecodeUtf8(std::string_view utf8);

// The code point of the sequence at utf8[at] and its length in bytes; length 0
// when the bytes there start no complete, shortest-form sequence of a valid
// code point. `at` is below utf8.size().
struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 0;
};
Utf8Char DecodeUtf8At(std::string_view utf8, std::size_t at);

// UTF-16 code units of the code points, surrogate pairs above U+FFFF; a code
// point that UTF-16 cannot hold becomes the replacement character.
std::u16string ToUtf16(std::u32string_view codePoints);

// Appends one code point as UTF-8; an invalid one as the replacement character.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace kelvane
