// SPDX-License-Identifier: MIT
#include "ui/picture_box.h"

#include <utility>

#include <QImage>
#include <QPainter>

#include "ui/accessibility.h"

namespace kelvane {

PictureBox::PictureBox(PictureMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
  InstallAccessibleInterfaces();
}

const Image& PictureBox::Picture() const {
  if (source_) {
    // Taken out first: a source that throws is not asked again.
    const std::function<Image()> source = std::move(source_);
    source_ = nullptr;
    picture_ = source();
  }
  return picture_;
}

void PictureBox::SetPicture(Image picture, double scale) {
  source_ = nullptr;
  picture_ = std::move(picture);
  scale_ = scale > 0 ? scale : 1.0;
  update();
}

void PictureBox::SetPictureSource(std::function<Image()> source, double scale) {
  picture_ = Image();
  source_ = std::move(source);
  scale_ = scale > 0 ? scale : 1.0;
  update();
}

void PictureBox::SetMode(PictureMode mode) {
  mode_ = mode;
  update();
}

QRect PictureBox::PictureRect() const {
  const Image& picture = Picture();
  if (picture.IsEmpty()) return QRect();
  if (mode_ == PictureMode::ActualSize) {
    return QRect(0, 0, static_cast<int>(picture.Width() * scale_ + 0.5),
                 static_cast<int>(picture.Height() * scale_ + 0.5));
  }
  // The largest size of the picture's proportions that fits the box.
  const QSize fitted = QSize(picture.Width(), picture.Height()).scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint(0, 0), fitted);
}

void PictureBox::paintEvent(QPaintEvent*) {
  const Image& picture = Picture();
  if (picture.IsEmpty()) return;
  // The image's pixels are laid out as RGB32, so Qt can read them in place.
  const QImage image(reinterpret_cast<const uchar*>(picture.Row(0)), picture.Width(),
                     picture.Height(), picture.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        mode_ == PictureMode::ScaleToFit || scale_ != 1.0);
  painter.drawImage(PictureRect(), image);
}

}  // namespace kelvane
