// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/geometry.h"

namespace kelvane::test {

// Runs a shell command; returns its standard output. Fails the test (throws
// std::runtime_error) when it exits with a status other than 0.
std::string Run(const std::string& command);
// Runs a shell command; its exit status.
int RunStatus(const std::string& command);
// Quotes a string for the shell.
std::string ShellQuote(const std::string& text);

struct PdfInfo {
  int pages = 0;
  double widthPt = 0;  // of the first page
  double heightPt = 0;
  std::string title;
};
// What pdfinfo says of a file.
PdfInfo ReadPdfInfo(const std::string& path);

// One page rendered by pdftoppm in grey, one byte a pixel, 0 black.
struct GrayPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Page `page` (1-based) at the given resolution, without antialiasing of
// vector drawing so that each dot is either inked or not.
GrayPage RenderPage(const std::string& path, int page, int dpiX, int dpiY);

// The bounding box (right and bottom exclusive) of the pixels darker than
// `threshold` inside `window`; an empty rectangle when there are none.
Rect InkBox(const GrayPage& page, const Rect& window, int threshold = 128);

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  // The names of the files in it.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
};

// Sets an environment variable (or unsets it for null) and restores it.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace kelvane::test
