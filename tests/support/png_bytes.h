#pragma once

// The bytes of a PNG picture of one colour, as a service would hand it out.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace tavlo::test {

inline QByteArray SolidPngBytes(const QColor& AColor, QSize ASize = QSize(8, 8)) {
  QImage picture(ASize, QImage::Format_ARGB32);
  picture.fill(AColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

}  // namespace tavlo::test
