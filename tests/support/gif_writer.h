#pragma once

// GIF files made block by block for the GIF kind's tests: a logical screen,
// frames of two colours, and a comment extension that pads the file to an
// exact byte count.

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavlo::test {

struct TGifSpec {
  QSize Screen{40, 30};
  int Frames = 3;
  QRect Frame;           // each frame's rectangle; the whole screen when empty
  qint64 TotalBytes = 0;  // padded to this many bytes when above the plain size
};

namespace gif_detail {

inline void Word(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Pixels as LZW codes of 3 bits, each literal after a clear code so that the
// code table never grows: clear, pixel, clear, pixel ... end.
inline QByteArray FrameData(int pixels, int colour) {
  QByteArray bits;
  quint32 buffer = 0;
  int count = 0;
  const auto put = [&](int code) {
    buffer |= static_cast<quint32>(code) << count;
    count += 3;
    while (count >= 8) {
      bits.append(static_cast<char>(buffer & 0xFF));
      buffer >>= 8;
      count -= 8;
    }
  };
  for (int i = 0; i < pixels; ++i) {
    put(4);
    put(colour);
  }
  put(5);
  if (count > 0) bits.append(static_cast<char>(buffer & 0xFF));
  QByteArray out;
  out.append(static_cast<char>(2));  // minimum code size
  for (qsizetype at = 0; at < bits.size(); at += 255) {
    const QByteArray block = bits.mid(at, 255);
    out.append(static_cast<char>(block.size()));
    out.append(block);
  }
  out.append('\0');
  return out;
}

// A comment extension of exactly n bytes (n >= 4 and not 3 + 257 + 255 k);
// answers false when n cannot be made.
inline bool Comment(QByteArray& out, qint64 n) {
  for (qint64 data = n - 3; data >= 1; --data) {
    const qint64 blocks = (data + 254) / 255;
    if (3 + data + blocks != n) continue;
    out.append('\x21');
    out.append('\xFE');
    for (qint64 left = data; left > 0; left -= 255) {
      const qint64 size = left < 255 ? left : 255;
      out.append(static_cast<char>(size));
      out.append(QByteArray(size, 'p'));
    }
    out.append('\0');
    return true;
  }
  return false;
}

}  // namespace gif_detail

inline QByteArray MakeGif(const TGifSpec& spec) {
  using namespace gif_detail;
  QByteArray out("GIF89a");
  Word(out, spec.Screen.width());
  Word(out, spec.Screen.height());
  out.append('\xF0');  // a global table of two colours
  out.append('\0');
  out.append('\0');
  out.append(QByteArray("\x00\x00\x00\xFF\x00\x00", 6));  // black, red
  const QRect frame = spec.Frame.isEmpty() ? QRect(QPoint(0, 0), spec.Screen) : spec.Frame;
  for (int i = 0; i < spec.Frames; ++i) {
    out.append(QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8));  // 100 ms a frame
    out.append('\x2C');
    Word(out, frame.x());
    Word(out, frame.y());
    Word(out, frame.width());
    Word(out, frame.height());
    out.append('\0');
    out.append(FrameData(frame.width() * frame.height(), i % 2 == 0 ? 1 : 0));
  }
  const qint64 pad = spec.TotalBytes - out.size() - 1;
  if (pad > 0 && !Comment(out, pad)) {
    Comment(out, 4);
    Comment(out, pad - 4);
  }
  out.append('\x3B');
  return out;
}

inline bool WriteGif(const QString& path, const TGifSpec& spec) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(MakeGif(spec)) >= 0;
}

}  // namespace tavlo::test
