// SPDX-License-Identifier: MIT
#pragma once

#include <QPalette>
#include <QWidget>

#include "gfx/color.h"

namespace kelvane {

// A plain panel filled with one colour; the parent of the controls on it.
// It carries DesignedPalette(color), so the labels, check boxes, radio
// buttons and edit fields on it draw dark text on their designed light
// backgrounds whatever the desktop's colour scheme.
class ColorPanel : public QWidget {
 public:
  explicit ColorPanel(Color color, QWidget* parent = nullptr);

  Color FillColor() const { return color_; }
  void SetFillColor(Color color);

 private:
  Color color_;
};

// What a window cannot take or answer is said in this dark red, which reads
// on the designed light face.
inline constexpr Color ProblemColor{160, 0, 0};

// The colour as Qt spells it.
QColor ToQColor(Color color);

// The light palette the windows are designed in: Qt's own light scheme (the
// one Fusion draws with on a light desktop, whatever the platform theme) with
// the window colour and the edit fields' base colour given. Every role of every colour group is set, so a widget that
// carries it keeps dark text on light backgrounds when the application's
// palette is dark, and follows no later change of that palette. Disabled edit
// fields take the window colour, as in Qt's scheme.
QPalette DesignedPalette(Color window, Color base = White);

// A dark desktop scheme such as Fusion's dark palette: dark window, base and
// buttons, light text, a blue highlight. Not used by the program itself; the
// screenshots and the tests install it as the application palette to show
// the windows under a dark theme.
QPalette DarkDesktopPalette();

}  // namespace kelvane
