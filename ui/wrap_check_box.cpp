// SPDX-License-Identifier: MIT
#include "ui/wrap_check_box.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>

namespace kelvane {

// The box itself draws only its indicator; the caption is a word-wrapping label
// beside it that lets the mouse through, so a click anywhere toggles the box.
WrapCheckBox::WrapCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(parent), caption_(new QLabel(caption, this)) {
  caption_->setWordWrap(true);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The box's own text is empty: its name is the caption the label shows.
  setAccessibleName(caption);
  connect(this, &QCheckBox::clicked, this, [this] {
    if (onClick_) onClick_();
  });
  PlaceCaption();
}

QString WrapCheckBox::Caption() const { return caption_->text(); }

void WrapCheckBox::SetCaption(const QString& caption) {
  caption_->setText(caption);
  setAccessibleName(caption);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void WrapCheckBox::PlaceCaption() {
  const int left = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                   style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  caption_->setGeometry(left, 0, std::max(0, width() - left), height());
}

void WrapCheckBox::resizeEvent(QResizeEvent* event) {
  QCheckBox::resizeEvent(event);
  PlaceCaption();
}

void WrapCheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  if (event->type() == QEvent::StyleChange) PlaceCaption();
}

}  // namespace kelvane
