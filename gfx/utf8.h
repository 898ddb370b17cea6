// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code points of UTF-8 text. Each byte that does not start a complete,
// shortest-form sequence of a valid code point (no surrogates, at most
// U+10FFFF) becomes one replacement character, and decoding goes on with the
// next byte, so font advances and recorded characters always pair up.
std::u32string DecodeUtf8(std::string_view utf8);

// UTF-16 code units of the code points, surrogate pairs above U+FFFF; a code
// point that UTF-16 cannot hold becomes the replacement character.
std::u16string ToUtf16(std::u32string_view codePoints);

// Appends one code point as UTF-8; an invalid one as the replacement character.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace kelvane
