#pragma once

#include <QByteArray>
#include <zlib.h>

namespace tavlo::test {

// The bytes compressed as a server sends them: windowBits 16 + MAX_WBITS gives
// gzip, MAX_WBITS the zlib wrapper, -MAX_WBITS raw deflate.
inline QByteArray Compressed(const QByteArray& data, int windowBits = 16 + MAX_WBITS) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : QByteArray();
}

}  // namespace tavlo::test
