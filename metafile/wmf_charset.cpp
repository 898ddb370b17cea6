// SPDX-License-Identifier: MIT
#include "metafile/wmf_charset.h"

#include "text/utf8.h"

namespace kelvane::wmf {

namespace {

// Code page 1252 from 0x80 to 0x9F; 0 marks the five unassigned bytes, which
// are read as the C1 control of the same number. The rest is Latin-1.
constexpr char16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t FromAnsi(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0 && High[byte - 0x80] != 0) return High[byte - 0x80];
  return byte;
}

char ToAnsi(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (High[i] != 0 && High[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string utf8;
  utf8.reserve(ansi.size());
  for (const char byte : ansi) AppendUtf8(utf8, FromAnsi(static_cast<unsigned char>(byte)));
  return utf8;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string ansi;
  for (const char32_t codePoint : DecodeUtf8(utf8)) ansi.push_back(ToAnsi(codePoint));
  return ansi;
}

}  // namespace kelvane::wmf
