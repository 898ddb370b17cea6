// SPDX-License-Identifier: MIT
#pragma once

// Builds placeable Windows metafiles record by record for tests, including
// deliberately broken ones.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace kelvane::test {

class WmfBuilder {
 public:
  // A record of 16-bit parameter words (given as ints, stored as 16 bits) and
  // optional trailing bytes, padded to a whole word.
  WmfBuilder& Record(std::uint16_t function, std::vector<int> words,
                     std::vector<std::uint8_t> tail = {}) {
    const std::size_t size = 3 + words.size() + (tail.size() + 1) / 2;
    Put32(records_, static_cast<std::uint32_t>(size));
    Put16(records_, function);
    for (const int w : words) Put16(records_, static_cast<std::uint16_t>(w));
    records_.insert(records_.end(), tail.begin(), tail.end());
    if (tail.size() % 2) records_.push_back(0);
    return *this;
  }
  // Bytes appended as they are, for records with a wrong size.
  WmfBuilder& Raw(std::vector<std::uint8_t> bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  Rect bbox{0, 0, 1000, 1000};
  int unitsPerInch = 1000;
  int objects = 8;
  bool endOfFile = true;

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> body = records_;
    if (endOfFile) {
      Put32(body, 3);
      Put16(body, 0);
    }
    std::vector<std::uint8_t> out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    Put16(out, static_cast<std::uint16_t>(bbox.left));
    Put16(out, static_cast<std::uint16_t>(bbox.top));
    Put16(out, static_cast<std::uint16_t>(bbox.right));
    Put16(out, static_cast<std::uint16_t>(bbox.bottom));
    Put16(out, static_cast<std::uint16_t>(unitsPerInch));
    Put32(out, 0);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= out[i] | (out[i + 1] << 8);
    Put16(out, checksum);
    Put16(out, 1);  // memory metafile
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, static_cast<std::uint32_t>(9 + body.size() / 2));
    Put16(out, static_cast<std::uint16_t>(objects));
    Put32(out, 0);  // largest record: not used by readers
    Put16(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  static std::vector<int> ColorWords(Color c) {
    return {c.r | (c.g << 8), c.b};
  }
  // The words of a string's bytes, low byte first, padded.
  static std::vector<int> TextWords(std::string_view text) {
    std::vector<int> words;
    for (std::size_t i = 0; i < text.size(); i += 2) {
      const int low = static_cast<unsigned char>(text[i]);
      const int high = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      words.push_back(low | (high << 8));
    }
    return words;
  }

  static void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
  }

 private:
  std::vector<std::uint8_t> records_;
};

}  // namespace kelvane::test
