// User libraries of 200, 1,000 and 2,000 components (four shown libraries,
// and one imported library of 2,000): the group's load with thumbnails, one
// search keystroke over the components' search entries, and reading one
// component for insertion. Each reports its time per component
// (us_per_component, flat across sizes) and, for the load, the ratio to
// pugixml reading the same indexes and Qt decoding the same thumbnails
// (vs_floor).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "foundation/save_file.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "support/against_floor.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

double Seconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

// Makes a plain 100 x 100 picture whose hue follows the seed, so neighbouring components differ in
// colour; seeds 360 apart give the same picture. The PNG is encoded in memory through the buffer,
// which must be open for writing before save.
QByteArray ThumbPng(int ASeed) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(QColor::fromHsv(ASeed % 360, 120, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An account folder with ALibraries shown libraries holding AComs components in
// all, each with a source, a thumbnail and one picture.
struct TAccount {
  // The folder and its files are deleted with this object, so an account must outlive a group that
  // reads from it. The benchmarks therefore declare the account before the group.
  QTemporaryDir Dir;
  QString Path;
  QStringList IndexFiles;
  QStringList ThumbFiles;

  TAccount(int ALibraries, int AComs) {
    qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
    Path = Dir.path() + QStringLiteral("/account");
    pugi::xml_document account;
    pugi::xml_node libs = account.append_child("libs");
    // Counts across all libraries, which keeps component IDs, names and creation times unique in
    // the whole account.
    int made = 0;
    for (int l = 0; l < ALibraries; ++l) {
      const QString id = QStringLiteral("LIB-%1").arg(l);
      const QString folder = Path + u'/' + id;
      QDir().mkpath(folder + QStringLiteral("/thumbs"));
      QDir().mkpath(folder + QStringLiteral("/images"));
      AppendNewLibNode(libs, id, QStringLiteral("Library %1").arg(l), QString(), QString(), QStringLiteral("42"),
                       QStringLiteral("a@b.c"), QStringLiteral("Ann"));
      pugi::xml_document index;
      pugi::xml_node lib = index.append_child("lib");
      lib.append_attribute("id") = id.toUtf8().constData();
      // Spreads the remainder over the first libraries: 10 components in 4 libraries give 3, 3, 2
      // and 2. The counts always add up to AComs, which the load check relies on.
      const int count = AComs / ALibraries + (l < AComs % ALibraries ? 1 : 0);
      for (int c = 0; c < count; ++c, ++made) {
        const QString com = QStringLiteral("COM-%1").arg(made);
        pugi::xml_node node = lib.append_child("component");
        node.append_attribute("id") = com.toUtf8().constData();
        SetEncodedAttr(node, "name", QStringLiteral("Button %1").arg(made));
        node.append_attribute("isdeleted") = "False";
        // Each component is one second younger than the one before: number 61 gets 00:01:01 on 1
        // January 2024.
        node.append_attribute("createtime") =
            FormatUserLibTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(made)).toUtf8().constData();
        node.append_attribute("owner") = 42;
        // One encoded picture serves as both the thumbnail and the image that the component's
        // source names.
        const QByteArray png = ThumbPng(made);
        SaveFileAtomically(folder + QStringLiteral("/thumbs/") + com + QStringLiteral(".png"), png);
        SaveFileAtomically(folder + QStringLiteral("/images/") + com + QStringLiteral(".png"), png);
        // The URL names the picture saved just above, relative to the library folder and with a
        // backslash: images\COM-7.png for COM-7.
        SaveFileAtomically(folder + u'/' + com + QStringLiteral(".xml"),
                           QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                                          "<control controlTypeID=\"Image\" caption=\"Button\"><URL>images\\%1.png</URL>"
                                          "</control></ComponentLib>")
                               .arg(com)
                               .toUtf8());
        // Remembered so that the plain reading decodes exactly the thumbnails written here.
        ThumbFiles << folder + QStringLiteral("/thumbs/") + com + QStringLiteral(".png");
      }
      SaveUserLibXml(index, folder + QStringLiteral("/index.xml"));
      IndexFiles << folder + QStringLiteral("/index.xml");
    }
    SaveUserLibXml(account, Path + QStringLiteral("/index.xml"));
    // The account's index goes first, ahead of the libraries' own, so four libraries give five
    // index files.
    IndexFiles.prepend(Path + QStringLiteral("/index.xml"));
  }

  // Gives a group in test mode that points at this account but has loaded nothing yet; the caller
  // owns it and calls Load.
  std::unique_ptr<TFeskUserLibGroup> Group() const {
    auto group = std::make_unique<TFeskUserLibGroup>(true);
    group->SetTestModeFeskData(Path);
    return group;
  }
};

