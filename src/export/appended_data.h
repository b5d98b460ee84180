#pragma once

// The data a viewer program carries behind its own last byte: the program
// (E bytes), a ZIP of the icon libraries (I), the project's name (N, UTF-8),
// its extension (X, UTF-8), the project file (P), then six 64-bit
// little-endian values E, I, N, X, P and the marker.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace tavlo {

inline constexpr quint64 kAppendedMarker = 1234567890;
inline constexpr qint64 kAppendedTrailerSize = 48;

struct TAppendedLayout {
  quint64 E = 0;
  quint64 I = 0;
  quint64 N = 0;
  quint64 X = 0;
  quint64 P = 0;

  quint64 IconOffset() const { return E; }
  quint64 NameOffset() const { return E + I; }
  quint64 ExtOffset() const { return E + I + N; }
  quint64 ProjectOffset() const { return E + I + N + X; }
};

// The six trailer values as they are written.
QByteArray AppendedTrailer(const TAppendedLayout& ALayout);

// The layout of a device of ASize bytes, read from its last 48 bytes; none
// unless the marker (upper half 0) is last and E + I + N + X + P + 48 is the
// size exactly, without overflow. The device's position moves.
std::optional<TAppendedLayout> ReadAppendedLayout(QIODevice& ADevice, qint64 ASize);
// The same for a file; none when it cannot be read.
std::optional<TAppendedLayout> ReadAppendedLayout(const QString& AFileName);

}  // namespace tavlo
