// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <utility>
#include <string>

namespace kelvane {

// Base of every error the program reports to the user; what() is the text the
// error box shows.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not convert to the number asked for.
class ConvertError : public Error {
 public:
  using Error::Error;
  // The message "'" + text + "'" + rest, the text it quotes kept apart, so
  // that a caller can show the text otherwise.
  ConvertError(std::string text, const std::string& rest)
      : Error("'" + text + "'" + rest), text_(std::move(text)), rest_(rest) {}
  const std::string& Text() const { return text_; }
  const std::string& Rest() const { return rest_; }

 private:
  std::string text_;
  std::string rest_;
};

// Floating-point arithmetic that the hardware would trap: C++ does not, so the
// code that divides or takes a root checks and throws one of these.
class MathError : public Error {
 public:
  using Error::Error;
};

class ZeroDivideError : public MathError {
 public:
  ZeroDivideError() : MathError("Floating point division by zero") {}
};

class InvalidOpError : public MathError {
 public:
  InvalidOpError() : MathError("Invalid floating point operation") {}
};

// The text of the error a malformed metafile raises, a malformed bitmap inside
// one included.
inline constexpr const char* InvalidMetafileText = "Metafile is not valid";

// Throws Error(InvalidMetafileText): the error of every malformed metafile, its
// header, its records and the bitmaps they carry.
[[noreturn]] inline void InvalidMetafile() { throw Error(InvalidMetafileText); }

}  // namespace kelvane
