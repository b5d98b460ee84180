// A project of 500 pages of 150 components and 200 pictures through the ZIP
// container: open, first page load, save after editing one page and Save As.
// Each is measured beside the cost of the bytes underneath (reading, copying or
// writing the same amount with plain file calls); the ratio is the figure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "document/project_default_data_store.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_images.h"

namespace {

using namespace tavlo;

constexpr int kPages = 500;
constexpr int kComponents = 150;
constexpr int kImages = 200;

QString PageEntry(int i) { return QStringLiteral("TVLB/PAGE-%1.tvlb").arg(i, 4, 10, QLatin1Char('0')); }

QByteArray PageXml(int page, int edit = 0) {
  QByteArray xml = "\xEF\xBB\xBF<page version=\"5.3\">\n  <controls>\n";
  for (int c = 0; c < kComponents; ++c) {
    xml += "    <control id=\"" + QByteArray::number(page * 1000 + c) +
           "\" type=\"Button\" left=\"" + QByteArray::number(c * 3 + edit) +
           "\" top=\"20\" width=\"120\" height=\"40\"><text>Button " + QByteArray::number(c) +
           "</text><URL></URL></control>\n";
  }
  return xml + "  </controls>\n</page>\n";
}

struct Project {
  QTemporaryDir dir;
  QString file;
  QStringList imageKeys;
  Project() {
    file = dir.path() + QStringLiteral("/bench.tvlp");
    QByteArray stream;
    TProjectDefaultDocumentStrategy strategy;
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    QByteArray index = "\xEF\xBB\xBF<project><pages>\n";
    for (int i = 0; i < kPages; ++i) {
      strategy.AddResource(PageEntry(i), PageXml(i));
      index += "<page id=\"PAGE-" + QByteArray::number(i) + "\"/>\n";
    }
    strategy.AddResource(QStringLiteral("Main.tvlk"), index + "</pages></project>");
    QRandomGenerator random(42);
    for (int i = 0; i < kImages; ++i) {
      QByteArray picture(20 * 1024, Qt::Uninitialized);
      for (char& b : picture) b = static_cast<char>(random.generate() & 0xFF);
      const QString key = QString::fromLatin1(
          QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex().toUpper()) + ".png";
      imageKeys << key;
      strategy.AddResource(ImageEntryName(key), picture);
    }
    strategy.AfterSave();
    WriteProjectFile(file, stream);
  }
};

Project& TheProject() {
  static Project project;
  return project;
}

// Open: read the file, copy every page into the data store, pictures into the cache.
void BM_Open(benchmark::State& state) {
  Project& p = TheProject();
  for (auto _ : state) {
    QByteArray stream = ReadProjectFile(p.file);
    TProjectDefaultDocumentStrategy strategy;
    TProjectDefaultDocumentDataStore store;
    strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
    QByteArray bytes;
    strategy.LoadResource(QStringLiteral("Main.tvlk"), bytes);
    for (int i = 0; i < kPages; ++i) {
      strategy.LoadResource(PageEntry(i), bytes);
      store.AddResource(PageEntry(i), bytes);
    }
    for (const QString& key : p.imageKeys) ExtractImageToCache(strategy, key);
    strategy.AfterSave();
    benchmark::DoNotOptimize(store.Count());
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_OpenBytes(benchmark::State& state) {
  Project& p = TheProject();
  for (auto _ : state) {
    QFile file(p.file);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_OpenBytes)->Unit(benchmark::kMillisecond);

// First page load: from the data store into a parsed page document.
void BM_FirstPageLoad(benchmark::State& state) {
  TProjectDefaultDocumentDataStore store;
  for (int i = 0; i < kPages; ++i) store.AddResource(PageEntry(i), PageXml(i));
  for (auto _ : state) {
    QByteArray bytes;
    store.LoadResource(PageEntry(0), bytes);
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    benchmark::DoNotOptimize(doc.first_child());
  }
}
BENCHMARK(BM_FirstPageLoad)->Unit(benchmark::kMicrosecond);

void BM_FirstPageBytes(benchmark::State& state) {
  const QByteArray page = PageXml(0);
  for (auto _ : state) {
    QByteArray copy(page.constData(), page.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_FirstPageBytes)->Unit(benchmark::kMicrosecond);

// Save after editing one page: that page and the index are written again, the
// rest is copied as it stands, the file replaced atomically.
void SaveTo(const QString& target, int edit) {
  Project& p = TheProject();
  QByteArray stream = ReadProjectFile(p.file);
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(PageEntry(7), PageXml(7, edit));
  QByteArray index;
  strategy.LoadResource(QStringLiteral("Main.tvlk"), index);
  strategy.AddResource(QStringLiteral("Main.tvlk"), index);
  strategy.AfterSave();
  WriteProjectFile(target, stream);
}

void BM_SaveAfterEdit(benchmark::State& state) {
  int edit = 0;
  for (auto _ : state) SaveTo(TheProject().file, ++edit % 2);
}
BENCHMARK(BM_SaveAfterEdit)->Unit(benchmark::kMillisecond);

void BM_SaveAs(benchmark::State& state) {
  const QString target = TheProject().dir.path() + QStringLiteral("/copy.tvlp");
  for (auto _ : state) SaveTo(target, 1);
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

void BM_SaveBytes(benchmark::State& state) {
  Project& p = TheProject();
  const QByteArray bytes = ReadProjectFile(p.file);
  const QString target = p.dir.path() + QStringLiteral("/plain.tvlp");
  for (auto _ : state) {
    QFile file(target);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
  }
}
BENCHMARK(BM_SaveBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
