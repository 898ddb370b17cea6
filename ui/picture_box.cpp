#include "ui/picture_box.h"

#include <QImage>
#include <QPainter>

namespace kelvane {

PictureBox::PictureBox(PictureMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {}

void PictureBox::SetPicture(Image picture, double scale) {
  picture_ = std::move(picture);
  scale_ = scale > 0 ? scale : 1.0;
  update();
}

void PictureBox::SetMode(PictureMode mode) {
  mode_ = mode;
  update();
}

QRect PictureBox::PictureRect() const {
  if (picture_.IsEmpty()) return QRect();
  if (mode_ == PictureMode::ActualSize) {
    return QRect(0, 0, static_cast<int>(picture_.Width() * scale_ + 0.5),
                 static_cast<int>(picture_.Height() * scale_ + 0.5));
  }
  // The largest size of the picture's proportions that fits the box.
  const QSize fitted = QSize(picture_.Width(), picture_.Height()).scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint(0, 0), fitted);
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.IsEmpty()) return;
  // The image's pixels are laid out as RGB32, so Qt can read them in place.
  const QImage image(reinterpret_cast<const uchar*>(picture_.Row(0)), picture_.Width(),
                     picture_.Height(), picture_.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        mode_ == PictureMode::ScaleToFit || scale_ != 1.0);
  painter.drawImage(PictureRect(), image);
}

}  // namespace kelvane
