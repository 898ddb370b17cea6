// SPDX-License-Identifier: MIT
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QRect>

#include <gtest/gtest.h>

namespace kelvane::test {

// A screen for the probe: its size in device pixels (at 96 dots per inch),
// QT_SCALE_FACTOR, and the design scale the windows are laid out with (0:
// the screen's, 96 / 120).
struct ProbeScreen {
  int width;
  int height;
  const char* scaleFactor;
  double designScale = 0;
};

// What the probe (tests/ui/window_probe.cpp) reported of one run.
struct ProbeReport {
  struct Window {
    QRect frame;
    QSize client;
  };
  struct Control {
    QRect whole;    // in the window's client coordinates
    QRect visible;  // the part of it that shows
  };
  int status = -1;
  std::string output;
  double scale = 0;
  QRect available;
  std::map<std::string, Window> windows;
  std::map<std::string, Control> controls;  // by "window control"
  struct View {
    QRect box;       // the preview's paint box
    QSize viewport;  // its scroll box's viewport
  };
  std::map<std::string, View> views;  // by "first" and "again"
  std::vector<std::string> labels;          // "window state label", each one checked
  std::vector<std::string> faults;
  struct Bars {
    bool horizontal = false;
    bool vertical = false;
    int width = 0;  // the vertical one's
  };
  std::map<std::string, Bars> bars;  // by window
  struct Sizes {
    QSize least;  // the least its content needs
    QSize hint;   // what it asks for
  };
  std::map<std::string, Sizes> least;  // by window
};

inline QRect ReadRect(std::istream& in) {
  int x = 0, y = 0, w = 0, h = 0;
  in >> x >> y >> w >> h;
  return QRect(x, y, w, h);
}

// Runs the probe once on Qt's offscreen platform with the given screen as its
// only one.
// mode: the probe's second argument ("dialogs"), or none.
inline ProbeReport RunProbe(const std::string& rowName, const ProbeScreen& screen,
                            const std::string& mode = "") {
  ProbeReport report;
  std::string tag = rowName;
  for (char& c : tag) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  const std::string config =
      testing::TempDir() + "window_probe_" + std::to_string(getpid()) + "_" + tag + ".json";
  {
    std::ofstream out(config);
    out << R"({"screens": [{"name": "probe", "x": 0, "y": 0, "width": )" << screen.width
        << R"(, "height": )" << screen.height << R"(, "logicalDpi": 96}]})";
  }
  const std::string command = std::string("QT_QPA_PLATFORM='offscreen:configfile=") + config +
                              "' QT_SCALE_FACTOR=" + screen.scaleFactor + " '" +
                              KELVANE_WINDOW_PROBE + "' " +
                              std::to_string(screen.designScale) + " " + mode + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return report;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) report.output += buffer;
  const int raw = pclose(pipe);
  report.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::remove(config.c_str());

  std::istringstream lines(report.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "scale") {
      in >> report.scale;
    } else if (kind == "available") {
      report.available = ReadRect(in);
    } else if (kind == "window") {
      std::string name;
      int w = 0, h = 0;
      in >> name;
      const QRect frame = ReadRect(in);
      in >> w >> h;
      report.windows[name] = {frame, QSize(w, h)};
    } else if (kind == "control") {
      std::string window, name;
      in >> window >> name;
      const QRect whole = ReadRect(in);
      const QRect visible = ReadRect(in);
      report.controls[window + " " + name] = {whole, visible};
    } else if (kind == "view") {
      std::string when;
      int w = 0, h = 0;
      in >> when;
      const QRect box = ReadRect(in);
      in >> w >> h;
      report.views[when] = {box, QSize(w, h)};
    } else if (kind == "label") {
      report.labels.push_back(line.substr(6));
    } else if (kind == "bars") {
      std::string name;
      int h = 0, v = 0, width = 0;
      in >> name >> h >> v >> width;
      report.bars[name] = {h != 0, v != 0, width};
    } else if (kind == "least") {
      std::string name;
      int w = 0, h = 0, hintW = 0, hintH = 0;
      in >> name >> w >> h >> hintW >> hintH;
      report.least[name] = {QSize(w, h), QSize(hintW, hintH)};
    } else if (kind == "fault") {
      report.faults.push_back(line.substr(6));
    }
  }
  return report;
}

}  // namespace kelvane::test
