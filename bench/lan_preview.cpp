// The phone preview serving a 200 MB project over 127.0.0.1, beside reading
// the same file from disk. Counters: the time ratio of serving to reading and
// how much the process's peak memory grew while serving, as a fraction of the
// file (the goal is below 0.1: the file is streamed, never held whole).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

#include "foundation/app_folders.h"
#include "interactions/preview/local_web_server_manager.h"

namespace {

constexpr qint64 kLanBenchFileSize = 200LL * 1024 * 1024;

qint64 PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// Reads one reply to the end, dropping the bytes; returns the body size.
qint64 FetchAndDrop(quint16 port, const QByteArray& path) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(10000)) return -1;
  socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nReferer: Tavlo\r\nConnection: close\r\n\r\n");
  QByteArray head;
  qint64 expected = -1;
  qint64 body = 0;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
    while (socket.bytesAvailable() > 0) {
      const QByteArray chunk = socket.read(1 << 16);
      if (expected < 0) {
        head += chunk;
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) continue;
        for (const QByteArray& line : head.left(end).split('\n')) {
          if (line.toLower().startsWith("content-length:")) expected = line.mid(15).trimmed().toLongLong();
        }
        body = head.size() - end - 4;
        head.clear();
      } else {
        body += chunk.size();
      }
    }
    if (expected >= 0 && body >= expected) loop.quit();
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  loop.exec();
  return body;
}

void BM_LanPreviewServeBesideDiskRead(benchmark::State& state) {
  QTemporaryDir root;
  tavlo::SetTempPath(root.path());
  tavlo::SetLocalAddressSource([] { return QStringList{QStringLiteral("127.0.0.1")}; });
  tavlo::TLocalWebServerManager server(0);
  server.SetProject(QStringLiteral("bench-project"), QStringLiteral("Bench"), false);
  const QString file = server.Snapshot().FilePath;
  QDir().mkpath(QFileInfo(file).absolutePath());
  {
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'p');
    for (qint64 written = 0; written < kLanBenchFileSize; written += block.size()) out.write(block);
  }
  server.SetActive(true);
  if (!server.GetActive()) {
    state.SkipWithError("the server did not start");
    return;
  }
  const QByteArray path = (u'/' + QString::fromLatin1(server.Snapshot().Token) + QStringLiteral("/mobilepreview")).toUtf8();
  double serveSeconds = 0;
  double readSeconds = 0;
  qint64 peakGrowthKb = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    QByteArray chunk;
    qint64 read = 0;
    while (!(chunk = in.read(1 << 16)).isEmpty()) read += chunk.size();
    benchmark::DoNotOptimize(read);
    readSeconds += clock.nsecsElapsed() / 1e9;

    const qint64 before = PeakResidentKb();
    clock.restart();
    const qint64 served = FetchAndDrop(server.Getport(), path);
    serveSeconds += clock.nsecsElapsed() / 1e9;
    peakGrowthKb = std::max(peakGrowthKb, PeakResidentKb() - before);
    if (served != kLanBenchFileSize) {
      state.SkipWithError("the reply was not the whole file");
      break;
    }
  }
  state.counters["serve_to_read_ratio"] = readSeconds > 0 ? serveSeconds / readSeconds : 0;
  state.counters["peak_growth_of_file"] = double(peakGrowthKb) * 1024 / double(kLanBenchFileSize);
  state.SetBytesProcessed(int64_t(state.iterations()) * kLanBenchFileSize);
  server.SetActive(false);
  QFile::remove(file);
  tavlo::SetLocalAddressSource({});
  tavlo::SetTempPath(QString());
}
BENCHMARK(BM_LanPreviewServeBesideDiskRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
