// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace kelvane {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0x00BBGGRR, the colour reference of metafile records.
constexpr std::uint32_t ToColorRef(Color c) {
  return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
         (static_cast<std::uint32_t>(c.b) << 16);
}
constexpr Color FromColorRef(std::uint32_t ref) {
  return {static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
          static_cast<std::uint8_t>((ref >> 16) & 0xFF)};
}

inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Blue{0, 0, 255};
// The desktop's button face and window colours, as the windows are designed.
inline constexpr Color ButtonFace{240, 240, 240};
inline constexpr Color WindowColor{255, 255, 255};
// The colour a string grid draws its lines in.
inline constexpr Color GridLineColor{160, 160, 160};

}  // namespace kelvane
