// SPDX-License-Identifier: MIT
#include "tests/print/support/pdf_check.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvane::test {

// Runs command-line tools through the shell and turns what they print or write into values a test
// can compare: page facts, grey pixels, the box around the ink. ReadPdfInfo and RenderPage quote
// their paths with ShellQuote and go through Run, which throws when a command fails. InkBox then
// works on the rendered pixels alone. TempFolder and EnvGuard undo their change when destroyed.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
      // added and the string reopened: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

namespace {

std::string Capture(const std::string& command, int& status) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer;
  std::size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  const int raw = pclose(pipe);
  // A shell ended by a signal has no exit code; -1 makes Run count it as a failure.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

}  // namespace

std::string Run(const std::string& command) {
  int status = 0;
  std::string output = Capture(command, status);
  if (status != 0) {
    throw std::runtime_error("'" + command + "' failed (" + std::to_string(status) + "): " + output);
  }
  return output;
}

int RunStatus(const std::string& command) {
  int status = 0;
  Capture(command + " >/dev/null 2>&1", status);
  return status;
}

PdfInfo ReadPdfInfo(const std::string& path) {
  std::istringstream lines(Run("pdfinfo " + ShellQuote(path)));
  PdfInfo info;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(line.substr(6));
    if (line.rfind("Title:", 0) == 0) {
      // The search starts after the 6 characters of "Title:"; a blank title gives npos, which
      // substr would throw on.
      const std::size_t start = line.find_first_not_of(' ', 6);
      info.title = start == std::string::npos ? "" : line.substr(start);
    }
    if (line.rfind("Page size:", 0) == 0) {
      std::sscanf(line.c_str() + 10, " %lf x %lf", &info.widthPt, &info.heightPt);
    }
  }
  return info;
}

GrayPage RenderPage(const std::string& path, int page, int dpiX, int dpiY) {
  const TempFolder folder;
  const std::string out = folder.Path() + "/page";
  // With -singlefile the output is exactly page.pgm, without a page number, as the open below
  // expects. Unsmoothed vector edges fall on whole pixels.
  Run("pdftoppm -gray -aaVector no -singlefile -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " -rx " + std::to_string(dpiX) + " -ry " + std::to_string(dpiY) +
      " " + ShellQuote(path) + " " + ShellQuote(out));
  std::ifstream pgm(out + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  GrayPage result;
  pgm >> magic >> result.width >> result.height >> maxValue;
  // Takes just the one whitespace byte that ends the header; skipping more could swallow pixels
  // with values such as 10 or 32.
  pgm.get();
  if (magic != "P5" || maxValue != 255 || result.width <= 0 || result.height <= 0) {
    throw std::runtime_error("pdftoppm wrote no 8-bit grey page");
  }
  result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
  pgm.read(reinterpret_cast<char*>(result.pixels.data()),
           static_cast<std::streamsize>(result.pixels.size()));
  if (!pgm) throw std::runtime_error("pdftoppm's page is truncated");
  return result;
}

Rect InkBox(const GrayPage& page, const Rect& window, int threshold) {
  // Starts inside out, so the first dark pixel sets all four sides: one at x = 12 gives left 12,
  // right 13.
  Rect box{window.right, window.bottom, window.left, window.top};
  // Clipping to the page lets a window reach past its edges.
  const int left = std::max(window.left, 0);
  const int top = std::max(window.top, 0);
  const int right = std::min(window.right, page.width);
  const int bottom = std::min(window.bottom, page.height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (page.At(x, y) >= threshold) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.IsEmpty() ? Rect{} : box;
}

TempFolder::TempFolder() {
  std::string name = "/tmp/kelvane3-test-XXXXXX";
  // mkdtemp replaces the X's in place, so name then holds the real path.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = name;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

EnvGuard::EnvGuard(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // Tells a variable that was unset from one set to an empty string.
    had_ = true;
    old_ = old;
  }
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

EnvGuard::~EnvGuard() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace kelvane::test