// The same files read with plain calls.
double ReadPlainly(const TAccount& AAccount) {
  // The floor for the load: it parses every index and decodes every thumbnail, but builds no
  // library objects and leaves out the component sources and the pictures under images.
  QElapsedTimer timer;
  timer.start();
  int images = 0;
  for (const QString& file : AAccount.IndexFiles) {
    pugi::xml_document doc;
    LoadUserLibXml(doc, file);
  }
  // Counting the images that decoded gives the loop a result, which DoNotOptimize then keeps from
  // being removed.
  for (const QString& file : AAccount.ThumbFiles) images += QImage(file).isNull() ? 0 : 1;
  benchmark::DoNotOptimize(images);
  return Seconds(timer);
}

void GroupLoad(benchmark::State& state, int ALibraries) {
  const int coms = static_cast<int>(state.range(0));
  const TAccount account(ALibraries, coms);
  const auto group = account.Group();
  double total = 0;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        // The same group is loaded again in every iteration, so a load must replace the earlier
        // content; if it added to it, the count below would exceed coms.
        group->Load();
        const double seconds = Seconds(timer);
        total += seconds;
        // Counted after the time is taken, so the check adds nothing to the result.
        int loaded = 0;
        for (const TFeskUserLibAsset* lib : group->ShowUserLibList()) loaded += static_cast<int>(lib->AssetList().size());
        if (loaded != coms) state.SkipWithError("components were lost");
        return seconds;
      },
      [&] { return ReadPlainly(account); });
  // Total seconds over all components of all iterations: 0.5 s for 10 loads of 1,000 components is
  // 50 us each.
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

void LoadFourLibraries(benchmark::State& state) { GroupLoad(state, 4); }
void LoadOneLibrary(benchmark::State& state) { GroupLoad(state, 1); }

void SearchOneLetter(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  const TAccount account(4, coms);
  const auto group = account.Group();
  group->Load();
  // The entries are gathered once before the timed loop, and the group is not loaded again while
  // these pointers are in use.
  QList<ISearchData*> entries;
  for (const TFeskUserLibAsset* lib : group->ShowUserLibList()) {
    for (const TFeskUserLibComAsset* com : lib->AssetList()) entries << com->SearchEntry();
  }
  // Every name starts with "Button", so one letter must match all the components; this is the
  // broadest search, and a smaller count is an error.
  const QString query = QStringLiteral("b");
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    // contains gives a bool, which adds 1 for a match and 0 otherwise.
    for (const ISearchData* entry : entries) found += entry->GetMatchContent().contains(query, Qt::CaseInsensitive);
    total += Seconds(timer);
    if (found != coms) state.SkipWithError("the search missed components");
    benchmark::DoNotOptimize(found);
  }
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

void GetDataOfOne(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  const TAccount account(4, coms);
  const auto group = account.Group();
  group->Load();
  // The first library holds at least 50 components at the sizes registered, so first() is never
  // called on an empty list.
  const TFeskUserLibComAsset* com = group->ShowUserLibList().first()->AssetList().first();
  // Each iteration reads a single component, so the reported time is already per component; the
  // sizes change only the libraries around it.
  for (auto _ : state) benchmark::DoNotOptimize(com->GetData());
}

}  // namespace

BENCHMARK(LoadFourLibraries)->Arg(200)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
// Puts all 2,000 components in one library, to set against the 2,000 spread over four in
// LoadFourLibraries.
BENCHMARK(LoadOneLibrary)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
// The two benchmarks without UseManualTime report the loop's own time; the timer inside
// SearchOneLetter feeds only its counter.
BENCHMARK(SearchOneLetter)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetDataOfOne)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
