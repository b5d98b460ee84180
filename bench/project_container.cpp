// A project of 500 pages of 150 components and 200 pictures through the
// container document. Each operation is timed in the same iteration as its
// floor, the cost of the bytes it must move with plain calls, and reported as
// a ratio ("vs_floor"):
// - open, up to the first page loaded, against reading the file and inflating
//   with libzip the entries an open must read (the index, the configuration
//   files, the first page);
// - save after editing one page, written straight into the file it replaces,
//   against writing the same number of bytes to a file and fdatasync;
// - switching the open page at 250 and 2,000 pages, which should stay flat.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "document/config_files.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_file.h"
#include "document/project_manager_factory.h"
#include "support/against_floor.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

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

void UseDefaultFactory() {
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
}

struct Project {
  QTemporaryDir dir;
  QString file;
  qint64 bytes = 0;
  QString editPage;
  Project() {
    // The picture cache lives below the data folder; keep it out of the user's.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    UseDefaultFactory();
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

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

std::unique_ptr<TFeskDocument> OpenProject(QByteArray& stream) {
  stream = ReadProjectFile(TheProject().file);
  auto doc = std::make_unique<TFeskDocument>();
  doc->Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("bench"));
  return doc;
}

// The file into memory and the entries an open needs inflated with libzip.
void InflateWithLibzip(const QByteArray& stream, const QStringList& names) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(stream.constData(), static_cast<zip_uint64_t>(stream.size()), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  QByteArray bytes;
  for (const QString& name : names) {
    zip_stat_t st;
    if (zip_stat(archive, name.toUtf8().constData(), 0, &st) != 0) continue;
    bytes.resize(static_cast<qsizetype>(st.size));
    zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0);
    benchmark::DoNotOptimize(zip_fread(file, bytes.data(), st.size));
    zip_fclose(file);
  }
  zip_discard(archive);
  zip_error_fini(&error);
}

void BM_OpenToFirstPage(benchmark::State& state) {
  TheProject();
  QString firstPage;
  {
    QByteArray stream;
    firstPage = OpenProject(stream)->GetFirstPage()->GetPath();
  }
  // The first open filled the picture cache; a copy is trusted without
  // hashing once its time is safely past, as on any later open.
  QThread::msleep(2100);
  const QStringList needed{TFeskDocument::kIndexEntry, QLatin1String(kPreviewConfigEntry),
                           QLatin1String(kColorsConfigEntry), QLatin1String(kComLinkSourceConfigEntry), firstPage};
  std::unique_ptr<TFeskDocument> doc;
  QByteArray stream;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        doc = OpenProject(stream);
        doc->GetFirstPage()->LoadPage();
        benchmark::DoNotOptimize(doc->GetFirstPage()->LoadedPageDocument());
        const double seconds = Seconds(timer);
        doc.reset();
        stream.clear();
        return seconds;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = ReadProjectFile(TheProject().file);
        InflateWithLibzip(bytes, needed);
        return Seconds(timer);
      });
  state.counters["file_MB"] = double(TheProject().bytes) / 1e6;
}
BENCHMARK(BM_OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// One page changed, written into the container with the index and the
// configuration files; the file replaced atomically (synced) as a save does.
void BM_SaveAfterEdit(benchmark::State& state) {
  QByteArray stream;
  std::unique_ptr<TFeskDocument> doc = OpenProject(stream);
  const QString target = TheProject().dir.path() + QStringLiteral("/edited.tvlp");
  const QByteArray plainTarget = (TheProject().dir.path() + QStringLiteral("/plain.bin")).toUtf8();
  TFeskPage* page = doc->FindPageByID(TheProject().editPage);
  int edit = 0;
  RunAgainstFloor(
      state,
      [&] {
        page->GetPageDocument()->SetRemark(QString::number(++edit));
        page->SetIsModified(true);
        QElapsedTimer timer;
        timer.start();
        doc->WriteFile(stream, target, false, true);
        return Seconds(timer);
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        const int fd = ::open(plainTarget.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, stream.constData(), static_cast<size_t>(stream.size())));
        ::fdatasync(fd);
        ::close(fd);
        return Seconds(timer);
      });
}
BENCHMARK(BM_SaveAfterEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Save As: every page and picture written again into a new container.
void BM_SaveAs(benchmark::State& state) {
  QByteArray stream;
  std::unique_ptr<TFeskDocument> doc = OpenProject(stream);
  const QString target = TheProject().dir.path() + QStringLiteral("/copy.tvlp");
  for (auto _ : state) {
    QByteArray fresh;
    doc->WriteFile(fresh, target, true, true);
  }
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

// Switching the open page: finding it by ID and marking it the last open one.
// The time per switch should not grow with the page count.
void BM_PageSwitch(benchmark::State& state) {
  UseDefaultFactory();
  const int pages = static_cast<int>(state.range(0));
  TFeskDocument doc;
  TFeskModule* folder = nullptr;
  QStringList ids;
  for (int i = 0; i < pages; ++i) {
    if (i % 10 == 0) folder = doc.AddModule(doc.GetMainModule(), QStringLiteral("Folder %1").arg(i / 10));
    ids.append(doc.AddPage(folder, QStringLiteral("Page %1").arg(i))->ID());
  }
  qsizetype next = 0;
  for (auto _ : state) {
    TFeskPage* page = doc.FindPageByID(ids[next]);
    page->SetIsLastOpen(true);
    next = (next + 997) % ids.size();
  }
}
BENCHMARK(BM_PageSwitch)->Arg(250)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
