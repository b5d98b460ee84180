// Peak memory of a team synchronisation that pulls a large patch: member B's
// copy pulls member A's pages (one page, or 60 pages, tens of MB together)
// from the team service stand-in over 127.0.0.1, sends its own page in its
// patch with the pulled ones, and merges. The pages' texts are random (the ZIP
// is about three quarters of the pages) or repetitive (the ZIP is a small part
// of them). The service runs as a process of its own (the tests' team
// service), so what it holds is not counted. Reported: the growth of the peak
// resident size over the resident size before the synchronisation, in MiB,
// beside the sizes of the pages and of B's project file afterwards, and the
// growth that opening that file alone costs (the synchronisation ends with a
// reload), for scale.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <pugixml.hpp>

#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "document/team_services.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_document_user.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/process_memory.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "run_until.h"

namespace {

using namespace tavlo;

class BenchSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState, const TSyncCheckInfo&, const QString&) override {
    return {true, true, QStringLiteral("bench")};
  }
  bool AskTooLarge(const QString&) override { return true; }
  void Alert(const QString& AText) override { said << AText; }
  void Toast(const QString& AText) override { said << AText; }
  void PromptOk(const QString&, const QString&, const QString&, bool&) override {}
  bool PromptYesNo(const QString&, bool&) override { return true; }
  QStringList said;
};

bool RunUntil(const std::function<bool()>& ADone) { return bench::RunUntil(ADone, 600000); }

struct Member {
  QString id, token, root;
};

struct SyncSetup {
  QTemporaryDir dir;
  QProcess service;
  QString apiBase;
  // The default container and data store; the prompt alert records.
  test::RecordingProjectFactory factory;
  test::FakeProjectDisplays displays;
  test::FakeDocumentUser user;
  BenchSyncUi ui;
  test::FakeProjectManagerDialogs dialogs;
  test::FakeProjectEvents events;
  Member a, b;
  std::unique_ptr<TProjectManager> managerA, managerB;
  QString home, second;
  qint64 textBytes = 0;  // of the texts on the pulled pages
  QString error;

  void Turn(const Member& AMember) {
    qputenv("XDG_DATA_HOME", AMember.root.toUtf8());
    SetHttpToken(AMember.token);
    user.LogIn(AMember.id);
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  }
  bool Sync(TProjectManager& AManager) {
    TProjectHelper* helper = TTeamServices::HelperOf(&AManager);
    helper->EnterpriseSync(nullptr, {});
    return RunUntil([&] {
      return AManager.SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone &&
             !helper->IsStateCheckPending();
    });
  }
  QString PageID(TProjectManager& AManager, const QString& ATitle) {
    for (TFeskPage* page : AManager.GetDocument()->GetAllPages())
      if (page->Title() == ATitle) return page->ID();
    return {};
  }

  std::unique_ptr<TProjectManager> NewManager() {
    auto manager = std::make_unique<TProjectManager>();
    manager->SetDialogs(&dialogs);
    manager->Events()->RegisterEvents(&events);
    return manager;
  }

