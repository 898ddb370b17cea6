// SPDX-License-Identifier: MIT
#include "ui/design_layout.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace kelvane {

double DesignScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  // A screen of 96 dots per inch gives 0.8, one of 144 gives 1.2.
  return screen->logicalDotsPerInch() / DesignDpi;
}

int DesignLayout::Px(int designPixels) const {
  // Halves round away from zero. At scale 0.8, 16 design pixels are 12.8 and become 13.
  return static_cast<int>(std::lround(designPixels * scale_));
}

QRect DesignLayout::Rect(int left, int top, int width, int height) const {
  // Position and size round separately, so an edge can be a pixel off its own scaled position: at
  // 0.8, left 3 and width 3 end at 2 + 2 = 4, while Px(6) is 5.
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QSize DesignLayout::Size(int width, int height) const { return QSize(Px(width), Px(height)); }

void DesignLayout::Place(QWidget& widget, int left, int top, int width, int height) const {
  widget.setGeometry(Rect(left, top, width, height));
}

void DesignLayout::Move(QWidget& widget, int left, int top) const {
  widget.move(Px(left), Px(top));
}

void DesignLayout::PlaceLabelBefore(QLabel& label, int left, int top,
                                    const QWidget& named) const {
  // The width is read below, so the label must first take the size of its text.
  label.adjustSize();
  const int limit = named.x() - Px(LabelGap);
  int x = Px(left);
  // At scale 1, a label 100 wide at 16 before a control at 112 would end at 116, past the limit of
  // 108, so it moves to 8. It never starts left of the parent's edge.
  if (x + label.width() > limit) x = std::max(0, limit - label.width());
  label.move(x, Px(top));
}

void DesignLayout::PlaceWrappedLabel(QLabel& label, int left, int top, int width,
                                     int height) const {
  const QRect design = Rect(left, top, width, height);
  const QFontMetrics metrics(label.font());
  // A word is not broken when lines wrap, so the widest one sets the least width of the box.
  int widestWord = 0;
  for (const QString& word : label.text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
    widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
  }
  const QMargins margins = label.contentsMargins();
  const int needed = widestWord + 2 * label.margin() + margins.left() + margins.right();
  const int boxWidth = std::max(design.width(), needed);
  // QRect's right() is the last pixel inside, hence the + 1. A box from 100 to 150 that needs 70
  // starts at 80. If the left edge stops at 0, the box extends to the right after all.
  const int boxLeft = std::max(0, design.right() + 1 - boxWidth);
  // Asked for the final width, as a wider box may need fewer lines.
  const int boxHeight = std::max(design.height(), label.heightForWidth(boxWidth));
  label.setGeometry(boxLeft, design.top(), boxWidth, boxHeight);
}

int DesignLayout::FontPx(int designPixelHeight) const {
  // At scale 0.8 a height of 17 is 13.6 and becomes 13. The lower bound is there because Qt
  // accepts only pixel sizes above 0.
  return std::max(1, static_cast<int>(std::trunc(designPixelHeight * scale_)));
}

QFont DesignLayout::Font(int pixelHeight, bool bold, bool underline, const QString& family) const {
  QFont font(family);
  font.setPixelSize(FontPx(pixelHeight));
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

Font PageFontOf(const QFont& font, double scale) {
  Font result;
  result.Name = font.family().toStdString();
  result.Style = (font.bold() ? FontBold : 0u) | (font.italic() ? FontItalic : 0u) |
                 (font.underline() ? FontUnderline : 0u);
  result.SetPixelsPerInch(static_cast<int>(scale * DesignDpi + 0.5));
  // The font must have been given its size in pixels, as Font does: pixelSize() is -1 for one
  // sized in points.
  result.SetHeight(-font.pixelSize());
  return result;
}

}  // namespace kelvane
