#pragma once

#include <QWidget>

#include "gfx/color.h"

namespace kelvane {

// A plain panel filled with one colour; the parent of the controls on it.
class ColorPanel : public QWidget {
 public:
  explicit ColorPanel(Color color, QWidget* parent = nullptr);

  Color FillColor() const { return color_; }
  void SetFillColor(Color color);

 private:
  Color color_;
};

// The colour as Qt spells it.
QColor ToQColor(Color color);

}  // namespace kelvane
