// Style libraries: "All styles" over 10 libraries of 20, 100 and 200 styles,
// and one style applied to 20, 100 and 200 Buttons, each per style or per
// component, beside the floor of the same work done directly: pugixml
// parsing the same indexes, and the same properties set by name.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "components/base/fesk_root_group.h"
#include "core/published_props.h"
#include "core/undo_manager.h"
#include "document/page_tree.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "libraries/stylelib/style_library_data.h"
#include "libraries/stylelib/style_library_manager.h"
#include "libraries/stylelib/style_library_utils.h"
#include "support/app_setup.h"

namespace {

using namespace tavlo;

constexpr int kLibraries = 10;

// An account folder of kLibraries libraries with AStyles Button styles each.
const QString& AccountWith(int AStyles) {
  // Both statics last for the whole process, so each style count is written to disk once and later
  // benchmarks with the same count reuse the files. Adding to a std::map leaves its existing
  // elements in place, which keeps the returned reference valid when another size is made.
  static QTemporaryDir root;
  static std::map<int, QString> made;
  auto found = made.find(AStyles);
  if (found != made.end()) return found->second;
  // The trailing slash matters: library ids are appended straight to this folder, here and in the
  // parsing floor.
  const QString folder = root.filePath(QString::number(AStyles)) + QLatin1Char('/');
  for (int l = 0; l < kLibraries; ++l) {
    TStyleLibrary lib;
    lib.SetID(QStringLiteral("lib%1").arg(l));
    lib.SetName(QStringLiteral("Library %1").arg(l));
    lib.SetLibraryPath(folder + lib.ID());
    QDir().mkpath(lib.StylesPath());
    for (int s = 0; s < AStyles; ++s) {
      auto entry = std::make_unique<TComStyleEntry>(&lib);
      entry->SetStyleID(QStringLiteral("l%1s%2").arg(l).arg(s));
      // Even numbers become Button styles and odd ones Label styles, so a library of 20 holds ten
      // of each.
      entry->SetComTypeID(s % 2 == 0 ? QStringLiteral("Button") : QStringLiteral("Label"));
      entry->AppendProp(QStringLiteral("color"), qint32(-s));
      // Saved before the move below, which leaves entry null.
      entry->SaveToFile();
      lib.AppendComStyle(std::move(entry));
    }
    lib.Save();
  }
  return made.emplace(AStyles, folder).first->second;
}

void BM_AllStyles(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  const int styles = static_cast<int>(state.range(0));
  const QString& folder = AccountWith(styles);
  for (auto _ : state) {
    // A new object each iteration, so no load can profit from what the one before it read. Its
    // path is the account folder, one level above the single libraries.
    TStyleLibrary all;
    all.SetLibraryPath(folder);
    all.Load();
    benchmark::DoNotOptimize(all.ComLibraryList().size());
  }
  // One item is one style: with argument 20 an iteration counts 10 x 20 = 200, the same unit the
  // floor uses, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * kLibraries * styles);
}
BENCHMARK(BM_AllStyles)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: the same index files parsed and their style files looked for.
void BM_AllStylesPugiFloor(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  const int styles = static_cast<int>(state.range(0));
  const QString& folder = AccountWith(styles);
  // Listed before the timed loop, so the floor pays for parsing and for the existence checks but
  // not for finding the library folders.
  const QStringList libs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (auto _ : state) {
    int kept = 0;
    for (const QString& lib : libs) {
      pugi::xml_document doc;
      doc.load_file(QFile::encodeName(folder + lib + QStringLiteral("/index.xml")).constData());
      for (pugi::xml_node style : doc.document_element().children()) {
        const QString id = QString::fromUtf8(style.attribute("id").value());
        kept += QFileInfo::exists(folder + lib + QStringLiteral("/styles/") + id + QStringLiteral(".xml")) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * kLibraries * styles);
}
BENCHMARK(BM_AllStylesPugiFloor)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A web page editor with ACount Buttons, and two styles to apply in turn.
struct ButtonPage {
  explicit ButtonPage(int ACount) {
    // The container is sized and shown first because the worker is built from its scroll area and
    // view area size. The root group that makes the Buttons is asked for only after the page has
    // become current.
    container.resize(1280, 800);
    container.show();
    worker = std::make_unique<TFeskPageWorker>(container.ScrollArea(),
                                               TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 60000)),
                                               container.GetViewAreaSize());
    container.SetWorker(worker.get());
    page.CreateNew();
    worker->SetCurrentPage(&page);
    worker->SetContentSize(QSizeF(1100, 60000), false);
    for (int i = 0; i < ACount; ++i) {
      // Eight Buttons to a row, 130 apart, with rows 50 apart: number 9 sits at (130, 50), and the
      // last of 200 at (910, 1200), well inside the content size.
      buttons << worker->GetRootGroup()->CreateNewCom(QStringLiteral("Button"), QPointF(i % 8 * 130, i / 8 * 50),
                                                      false, QString());
    }
    library.SetID(QStringLiteral("bench"));
    library.SetLibraryPath(folder.path());
    QDir().mkpath(library.StylesPath());
    const quint32 colors[] = {0xFFCC3333u, 0xFF3366CCu};
    for (int s = 0; s < 2; ++s) {
      // Each style is taken from the first Button after giving it a new look: style 0 has radius 4
      // and the first colour, style 1 radius 8 and the second. Because the two differ, applying
      // them in turn gives every iteration real changes to make. The first Button is left wearing
      // style 1, and the benchmarks begin with style 0.
      buttons.first()->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue(colors[s]));
      buttons.first()->SetComponentPropValue(QStringLiteral("Radius"), QString::number(4 + s * 4));
      styles[s] = std::make_unique<TComStyleEntry>(&library);
      BuilderComStyleEntry(buttons.first(), *styles[s]);
      styles[s]->SaveToFile();
    }
    TComStyleLibraryManager::I().SetUndoManager(worker->GetUndoManager());
  }
  ~ButtonPage() {
    // The library manager is shared by the process and outlives this page, so it must drop the
    // undo manager before the worker owning it goes. The worker must let go of the page too,
    // because members are destroyed in reverse order and page dies before worker.
    TComStyleLibraryManager::I().SetUndoManager(nullptr);
    worker->SetCurrentPage(nullptr);
  }

