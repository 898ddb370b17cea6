#include "ui/color_panel.h"

#include <QColor>
#include <QPalette>

namespace kelvane {

QColor ToQColor(Color color) { return QColor(color.r, color.g, color.b); }

ColorPanel::ColorPanel(Color color, QWidget* parent) : QWidget(parent), color_(color) {
  setAutoFillBackground(true);
  SetFillColor(color);
}

void ColorPanel::SetFillColor(Color color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
}

}  // namespace kelvane
