// The backups dialog filled from 20 and from 400 backups of all projects: the
// listing on the worker in the normal mode, the project switcher and the first
// project's rows, with the first row's page thumbnails loaded. Reported per
// backup entry.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include "app/dialogs/project_history_dialog.h"
#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_factory.h"
#include "foundation/app_folders.h"
#include "support/app_setup.h"

namespace {

using namespace tavlo;

// Writes backup files straight into the backup folder, then times a fresh manager and dialog from
// construction until the dialog's content area becomes visible. The project is serialized once and
// copied for each backup, so the files differ only in their names and property entries. Projects
// are dealt out in turn, giving each one an equal share of the 20 or 400 files.
constexpr int kProjects = 10;

// count backups of ten projects, each a project of five pages.
void WriteBackups(int count) {
  // Without this, a run with 20 backups could also list files left by a run with 400.
  QDir(GetBackupPath()).removeRecursively();
  QDir().mkpath(GetBackupPath());
  TFeskDocument document;
  for (int i = 0; i < 5; ++i) document.AddPage(document.GetMainModule(), QStringLiteral("Page %1").arg(i));
  QByteArray project;
  document.Write(project, true, false);
  const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
  for (int i = 0; i < count; ++i) {
    const QString id = QStringLiteral("P%1").arg(i % kProjects);
    const QString name = QStringLiteral("Project %1").arg(i % kProjects);
    // Backups lie ten minutes apart from a fixed start: i = 25 belongs to P5 and is dated 12:10 on
    // the first day. Two backups of one project are 100 minutes apart.
    const QDateTime time = start.addSecs(600LL * i);
    QByteArray bytes = project;
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(bytes, TDocumentOpenMode::omReadWrite);
    zip.AddResource(QStringLiteral("Fesk.property"),
                    QStringLiteral("ProjectName=%1\r\nProjectID=%2\r\nBackupMode=bmNormal\r\nBackupTime=%3\r\n"
                                   "ProjectType=ptPersonalProject\r\n")
                        .arg(name, id, time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                        .toUtf8());
    // The bytes go to the file only after this call, which ends the editing begun by BeforeSave.
    zip.AfterSave();
    QFile file(GetBackupPath() + u'/' + TBackupManager::MakeBackupFileName(id, name, time));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
}

void BM_BackupsDialogFill(benchmark::State& state) {
  bench::SetUpAppOnce();
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  const int count = static_cast<int>(state.range(0));
  WriteBackups(count);
  for (auto _ : state) {
    // Declared before the dialog so that it is destroyed after it; the dialog holds a pointer to
    // it.
    TBackupManager manager(nullptr);
    TFrmProjectHistory dialog;
    dialog.SetHistoryManager(&manager);
    dialog.show();
    QElapsedTimer waited;
    waited.start();
    // The listing comes from a worker, so events must keep running for the dialog to receive it.
    // The two-minute limit keeps a failed fill from hanging the run, and the check after the loop
    // tells the two endings apart.
    while (!dialog.Lay_Content->isVisible() && waited.elapsed() < 120000) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!dialog.Lay_Content->isVisible()) state.SkipWithError("the dialog was not filled");
    dialog.hide();
  }
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// Real time is needed because the worker's share would not show in the main thread's CPU time.
BENCHMARK(BM_BackupsDialogFill)->Arg(20)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
