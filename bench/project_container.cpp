// A project of 500 pages of 150 components and 200 pictures through the
// container document: open, first page load, save after editing one page and
// Save As. Each is measured beside the cost of the bytes underneath (reading,
// inflating, copying or writing the same amount with plain calls); the ratio
// is the figure.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_manager_factory.h"

namespace {

using namespace tavlo;

constexpr int kPages = 500;
constexpr int kComponents = 150;
constexpr int kImages = 200;

void FillPage(TFeskPage* page, int number, const QString& picture) {
  pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
  for (int c = 0; c < kComponents; ++c) {
    pugi::xml_node control = controls.append_child("control");
    control.append_attribute("controlID").set_value(QStringLiteral("C-%1-%2").arg(number).arg(c).toUtf8().constData());
    control.append_attribute("controlTypeID").set_value(c == 0 && !picture.isEmpty() ? "Image" : "Button");
    pugi::xml_node props = control.append_child("controlProperties");
    props.append_child("basic").append_attribute("left").set_value(c * 3);
    props.append_child("text").text().set(QStringLiteral("Button %1").arg(c).toUtf8().constData());
    if (c == 0 && !picture.isEmpty()) props.append_child("URL").text().set(picture.toUtf8().constData());
  }
}

struct Project {
  QTemporaryDir dir;
  QString file;
  qint64 bytes = 0;
  QString editPage;
  Project() {
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    file = dir.path() + QStringLiteral("/bench.tvlp");
    QRandomGenerator random(42);
    TFeskDocument doc;
    doc.ProjectParam().Title = QStringLiteral("bench");
    doc.GetMainModule()->SetTitle(QStringLiteral("bench"));
    for (int i = 0; i < kPages; ++i) {
      QString picture;
      if (i < kImages) {
        QImage image(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
        picture = dir.path() + QStringLiteral("/picture%1.png").arg(i);
        image.save(picture, "PNG");
      }
      TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Page %1").arg(i));
      FillPage(page, i, picture);
      if (i == 7) editPage = page->ID();
    }
    QByteArray stream;
    doc.Write(stream, true, true);
    WriteProjectFile(file, stream);
    bytes = stream.size();
  }
};

Project& TheProject() {
  static Project project;
  return project;
}

std::unique_ptr<TFeskDocument> OpenProject(QByteArray& stream) {
  Project& p = TheProject();
  stream = ReadProjectFile(p.file);
  auto doc = std::make_unique<TFeskDocument>();
  doc->Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("bench"));
  return doc;
}

// Open: the file into memory, the index into the page tree, the pages into the
// data store, the pictures into the cache.
void BM_Open(benchmark::State& state) {
  TheProject();
  QByteArray stream;
  for (auto _ : state) benchmark::DoNotOptimize(OpenProject(stream).get());
  state.counters["file_MB"] = double(TheProject().bytes) / 1e6;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Underneath: reading the file and inflating every entry once.
void BM_OpenBytes(benchmark::State& state) {
  Project& p = TheProject();
  for (auto _ : state) {
    QByteArray stream = ReadProjectFile(p.file);
    TProjectDefaultDocumentStrategy strategy;
    strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
    QByteArray bytes;
    for (const QString& name : strategy.GetFileNames()) strategy.LoadResource(name, bytes);
    strategy.AfterSave();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_OpenBytes)->Unit(benchmark::kMillisecond);

// First page load: a page's bytes from the data store into a parsed page
// document with its picture paths resolved; given back to the store after.
void BM_FirstPageLoad(benchmark::State& state) {
  QByteArray stream;
  std::unique_ptr<TFeskDocument> doc = OpenProject(stream);
  TFeskPage* page = doc->GetFirstPage();
  for (auto _ : state) {
    page->LoadPage();
    benchmark::DoNotOptimize(page->LoadedPageDocument());
    state.PauseTiming();
    doc->CleanPageData(page);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPageLoad)->Unit(benchmark::kMicrosecond);

// Underneath: copying and parsing the same bytes.
void BM_FirstPageBytes(benchmark::State& state) {
  QByteArray stream = ReadProjectFile(TheProject().file);
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QByteArray page;
  strategy.LoadResource(strategy.GetFileNames().filter(QStringLiteral("TVLB/")).first(), page);
  strategy.AfterSave();
  for (auto _ : state) {
    QByteArray copy(page.constData(), page.size());
    pugi::xml_document xml;
    xml.load_buffer(copy.constData(), size_t(copy.size()));
    benchmark::DoNotOptimize(xml.first_child());
  }
}
BENCHMARK(BM_FirstPageBytes)->Unit(benchmark::kMicrosecond);

// Save after editing one page: that page, the index and the configuration files
// go into the container, the rest is copied as it stands; the file is replaced
// atomically.
void BM_SaveAfterEdit(benchmark::State& state) {
  QByteArray stream;
  std::unique_ptr<TFeskDocument> doc = OpenProject(stream);
  const QString target = TheProject().dir.path() + QStringLiteral("/edited.tvlp");
  TFeskPage* page = doc->FindPageByID(TheProject().editPage);
  int edit = 0;
  for (auto _ : state) {
    page->GetPageDocument()->SetRemark(QString::number(++edit));
    page->SetIsModified(true);
    doc->Write(stream, false, true);
    WriteProjectFile(target, stream);
  }
}
BENCHMARK(BM_SaveAfterEdit)->Unit(benchmark::kMillisecond);

// Save As: every page and picture written again into the container.
void BM_SaveAs(benchmark::State& state) {
  QByteArray stream;
  std::unique_ptr<TFeskDocument> doc = OpenProject(stream);
  const QString target = TheProject().dir.path() + QStringLiteral("/copy.tvlp");
  for (auto _ : state) {
    doc->Write(stream, true, true);
    WriteProjectFile(target, stream);
  }
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

// Underneath both saves: writing the same number of bytes to a file.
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

// Underneath Save As: deflating every entry again and writing the result.
void BM_SaveAsBytes(benchmark::State& state) {
  Project& p = TheProject();
  QByteArray stream = ReadProjectFile(p.file);
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QList<QByteArray> entries;
  for (const QString& name : strategy.GetFileNames()) {
    QByteArray bytes;
    strategy.LoadResource(name, bytes);
    entries.append(bytes);
  }
  strategy.AfterSave();
  const QString target = p.dir.path() + QStringLiteral("/deflated.bin");
  for (auto _ : state) {
    QFile file(target);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QByteArray& bytes : entries) file.write(qCompress(bytes, 6));
    file.close();
  }
}
BENCHMARK(BM_SaveAsBytes)->Unit(benchmark::kMillisecond);

}  // namespace