  // Declaration order carries meaning: the styles hold a pointer to library and are destroyed
  // before it, worker goes before the container it was built on, and the folder with the style
  // files goes last.
  QTemporaryDir folder;
  TFeskPageWorkContainer container;
  std::unique_ptr<TFeskPageWorker> worker;
  TFeskPage page{nullptr, QStringLiteral("bench")};
  QList<TFeskComponent*> buttons;
  TStyleLibrary library;
  std::unique_ptr<TComStyleEntry> styles[2];
};

void BM_ApplyStyle2Com(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  ButtonPage page(static_cast<int>(state.range(0)));
  int turn = 0;
  for (auto _ : state) {
    TComStyleLibraryManager::I().ApplyStyle2Com(page.buttons, page.styles[turn].get());
    turn = 1 - turn;
  }
  state.SetItemsProcessed(state.iterations() * page.buttons.size());
}
BENCHMARK(BM_ApplyStyle2Com)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: every property the styles give a Button set by name, with the
// values the style files hold.
void BM_SetPropertiesByNameFloor(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  ButtonPage page(static_cast<int>(state.range(0)));
  QList<QPair<QString, QVariant>> values[2];
  for (int s = 0; s < 2; ++s) {
    // Loading, looking up and clearing all happen before the timed loop, which is left with
    // nothing but the setting of properties.
    page.styles[s]->LoadFromFile();
    for (const QMetaProperty& prop : PublishedProperties(*page.buttons.first()->metaObject())) {
      const QString name = QString::fromLatin1(prop.name());
      QVariant value;
      // A property is kept only if it has a style key and this style holds a value for that key;
      // published properties outside the style are left out.
      if (!ComStyleKey(name).isEmpty() && page.styles[s]->TryGetValue(ComStyleKey(name), value)) values[s] << qMakePair(name, value);
    }
    page.styles[s]->Clear();
  }
  int turn = 0;
  for (auto _ : state) {
    for (TFeskComponent* com : page.buttons) {
      for (const auto& [name, value] : values[turn]) com->SetComponentPropValue(name, value);
    }
    turn = 1 - turn;
  }
  // Counts the properties of style 0 alone. Items are still components, not properties, to match
  // BM_ApplyStyle2Com.
  state.counters["properties"] = static_cast<double>(values[0].size());
  state.SetItemsProcessed(state.iterations() * page.buttons.size());
}
BENCHMARK(BM_SetPropertiesByNameFloor)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
