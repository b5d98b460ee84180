// The team project list filled from the team service stand-in over 127.0.0.1
// with 100 and 1,000 projects, then filtered once by a search that keeps about
// a tenth of them. "per_row" is the time per project listed (fill) or per
// project looked at (filter); it should stay flat from 100 to 1,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/http_call.h"
#include "foundation/language_manager.h"
#include "foundation/option_types.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_permission_access.h"
#include "support/team_service_stand_in.h"
#include "team/project_list_dialog.h"
#include "run_until.h"

namespace {

using namespace tavlo;

struct ListFixture {
  QTemporaryDir dir;
  std::unique_ptr<test::TeamServiceStandIn> server;
  test::FakePermissionAccess permissions;
  explicit ListFixture(int ACount) {
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    server = std::make_unique<test::TeamServiceStandIn>();
    RegisterOptionEnumStrings();
    GetLanguageManager().LoadDefaultLanguage();
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server->ApiBase();
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-ann"));
    server->AddUser(QStringLiteral("tok-ann"), {11, QStringLiteral("Ann"), QStringLiteral("ann@t.example"), 1,
                                                QStringLiteral("member")});
    permissions.project[TEnterpriseProjectRole::prOwner] = {TOperationName::soProjectOpen,
                                                           TOperationName::soProjectRemove};
    for (int i = 0; i < ACount; ++i) {
      const QString id = QStringLiteral("s%1").arg(i);
      test::TeamAdminProject entry;
      entry.title = QStringLiteral("Project %1").arg(i);
      server->admin.AddProject(id, 11, entry);
      server->admin.AddContributor(id, QStringLiteral("ann@t.example"));
    }
  }
};

bool RunUntil(const std::function<bool()>& ADone) { return bench::RunUntil(ADone, 60000); }

void BM_TeamProjectListFill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListFixture fixture(count);
  for (auto _ : state) {
    TFormTeamProjectList list;
    list.Load();
    if (!RunUntil([&] { return !list.IsBusy() && list.Lst_Project->count() == count; })) {
      state.SkipWithError("the list did not fill");
      return;
    }
    // The rows' pending layout and polish, as a shown list would run them
    // before it is closed; a list freed with them pending pays for each.
    QCoreApplication::sendPostedEvents();
  }
  state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TeamProjectListFilter(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListFixture fixture(count);
  TFormTeamProjectList list;
  list.Load();
  if (!RunUntil([&] { return !list.IsBusy() && list.Lst_Project->count() == count; })) {
    state.SkipWithError("the list did not fill");
    return;
  }
  // The search waits for its timer; here it fires on the next turn.
  list.Tmr_Search->setInterval(0);
  bool narrow = false;
  for (auto _ : state) {
    narrow = !narrow;
    // "1" keeps every title with a 1 in it; empty brings all rows back.
    list.Edt_Search->setText(narrow ? QStringLiteral("1") : QString());
    const auto kept = [&] {
      int n = 0;
      for (const auto& project : list.ProjectList()) n += !narrow || project->FTitle.contains(u'1');
      return n;
    }();
    if (!RunUntil([&] { return !list.Tmr_Search->isActive() && list.Lst_Project->count() == kept; })) {
      state.SkipWithError("the search did not settle");
      return;
    }
  }
  state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TeamProjectListFill)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TeamProjectListFilter)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(4);
