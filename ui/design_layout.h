// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "gfx/font.h"

class QLabel;
class QWidget;

namespace kelvane {

// The windows are laid out in pixels of a design made at 120 pixels per inch.
inline constexpr double DesignDpi = 120.0;

// The least space between a label and the control it names, design pixels.
inline constexpr int LabelGap = 4;

// The family every window and page names; fontconfig maps it to Liberation Sans.
inline const QString DesignFontFamily = QStringLiteral("Arial");

// The primary screen's logical dots per inch divided by DesignDpi (1 when there
// is no screen). A window takes it once, when it is created.
double DesignScale();

// Design pixels scaled to the screen at the scale a window took when it was
// created. Positions and sizes round to the nearest pixel; font heights are
// truncated toward zero (and never below 1).
class DesignLayout {
 public:
  explicit DesignLayout(double scale = DesignScale()) : scale_(scale) {}

  double Scale() const { return scale_; }
  int Px(int designPixels) const;
  QRect Rect(int left, int top, int width, int height) const;
  QSize Size(int width, int height) const;

  // Places the widget (relative to its parent) at the design rectangle.
  void Place(QWidget& widget, int left, int top, int width, int height) const;
  // Moves the widget to the design position, keeping its own size ("auto" size).
  void Move(QWidget& widget, int left, int top) const;

  // An auto-size label at its design position, as wide as its text in its own
  // font. Where that text would reach the control it names (a sibling to its
  // right), the label ends LabelGap design pixels before that control instead.
  void PlaceLabelBefore(QLabel& label, int left, int top, const QWidget& named) const;
  // A word-wrapping label in its design box. Where its widest word needs more
  // width, the box grows to its left (its right edge stays); where its lines
  // need more height, it grows downward.
  void PlaceWrappedLabel(QLabel& label, int left, int top, int width, int height) const;

  // A font whose character height is the given design pixels.
  QFont Font(int pixelHeight, bool bold = false, bool underline = false,
             const QString& family = DesignFontFamily) const;
  int FontPx(int designPixelHeight) const;

 private:
  double scale_;
};

// A window font as a page font: its family and style, its height in pixels at
// the resolution of the layout scale it was made for (DesignDpi × scale), so
// that its size in points carries over to the printer.
Font PageFontOf(const QFont& font, double scale);

}  // namespace kelvane
