// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QWidget>

class QPainter;

namespace kelvane {

// A plain white drawing area whose owner paints it and hears its mouse
// buttons: OnPaint runs with a painter over the whole box on every paint,
// OnMouseDown with the button pressed. Cross-hair cursor. While it has the
// keyboard focus (or the widget named by ShowFocusOf has it) a dotted frame is
// drawn just inside its edge.
class PaintBox : public QWidget {
 public:
  explicit PaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter&)> OnPaint;
  std::function<void(Qt::MouseButton)> OnMouseDown;

  // The frame is drawn also while holder has the focus: the scroll area the
  // box lies in, whose keys move the page.
  void ShowFocusOf(QWidget& holder);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool ShowsFocus() const;

  QWidget* focusHolder_ = nullptr;
};

}  // namespace kelvane
