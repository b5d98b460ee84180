// Peak memory while a peer in a process of its own pours a reply that never
// ends, as fast as loopback takes: a download to a file at a whole project's
// cap, a team project fetch as the team's download sets it up, a body held in
// memory, the reply to an upload, and an update installer whose head announces
// more than its cap. Reports the growth of the peak resident size over the
// resident size before the transfer (MiB), what the peer got out (MiB) and
// whether the client closed the connection (1) before the peer stopped.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "foundation/http_downloader.h"
#include "foundation/transfer_components.h"
#include "support/process_memory.h"

namespace tavlo {
namespace {

constexpr qint64 kMiB = 1024LL * 1024;
constexpr qint64 kProjectCap = 2048 * kMiB;
constexpr qint64 kInstallerCap = 1024 * kMiB;

// The peer program, started for one transfer and stopped after it.
class Peer {
 public:
  Peer(const QByteArray& head, const QByteArray& body = {}) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(TAVLO_BENCH_SUPPORT_DIR "/endless_peer.py"), QStringLiteral("--head"),
                    QString::fromLatin1(head), QStringLiteral("--body"), QString::fromLatin1(body)});
    const QByteArray line = Line();
    if (line.startsWith("port ")) port_ = line.mid(5).trimmed().toInt();
  }
  ~Peer() {
    process_.kill();
    process_.waitForFinished(10000);
  }
  QString URL() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(port_); }
  bool Listening() const { return port_ != 0; }
  // The line the peer writes when the connection ended.
  QByteArray Line() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(60000)) return {};
    }
    return process_.readLine().trimmed();
  }

 private:
  QProcess process_;
  int port_ = 0;
};

void WaitGone(const QPointer<QObject>& request) {
  while (!request.isNull()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// One transfer against a fresh peer; start begins it and returns what to wait for.
void Measure(benchmark::State& state, const QByteArray& head, const QByteArray& body,
             const std::function<QPointer<QObject>(const QString& url)>& start) {
  for (auto _ : state) {
    Peer peer(head, body);
    if (!peer.Listening()) {
      state.SkipWithError("the peer program did not start");
      return;
    }
    // The first exchange of the process sets up the network layer; that is no
    // part of what a reply costs.
    static bool warmed = false;
    if (!std::exchange(warmed, true)) {
      auto* warmUp = new TMemoryDownload(peer.URL());
      warmUp->SetMaxSize(64 * 1024);
      warmUp->Start();
      WaitGone(QPointer<QObject>(warmUp));
      peer.Line();
    }
    bench::ResetPeak();
    const qint64 before = bench::StatusKiB("VmRSS");
    WaitGone(start(peer.URL()));
    const qint64 peak = bench::StatusKiB("VmHWM");
    const QList<QByteArray> outcome = peer.Line().split(' ');
    state.counters["peak_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
    state.counters["peer_sent_MiB"] =
        outcome.size() == 3 ? static_cast<double>(outcome[1].toLongLong()) / static_cast<double>(kMiB) : -1.0;
    state.counters["closed_by_client"] = outcome.size() == 3 && outcome[2] == "hangup" ? 1 : 0;
  }
}

const QByteArray kBinaryHead = "HTTP/1.1 200 OK\\r\\nContent-Type: application/zip\\r\\nConnection: close\\r\\n\\r\\n";
const QByteArray kJsonHead = "HTTP/1.1 200 OK\\r\\nContent-Type: application/json\\r\\nConnection: close\\r\\n\\r\\n";

void EndlessFileDownloadAtTheProjectCap(benchmark::State& state) {
  QTemporaryDir folder;
  Measure(state, kBinaryHead, {}, [&](const QString& url) {
    auto* download = new TFileDownloader(url);
    download->SetSavePath(folder.filePath(QStringLiteral("project.rp")));
    download->SetMaxSize(kProjectCap);
    download->Start();
    return QPointer<QObject>(download);
  });
}
BENCHMARK(EndlessFileDownloadAtTheProjectCap)->Iterations(1)->Unit(benchmark::kMillisecond);

// As the team's project download sets it up: no renamed copy, a whole
// project's cap.
void EndlessTeamProjectFetch(benchmark::State& state) {
  QTemporaryDir folder;
  QObject owner;
  Measure(state, kBinaryHead, {}, [&](const QString& url) {
    auto* download = new TFileDownload(&owner);
    download->AutoRename = false;
    download->MaxSize = kProjectCap;
    download->Download(url, folder.filePath(QStringLiteral("team.rp")), nullptr, nullptr, nullptr);
    return QPointer<QObject>(download);
  });
}
BENCHMARK(EndlessTeamProjectFetch)->Iterations(1)->Unit(benchmark::kMillisecond);

void EndlessReplyHeldInMemory(benchmark::State& state) {
  Measure(state, kJsonHead, "{\\\"code\\\":0,\\\"message\\\":\\\"", [](const QString& url) {
    auto* download = new TMemoryDownload(url);
    download->Start();
    return QPointer<QObject>(download);
  });
}
BENCHMARK(EndlessReplyHeldInMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void EndlessReplyToAnUpload(benchmark::State& state) {
  QTemporaryDir folder;
  QFile part(folder.filePath(QStringLiteral("part.bin")));
  part.open(QIODevice::WriteOnly);
  part.write(QByteArray(64 * 1024, 'p'));
  part.close();
  Measure(state, kJsonHead, "{\\\"code\\\":0,\\\"message\\\":\\\"", [&](const QString& url) {
    auto* upload = new TFileUploader(url);
    upload->AddFormHeader(QStringLiteral("file"), part.fileName(), TFormHeaderType::FhFile);
    upload->Start();
    return QPointer<QObject>(upload);
  });
}
BENCHMARK(EndlessReplyToAnUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

// The head announces 4 GiB against the installer's 1 GiB cap, then pours.
void EndlessUpdateInstaller(benchmark::State& state) {
  QTemporaryDir folder;
  const QByteArray head =
      "HTTP/1.1 200 OK\\r\\nContent-Type: application/octet-stream\\r\\nContent-Length: 4294967296\\r\\n\\r\\n";
  Measure(state, head, {}, [&](const QString& url) {
    auto* download = new TFileDownloader(url);
    download->SetSavePath(folder.filePath(QStringLiteral("en_setup.exe")));
    download->SetAutoRename(true);
    download->SetMaxSize(kInstallerCap);
    download->Start();
    return QPointer<QObject>(download);
  });
}
BENCHMARK(EndlessUpdateInstaller)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo
