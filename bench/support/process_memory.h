#pragma once

// The process's resident memory as /proc reports it, for benchmarks that
// report a peak.

#include <QByteArray>
#include <QFile>

namespace tavlo::bench {

// kB of the line of /proc/self/status that starts with key (e.g. "VmHWM"); 0 when unknown.
inline qint64 StatusKiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// Starts the peak resident size (VmHWM) again from the present one.
inline void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace tavlo::bench
