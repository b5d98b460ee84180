// "My cloud projects" filled from the cloud service stand-in over 127.0.0.1
// with 500, 1,000, 2,000 and 4,000 projects, the dialog shown (off screen) and
// every pending layout and paint run. "per_project" is the time per project
// listed; it should stay flat from 500 to 4,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include "cloud/cloud_projects.h"
#include "foundation/http_call.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/option_types.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/cloud_service_stand_in.h"
#include "support/service_stand_in.h"
#include "run_until.h"

namespace {

using namespace tavlo;

struct ListFixture {
  QTemporaryDir dir;
  test::ServiceStandIn server;
  test::CloudServiceStandIn cloud{server};
  explicit ListFixture(int ACount) {
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    RegisterOptionEnumStrings();
    GetLanguageManager().LoadDefaultLanguage();
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok"));
    for (int i = 0; i < ACount; ++i) {
      test::CloudServiceStandIn::Project p;
      p.cloudID = QStringLiteral("c%1").arg(i);
      p.title = QStringLiteral("Project %1").arg(i);
      p.published = i % 2 == 0;
      p.key = QStringLiteral("K%1").arg(i);
      p.password = QStringLiteral("pw");
      cloud.AddProject(p);
    }
  }
};

bool RunUntil(const std::function<bool()>& ADone) { return bench::RunUntil(ADone, 600000); }

void BM_CloudProjectListFill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListFixture fixture(count);
  for (auto _ : state) {
    TFrm_CloudProjects dialog;
    dialog.show();
    if (!RunUntil([&] { return dialog.CloudProjectList().size() == count; })) {
      state.SkipWithError("the list did not fill");
      return;
    }
    // The pending layout and paint of the shown list.
    QCoreApplication::sendPostedEvents();
    dialog.repaint();
    QCoreApplication::processEvents();
  }
  state.counters["per_project"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CloudProjectListFill)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
