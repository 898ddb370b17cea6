// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QRect>
#include <QWidget>

#include "gfx/image.h"

namespace kelvane {

// How a picture box shows its picture.
enum class PictureMode {
  ActualSize,  // at its own size from the top-left corner, clipped to the box
  ScaleToFit,  // scaled up or down to fit the box, proportions kept, from the top-left
};

// Shows a kelvane::Image; an empty image shows nothing (the parent shows through).
// Assistive technology reads it as a picture, by its accessible name and
// description, which its window gives it.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(PictureMode mode, QWidget* parent = nullptr);

  // The picture, made first if it was given as a source.
  const Image& Picture() const;
  // scale: screen pixels per picture pixel in ActualSize mode; a picture
  // drawn in design pixels passes the layout's scale so that it keeps its
  // place in the design.
  void SetPicture(Image picture, double scale = 1.0);
  // As SetPicture, but the picture is made (say, decoded) only when it is
  // first needed: painted, measured or asked for.
  void SetPictureSource(std::function<Image()> source, double scale = 1.0);
  PictureMode Mode() const { return mode_; }
  void SetMode(PictureMode mode);

  // The rectangle the picture is drawn into, in the box's coordinates (may
  // reach beyond the box in ActualSize mode); empty without a picture.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable Image picture_;
  mutable std::function<Image()> source_;
  double scale_ = 1.0;
  PictureMode mode_;
};

}  // namespace kelvane
