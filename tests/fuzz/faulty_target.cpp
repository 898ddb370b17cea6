// SPDX-License-Identifier: MIT
// A fuzz target with planted faults, for checking that the replay driver
// reports them: an input that begins with "throw" makes it throw, one that
// begins with "trap" makes it crash, and anything else passes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("throw")) throw std::runtime_error("planted exception");
  if (input.starts_with("trap")) __builtin_trap();
  return 0;
}
