// Peak memory while a peer sends a reply that never ends: to an upload (the reply
// is capped) and to a file download (the body streams to disk and is cut at the
// request's cap). Reports the growth of the peak resident size over the resident
// size before the transfer, in MiB, and the bytes the peer got out.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "foundation/http_downloader.h"
#include "support/hostile_http_server.h"
#include "support/process_memory.h"

namespace tavlo {
namespace {

constexpr qint64 kEndless = 4LL * 1024 * 1024 * 1024;

void WaitGone(const QPointer<TDownloader>& request) {
  while (!request.isNull()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Report(benchmark::State& state, qint64 beforeKiB, const test::HostileHttpServer& peer) {
  state.counters["peak_growth_MiB"] = static_cast<double>(bench::StatusKiB("VmHWM") - beforeKiB) / 1024.0;
  state.counters["peer_sent_MiB"] = static_cast<double>(peer.FillerSent()) / (1024.0 * 1024.0);
}

void EndlessReplyToAnUpload(benchmark::State& state) {
  QTemporaryDir folder;
  QFile part(folder.filePath(QStringLiteral("part.bin")));
  part.open(QIODevice::WriteOnly);
  part.write(QByteArray(64 * 1024, 'p'));
  part.close();
  for (auto _ : state) {
    test::HostileReply reply;
    reply.body = "{\"code\":0,\"message\":\"";
    reply.endlessBytes = kEndless;
    reply.filler = 'a';
    test::HostileHttpServer peer(reply);
    bench::ResetPeak();
    const qint64 before = bench::StatusKiB("VmRSS");
    auto* upload = new TFileUploader(peer.URL());
    upload->AddFormHeader(QStringLiteral("file"), part.fileName(), TFormHeaderType::FhFile);
    QPointer<TDownloader> guard(upload);
    upload->Start();
    WaitGone(guard);
    Report(state, before, peer);
  }
}
BENCHMARK(EndlessReplyToAnUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

void EndlessFileDownload(benchmark::State& state) {
  QTemporaryDir folder;
  for (auto _ : state) {
    test::HostileReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n";
    reply.endlessBytes = kEndless;
    test::HostileHttpServer peer(reply);
    bench::ResetPeak();
    const qint64 before = bench::StatusKiB("VmRSS");
    auto* download = new TFileDownloader(peer.URL());
    download->SetSavePath(folder.filePath(QStringLiteral("project.rp")));
    download->SetMaxSize(state.range(0) * 1024 * 1024);
    QPointer<TDownloader> guard(download);
    download->Start();
    WaitGone(guard);
    Report(state, before, peer);
  }
}
// The default cap, and the cap of a whole project.
BENCHMARK(EndlessFileDownload)->Arg(64)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo
