// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The 8-bit text of WMF text records, read and written as Windows code page
// 1252 (ANSI, the character set of the fonts the pages use).
namespace kelvane::wmf {

std::string AnsiToUtf8(std::string_view ansi);

// One byte per code point of the UTF-8 text; a code point the code page lacks
// becomes '?', so per-character advances stay paired with the bytes.
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace kelvane::wmf
