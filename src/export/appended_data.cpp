/*
 * Writes and reads the 48-byte trailer that tells how a viewer program's appended parts are laid
 * out. Reading starts at the end of the device, so the parts need no fixed positions.
 */
#include "export/appended_data.h"

#include <QFile>
#include <QtEndian>

namespace tavlo {

QByteArray AppendedTrailer(const TAppendedLayout& ALayout) {
  QByteArray bytes(kAppendedTrailerSize, '\0');
  const quint64 values[] = {ALayout.E, ALayout.I, ALayout.N, ALayout.X, ALayout.P, kAppendedMarker};
  for (int i = 0; i < 6; ++i) qToLittleEndian<quint64>(values[i], bytes.data() + i * 8);
  return bytes;
}

std::optional<TAppendedLayout> ReadAppendedLayout(QIODevice& ADevice, qint64 ASize) {
  if (ASize < kAppendedTrailerSize || !ADevice.seek(ASize - kAppendedTrailerSize)) return std::nullopt;
  const QByteArray bytes = ADevice.read(kAppendedTrailerSize);
  if (bytes.size() != kAppendedTrailerSize) return std::nullopt;
  quint64 v[6];
  for (int i = 0; i < 6; ++i) v[i] = qFromLittleEndian<quint64>(bytes.constData() + i * 8);
  if (v[5] != kAppendedMarker) return std::nullopt;
  // Each part must fit in what lies before the trailer, so no sum can wrap.
  const auto body = static_cast<quint64>(ASize - kAppendedTrailerSize);
  // With 148 bytes in the device, body is 100: lengths 60, 20, 5, 4 and 11 pass, while 60 and 50
  // stop at the second, because 50 > 100 - 60. total stays at or below body, so the subtraction
  // cannot wrap.
  quint64 total = 0;
  for (int i = 0; i < 5; ++i) {
    if (v[i] > body - total) return std::nullopt;
    total += v[i];
  }
  if (total != body) return std::nullopt;
  return TAppendedLayout{v[0], v[1], v[2], v[3], v[4]};
}

std::optional<TAppendedLayout> ReadAppendedLayout(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ReadAppendedLayout(file, file.size());
}

}  // namespace tavlo
