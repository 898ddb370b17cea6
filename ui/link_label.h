// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QLabel>

namespace kelvane {

// A one-line static text that acts as a link: centred, a hand cursor, and a
// callback on a left click.
class LinkLabel : public QLabel {
 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

}  // namespace kelvane
