#include "ui/design_layout.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvane {

double DesignScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  return screen->logicalDotsPerInch() / DesignDpi;
}

int DesignLayout::Px(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * scale_));
}

QRect DesignLayout::Rect(int left, int top, int width, int height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QSize DesignLayout::Size(int width, int height) const { return QSize(Px(width), Px(height)); }

void DesignLayout::Place(QWidget& widget, int left, int top, int width, int height) const {
  widget.setGeometry(Rect(left, top, width, height));
}

void DesignLayout::Move(QWidget& widget, int left, int top) const {
  widget.move(Px(left), Px(top));
}

int DesignLayout::FontPx(int designPixelHeight) const {
  return std::max(1, static_cast<int>(std::trunc(designPixelHeight * scale_)));
}

QFont DesignLayout::Font(int pixelHeight, bool bold, bool underline, const QString& family) const {
  QFont font(family);
  font.setPixelSize(FontPx(pixelHeight));
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

}  // namespace kelvane
