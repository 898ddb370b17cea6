// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QCheckBox>
#include <QString>

class QLabel;

namespace kelvane {

// A check box whose caption wraps within its width, beside the indicator and
// centred on it vertically. The whole box is clickable. The click callback runs
// after the user changed the check (mouse or keyboard); SetChecked does not run
// it. Its accessible name is its caption.
class WrapCheckBox : public QCheckBox {
 public:
  explicit WrapCheckBox(const QString& caption, QWidget* parent = nullptr);

  QString Caption() const;
  void SetCaption(const QString& caption);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

  // The label that shows the wrapped caption.
  QLabel* CaptionLabel() const { return caption_; }

 protected:
  bool hitButton(const QPoint& pos) const override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void PlaceCaption();

  QLabel* caption_;
  std::function<void()> onClick_;
};

}  // namespace kelvane
