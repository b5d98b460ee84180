// The "My libraries" panel over 200, 1,000 and 2,000 components (four shown
// libraries), off screen: a build with refresh and one search keystroke, each
// with its time per component (us_per_component, flat across sizes), beside a
// plain QListView filled with the same thumbnails and names in the same run
// (vs_floor).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QListView>
#include <QStandardItemModel>
#include <memory>

#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_panel.h"
#include "elapsed_seconds.h"
#include "support/against_floor.h"
#include "support/user_lib_account.h"
#include "toolkit/search_edit.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;
using tavlo::bench::TUserLibAccount;

double Seconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

// Four shown libraries holding AComs components in all, in test mode, and the
// panel over them in a host of a side panel's size, not yet shown.
struct TLibraries {
  TUserLibAccount Account;
  std::unique_ptr<TFeskUserLibGroup> Group;
  QWidget Host;
  TFrame_UserLibs Panel{&Host};

  explicit TLibraries(int AComs) : Account(4, AComs), Group(Account.Group()) {
    Group->Load();
    Host.resize(280, 600);
    Panel.SetUserLibGroup(Group.get());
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
  TFrame_UserLibs& panel = libraries.Panel;
  libraries.Host.show();
  QListView view;
  view.setViewMode(QListView::IconMode);
  view.resize(280, 600);
  QStandardItemModel model;
  view.setModel(&model);
  double total = 0;
  RunAgainstFloor(
      state,
      [&] {
        const double seconds = tavlo::bench::Seconds([&] { panel.BuildLibrary(true, QString()); });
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
  TFrame_UserLibs& panel = libraries.Panel;
  panel.BuildLibrary(true, QString());
  libraries.Host.show();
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