  SyncSetup(int APages, int AControls, bool ARandom) {
    try {
      Prepare(APages, AControls, ARandom);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
  }

  void Prepare(int APages, int AControls, bool ARandom) {
    a = {QStringLiteral("11"), QStringLiteral("token-a"), dir.filePath(QStringLiteral("a"))};
    b = {QStringLiteral("22"), QStringLiteral("token-b"), dir.filePath(QStringLiteral("b"))};
    QDir().mkpath(a.root);
    QDir().mkpath(b.root);
    GetLanguageManager().LoadDefaultLanguage();
    GetServiceSettings() = TServiceSettings::Defaults();
    service.start(QStringLiteral(TAVLO_TEAM_SERVICE),
                  {a.token + QStringLiteral(":11:Ann"), b.token + QStringLiteral(":22:Bo")});
    if (!service.waitForStarted() || !RunUntil([&] { return service.canReadLine(); })) {
      error = QStringLiteral("the team service did not start");
      return;
    }
    const QByteArray port = service.readLine().trimmed();
    if (!port.startsWith("port ")) {
      error = QStringLiteral("the team service said: ") + QString::fromUtf8(port);
      return;
    }
    // Its log of requests is read and dropped as it comes.
    QObject::connect(&service, &QProcess::readyReadStandardOutput, [this] { service.readAllStandardOutput(); });
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(QString::fromLatin1(port.mid(5)));
    TURLHelper::RefreshURLs();
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    // A uploads "Shop" with Home and Second; B takes a copy.
    Turn(a);
    managerA = NewManager();
    managerA->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
    managerA->GetDocument()->ProjectParam().Title = QStringLiteral("Shop");
    managerA->GetDocument()->AddPage(managerA->GetDocument()->GetMainModule(), QStringLiteral("Second"));
    if (!Sync(*managerA) || managerA->GetDocument()->EnterpriseParams().SyncID.isEmpty()) {
      error = QStringLiteral("the upload failed: ") + ui.said.join(u'|');
      return;
    }
    home = PageID(*managerA, QStringLiteral("Home"));
    second = PageID(*managerA, QStringLiteral("Second"));
    // The upload locked every page for A; B's turn needs them free.
    RunUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    TTeamServices::HelperOf(managerA.get())->EnterpriseFreeUserAllLockPages(false);
    RunUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    Turn(b);
    const QString copy = QDir(TeamCopiesFolder()).filePath(QFileInfo(managerA->FileName()).fileName());
    QDir().mkpath(TeamCopiesFolder());
    QFile::copy(managerA->FileName(), copy);
    managerB = NewManager();
    managerB->OpenProject(nullptr, nullptr, copy, false);
    // A fills Home, and APages - 1 new pages, with AControls controls each,
    // and synchronises them.
    Turn(a);
    QStringList filled{home};
    TFeskDocument* document = managerA->GetDocument();
    for (int p = 1; p < APages; ++p)
      filled << document->AddPage(document->GetMainModule(), QStringLiteral("Filled %1").arg(p))->ID();
    QRandomGenerator random(128);
    QByteArray raw(67500, Qt::Uninitialized);
    for (const QString& id : filled) {
      TFeskPage* page = document->FindAllPageByID(id);
      pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
      for (int c = 0; c < AControls; ++c) {
        for (qsizetype i = 0; i < raw.size(); ++i)
          raw[i] = ARandom ? static_cast<char>(random.bounded(256)) : static_cast<char>((i / 7 + c) % 64);
        pugi::xml_node control = controls.append_child("control");
        control.append_attribute("controlID").set_value(QStringLiteral("L-%1").arg(c).toUtf8().constData());
        control.append_attribute("controlTypeID").set_value("Button");
        control.append_child("controlProperties").append_child("text").text().set(raw.toBase64().constData());
      }
      page->SetIsModified(true);
    }
    managerA->Save();
    if (!Sync(*managerA)) {
      error = QStringLiteral("A's sync failed");
      return;
    }
    // B changes Second.
    Turn(b);
    TFeskPage* mine = managerB->GetDocument()->FindAllPageByID(second);
    mine->GetPageDocument()->SetRemark(QStringLiteral("B's change"));
    mine->SetIsModified(true);
    managerB->Save();
    textBytes = static_cast<qint64>(filled.size()) * AControls * raw.toBase64().size();
  }
  ~SyncSetup() {
    service.closeWriteChannel();
    service.waitForFinished(10000);
    managerA.reset();
    managerB.reset();
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    SetHttpToken(QString());
  }
};

// The resident size once the heap gave back what the set-up freed, so that the
// growth counts what the synchronisation itself touches.
qint64 ResidentBefore() {
  malloc_trim(0);
  bench::ResetPeak();
  return bench::StatusKiB("VmRSS");
}

void Report(benchmark::State& state, qint64 ABefore, const SyncSetup& ASetup) {
  state.counters["peak_growth_MiB"] = static_cast<double>(bench::StatusKiB("VmHWM") - ABefore) / 1024.0;
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["texts_MiB"] = static_cast<double>(ASetup.textBytes) / kMiB;
  state.counters["file_after_MiB"] = static_cast<double>(QFileInfo(ASetup.managerB->FileName()).size()) / kMiB;
}

// Arguments: pages pulled, controls of 90,000 characters on each; 1 for
// random texts.
void BM_PullAndMergeALargePatch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SyncSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    if (!setup.error.isEmpty()) {
      state.SkipWithError(setup.error.toStdString().c_str());
      return;
    }
    setup.ui.said.clear();
    const qint64 before = ResidentBefore();
    state.ResumeTiming();
    const bool ended = setup.Sync(*setup.managerB);
    state.PauseTiming();
    Report(state, before, setup);
    if (!ended || setup.ui.said != QStringList{QStringLiteral("Sync successfully.")}) {
      state.SkipWithError(("the sync did not succeed: " + setup.ui.said.join(u'|')).toStdString().c_str());
      return;
    }
    // For scale: opening the project file the synchronisation wrote, which a
    // synchronisation ends with and which holds the project in memory.
    auto reader = setup.NewManager();
    const qint64 resident = ResidentBefore();
    reader->OpenProject(nullptr, nullptr, setup.managerB->FileName(), false);
    state.counters["open_after_MiB"] = static_cast<double>(bench::StatusKiB("VmHWM") - resident) / 1024.0;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PullAndMergeALargePatch)
    ->Args({1, 660, 1})
    ->Args({60, 11, 1})
    ->Args({1, 660, 0})
    ->Args({60, 11, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
