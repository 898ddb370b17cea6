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

// The resources are named as ui/CMakeLists.txt compiles ui/pictures/ in.
Image DesignedPicture(const char* name) {
  // Checked first, since a null name would otherwise turn into an empty string and ask for
  // ":/pictures/.jpg".
  if (name == nullptr) throw Error("No designed picture for a tank without a shape");
  const QString resource = QStringLiteral(":/pictures/") + QString::fromLatin1(name) + ".jpg";
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error("Cannot read the designed picture " + resource.toStdString());
  }
  const QByteArray bytes = file.readAll();
  // The span only views bytes, which stays alive until decoding has returned.
  return DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())));
}

Image DesignedPicture(TankShape shape) {
  const char* name = ShapeByCode(shape).picture;
  // The entry's own code is compared too, so that an entry looked up for one shape but belonging
  // to another never lends it its drawing.
  if (name == nullptr || ShapeByCode(shape).code != shape) {
    throw Error("No designed picture for shape " + std::to_string(shape));
  }
  return DesignedPicture(name);
}

// A null name from PictureOf ends in the name overload's throw.
Image DesignedPicture(const TankValues& tank) { return DesignedPicture(PictureOf(tank)); }

}  // namespace kelvane
