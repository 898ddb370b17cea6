// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QLabel>

namespace kelvane {

// A one-line static text that acts as a link: centred, a hand cursor, and a
// callback on a left click. Assistive technology reads it as a link whose
// press action clicks it.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
  // Runs the click callback, as a left click does.
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace kelvane
