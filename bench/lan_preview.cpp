// The phone preview serving a 200 MB project over 127.0.0.1, beside reading
// the same file from disk in the same run. A phone stand-in on its own thread
// reads the reply with plain blocking calls and drops it, while the server
// runs in this thread's event loop as it does in the editor.
// Counters, from the medians of the rounds: serve_vs_read, the time of
// serving over the time of reading (the goal is 3 or less), and
// peak_mb_above_idle, how far the process's peak resident size rose above its
// size before the request (the goal is under 20).
// loop_vs_read is the same file sent to the same stand-in by a bare blocking
// sendfile loop, what the loopback itself costs on this machine;
// serve_vs_loop is the server's time over that loop's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/app_folders.h"
#include "interactions/preview/local_web_server_manager.h"
#include "support/process_memory.h"

namespace {

constexpr qint64 kLanBenchFileSize = 200LL * 1024 * 1024;
constexpr size_t kLanBenchReadBlock = 1 << 20;

using tavlo::bench::ResetPeak;
using tavlo::bench::StatusKiB;

// One GET read to the end with blocking calls; the number of body bytes, or -1.
qint64 FetchAndDrop(quint16 port, const QByteArray& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  qint64 total = -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const QByteArray request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nReferer: Tavlo\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
      std::vector<char> buffer(kLanBenchReadBlock);
      qint64 received = 0;
      ssize_t got = 0;
      while ((got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) received += got;
      total = received;
    }
  }
  ::close(fd);
  return total;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// A listening socket on 127.0.0.1 with a free port; -1 when there is none.
int ListenOnLoopback(quint16& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Accepts one peer, reads its request and sends it the whole file with
// blocking sendfile calls: no head, no event loop, no caps.
void SendFileLoop(int listener, const QByteArray& file) {
  const int peer = ::accept(listener, nullptr, nullptr);
  if (peer < 0) return;
  char request[4096];
  (void)::recv(peer, request, sizeof request, 0);
  // The send buffer the server asks for its files.
  const int size = 4 << 20;
  ::setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  const int in = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
  if (in >= 0) {
    off_t offset = 0;
    while (offset < kLanBenchFileSize && ::sendfile(peer, in, &offset, size_t(kLanBenchFileSize - offset)) > 0) {
    }
    ::close(in);
  }
  ::close(peer);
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
  std::vector<double> serveSeconds;
  std::vector<double> readSeconds;
  std::vector<double> loopSeconds;
  quint16 loopPort = 0;
  const int listener = ListenOnLoopback(loopPort);
  if (listener < 0) {
    state.SkipWithError("no loopback port for the sendfile loop");
    return;
  }
  qint64 peakAboveKb = 0;
  std::vector<char> buffer(kLanBenchReadBlock);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    qint64 read = 0;
    qint64 got = 0;
    while ((got = in.read(buffer.data(), qint64(buffer.size()))) > 0) read += got;
    benchmark::DoNotOptimize(read);
    readSeconds.push_back(double(clock.nsecsElapsed()) / 1e9);

    std::atomic<qint64> looped{-2};
    clock.restart();
    std::thread loopPhone([&] { looped = FetchAndDrop(loopPort, "/"); });
    SendFileLoop(listener, QFile::encodeName(file));
    loopPhone.join();
    loopSeconds.push_back(double(clock.nsecsElapsed()) / 1e9);
    if (looped != kLanBenchFileSize) {
      state.SkipWithError("the sendfile loop did not send the whole file");
      break;
    }

    ResetPeak();
    const qint64 idle = StatusKiB("VmRSS");
    std::atomic<qint64> served{-2};
    QEventLoop loop;
    clock.restart();
    std::thread phone([&] {
      served = FetchAndDrop(server.Getport(), path);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    phone.join();
    serveSeconds.push_back(double(clock.nsecsElapsed()) / 1e9);
    peakAboveKb = std::max(peakAboveKb, StatusKiB("VmHWM") - idle);

    // The head comes with the body.
    if (served < kLanBenchFileSize) {
      state.SkipWithError("the reply was not the whole file");
      break;
    }
  }
  // Medians: on a shared machine one round in a few lands on busy cores.
  const double read = Median(readSeconds);
  const double loop = Median(loopSeconds);
  const double serve = Median(serveSeconds);
  state.counters["serve_vs_read"] = read > 0 ? serve / read : 0;
  state.counters["loop_vs_read"] = read > 0 ? loop / read : 0;
  state.counters["serve_vs_loop"] = loop > 0 ? serve / loop : 0;
  state.counters["read_ms"] = read * 1e3;
  state.counters["peak_mb_above_idle"] = double(peakAboveKb) / 1024;
  state.SetBytesProcessed(int64_t(state.iterations()) * kLanBenchFileSize);
  ::close(listener);
  server.SetActive(false);
  QFile::remove(file);
  tavlo::SetLocalAddressSource({});
  tavlo::SetTempPath(QString());
}
BENCHMARK(BM_LanPreviewServeBesideDiskRead)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
