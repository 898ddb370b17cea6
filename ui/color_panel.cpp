// SPDX-License-Identifier: MIT
#include "ui/color_panel.h"

#include <QColor>

namespace kelvane {

// No alpha is given, so the result is opaque.
QColor ToQColor(Color color) { return QColor(color.r, color.g, color.b); }

ColorPanel::ColorPanel(Color color, QWidget* parent) : QWidget(parent), color_(color) {
  // Without this a plain child widget leaves its background unpainted and its parent shows
  // through.
  setAutoFillBackground(true);
  SetFillColor(color);
}

void ColorPanel::SetFillColor(Color color) {
  color_ = color;
  // Replaces the whole palette, so a role set separately on the panel before is lost.
  setPalette(DesignedPalette(color));
}

namespace {

// Qt's light scheme, the colours Fusion draws with on a light desktop, spelt
// out here: Fusion's own standard palette follows the platform theme's
// appearance and turns dark under a dark GTK or desktop theme.
QPalette MakeLightScheme() {
  const QColor windowText(Qt::black);
  const QColor window(239, 239, 239);
  // The greys are derived from the window's 239. Lighter by 150 would be 358 and stops at white;
  // darker by 130 gives about 184, and darker by 150 about 159.
  const QColor light = window.lighter(150);
  const QColor mid = window.darker(130);
  const QColor dark = window.darker(150);
  const QColor text(Qt::black);
  const QColor base(Qt::white);
  const QColor disabledText(190, 190, 190);
  const QColor shadow = dark.darker(135);
  QColor placeholder = text;
  // About half transparent, so a placeholder looks paler than typed text on whatever base lies
  // under it.
  placeholder.setAlpha(128);

  QPalette scheme(windowText, window, light, dark, mid, text, base);
  scheme.setColor(QPalette::Midlight, mid.lighter(110));
  scheme.setColor(QPalette::Button, window);
  scheme.setColor(QPalette::Shadow, shadow);
  scheme.setColor(QPalette::HighlightedText, Qt::white);
  scheme.setColor(QPalette::Highlight, QColor(48, 140, 198));
  scheme.setColor(QPalette::PlaceholderText, placeholder);
  // The calls above set a role in all groups at once, so the disabled colours must come after them
  // or they would be overwritten.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    scheme.setColor(QPalette::Disabled, role, disabledText);
  }
  scheme.setColor(QPalette::Disabled, QPalette::Base, window);
  scheme.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  scheme.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  scheme.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
  return scheme;
}

// Built on the first call and shared from then on. Callers that change colours work on a copy.
const QPalette& LightScheme() {
  static const QPalette scheme = MakeLightScheme();
  return scheme;
}

}  // namespace

QPalette DesignedPalette(Color window, Color base) {
  QPalette palette = LightScheme();
  const QColor windowColor = ToQColor(window);
  const QColor baseColor = ToQColor(base);
  // The given colours go into all three groups; otherwise a window would change its background
  // when it becomes inactive or disabled.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, windowColor);
    palette.setColor(group, QPalette::Base, group == QPalette::Disabled ? windowColor : baseColor);
    // Every role counts as set: nothing is taken from the application's palette.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      // NoRole is not a colour and lies in the middle of the enumeration, so it is skipped inside
      // the loop rather than left out by the loop's bound.
      if (role == QPalette::NoRole) continue;
      const auto r = static_cast<QPalette::ColorRole>(role);
      // Writing a brush back unchanged looks idle, but it marks the role as set in this group. A
      // role left unmarked would be filled in from the inherited palette.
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
  // The order is window text, button, light, dark, mid, text, bright text, base, window. From 53
  // the shades come to about 79 for light, 26 for dark and 35 for mid. Bright text is replaced
  // below.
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
  // Comes after the general colours for the same reason as in MakeLightScheme: those calls also
  // fill the disabled group.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
  palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
  return palette;
}

}  // namespace kelvane
