// SPDX-License-Identifier: MIT
#include "ui/pictures.h"

#include <cstdint>
#include <span>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "image/jpeg.h"
#include "text/error.h"

namespace kelvane {

namespace {

// The resource names, as ui/CMakeLists.txt compiles ui/pictures/ in.
const char* ResourceOf(TankShape shape) {
  switch (shape) {
    case VerticalOval: return ":/pictures/tank_vertical.jpg";
    case FlatOval: return ":/pictures/tank_flat.jpg";
    case RoundTank: return ":/pictures/tank_round.jpg";
    default: throw Error("No designed picture for shape " + std::to_string(shape));
  }
}

}  // namespace

Image DesignedPicture(TankShape shape) {
  const char* name = ResourceOf(shape);
  QFile file(QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error(std::string("Cannot read the designed picture ") + name);
  }
  const QByteArray bytes = file.readAll();
  return DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())));
}

}  // namespace kelvane
