// The "My libraries" panel over 200, 1,000 and 2,000 components (four shown
// libraries), off screen: a build with refresh and one search keystroke, each
// with its time per component (us_per_component, flat across sizes), beside a
// plain QListView filled with the same thumbnails and names in the same run
// (vs_floor).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "foundation/save_file.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_panel.h"
#include "support/against_floor.h"
#include "toolkit/search_edit.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

double Seconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

QByteArray ThumbPng(int ASeed) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(QColor::fromHsv(ASeed % 360, 120, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Four shown libraries holding AComs components in all, in test mode.
struct TLibraries {
  QTemporaryDir Dir;
  std::unique_ptr<TFeskUserLibGroup> Group;

  explicit TLibraries(int AComs) {
    qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
    const QString path = Dir.path() + QStringLiteral("/account");
    pugi::xml_document account;
    pugi::xml_node libs = account.append_child("libs");
    int made = 0;
    for (int l = 0; l < 4; ++l) {
      const QString id = QStringLiteral("LIB-%1").arg(l);
      const QString folder = path + u'/' + id;
      QDir().mkpath(folder + QStringLiteral("/thumbs"));
      AppendNewLibNode(libs, id, QStringLiteral("Library %1").arg(l), QString(), QString(), QString(), QString(),
                       QString());
      pugi::xml_document index;
      pugi::xml_node lib = index.append_child("lib");
      const int count = AComs / 4 + (l < AComs % 4 ? 1 : 0);
      for (int c = 0; c < count; ++c, ++made) {
        const QString com = QStringLiteral("COM-%1").arg(made);
        pugi::xml_node node = lib.append_child("component");
        node.append_attribute("id") = com.toUtf8().constData();
        SetEncodedAttr(node, "name", QStringLiteral("Button %1").arg(made));
        node.append_attribute("isdeleted") = "False";
        SaveFileAtomically(folder + QStringLiteral("/thumbs/") + com + QStringLiteral(".png"), ThumbPng(made));
        SaveFileAtomically(folder + u'/' + com + QStringLiteral(".xml"), "<ComponentLib/>");
      }
      SaveUserLibXml(index, folder + QStringLiteral("/index.xml"));
    }
    SaveUserLibXml(account, path + QStringLiteral("/index.xml"));
    Group = std::make_unique<TFeskUserLibGroup>(true);
    Group->SetTestModeFeskData(path);
    Group->Load();
  }
};

// The same thumbnails and names in a plain list view.
double FillPlainList(const TFeskUserLibGroup& AGroup, QListView& AView, QStandardItemModel& AModel) {
  QElapsedTimer timer;
  timer.start();
  AModel.clear();
  for (const TFeskUserLibAsset* lib : AGroup.ShowUserLibList()) {
    for (const TFeskUserLibComAsset* com : lib->AssetList()) {
      auto* item = new QStandardItem(com->Name());
      item->setData(QPixmap::fromImage(com->Thumb()), Qt::DecorationRole);
      AModel.appendRow(item);
    }
  }
  AView.doItemsLayout();
  return Seconds(timer);
}

void BuildWithRefresh(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  TLibraries libraries(coms);
  QWidget host;
  host.resize(280, 600);
  TFrame_UserLibs panel(&host);
  panel.SetUserLibGroup(libraries.Group.get());
  host.show();
  QListView view;
  view.setViewMode(QListView::IconMode);
  view.resize(280, 600);
  QStandardItemModel model;
  view.setModel(&model);
  double total = 0;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        panel.BuildLibrary(true, QString());
        const double seconds = Seconds(timer);
        total += seconds;
        if (panel.SearchAdapter().GetCount() != coms) state.SkipWithError("components were lost");
        return seconds;
      },
      [&] { return FillPlainList(*libraries.Group, view, model); });
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

void SearchKeystroke(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  TLibraries libraries(coms);
  QWidget host;
  host.resize(280, 600);
  TFrame_UserLibs panel(&host);
  panel.SetUserLibGroup(libraries.Group.get());
  panel.BuildLibrary(true, QString());
  host.show();
  TLsSearchEdit* search = panel.Edt_SearchComs();
  double total = 0;
  for (auto _ : state) {
    search->setText(QStringLiteral("b"));
    QElapsedTimer timer;
    timer.start();
    search->SearchNow();
    total += Seconds(timer);
    if (search->SearchResultList().size() != coms) state.SkipWithError("the search missed components");
    search->CloseDropDown();
    search->clear();
  }
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BuildWithRefresh)->Arg(200)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SearchKeystroke)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
