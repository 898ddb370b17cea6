// SPDX-License-Identifier: MIT
#include "ui/color_panel.h"

#include <memory>

#include <QColor>
#include <QStyle>
#include <QStyleFactory>

namespace kelvane {

QColor ToQColor(Color color) { return QColor(color.r, color.g, color.b); }

ColorPanel::ColorPanel(Color color, QWidget* parent) : QWidget(parent), color_(color) {
  setAutoFillBackground(true);
  SetFillColor(color);
}

void ColorPanel::SetFillColor(Color color) {
  color_ = color;
  setPalette(DesignedPalette(color));
}

namespace {

// Qt's light scheme, read once from the Fusion style (built into Qt Widgets),
// whatever style and palette the desktop chose.
const QPalette& LightScheme() {
  static const QPalette scheme = [] {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
  }();
  return scheme;
}

}  // namespace

QPalette DesignedPalette(Color window, Color base) {
  QPalette palette = LightScheme();
  const QColor windowColor = ToQColor(window);
  const QColor baseColor = ToQColor(base);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, windowColor);
    palette.setColor(group, QPalette::Base, group == QPalette::Disabled ? windowColor : baseColor);
    // Every role counts as set: nothing is taken from the application's palette.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(group, r, palette.brush(group, r));
    }
  }
  return palette;
}

QPalette DarkDesktopPalette() {
  const QColor window(53, 53, 53);
  const QColor base(42, 42, 42);
  const QColor text(255, 255, 255);
  const QColor disabledText(127, 127, 127);
  const QColor highlight(42, 130, 218);
  QPalette palette(text, window, window.lighter(150), window.darker(200), window.darker(150),
                   text, text, base, window);
  palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, text);
  palette.setColor(QPalette::Link, highlight);
  palette.setColor(QPalette::LinkVisited, highlight.lighter(130));
  palette.setColor(QPalette::ToolTipBase, window);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 128));
  palette.setColor(QPalette::BrightText, QColor(255, 80, 80));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
  palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
  return palette;
}

}  // namespace kelvane
