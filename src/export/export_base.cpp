/*
 * Runs an export over a list of page-tree nodes. Start leads to DoStart, which marks the
 * application as exporting, runs the before hook, counts the pages and hands over to the
 * subclass's ExportContent. The run ends in Finish, which brings the earlier page back, reports
 * the outcome through the callbacks and restores the status. The second class lays a veil over the
 * same sequence, and its cancel button sets the flag that the run reads.
 */
#include "export/export_base.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include "core/app_status.h"
#include "editor/page_cache.h"
#include "editor/page_worker.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

const QString kDoStartTag = QStringLiteral("TExportBase.DoStart");

}  // namespace

TExportBase::TExportBase(TFeskPageWorker* APageWorker, const TFeskNodeList& AList)
    : FPageWorker(APageWorker), FList(AList) {
  if (APageWorker == nullptr) throw EOlvarError(QStringLiteral("Parameter is null."));
  FPageWorkerGuard = APageWorker;
}

TExportBase::~TExportBase() = default;

void TExportBase::Start() {
  // An empty list returns before the status changes, so no callback fires, FFinishedProc included.
  if (FList.isEmpty()) return;
  DoStart();
}

// Nothing is interrupted here: the flag is set and AProc waits for Finish. A second call replaces
// the earlier callback.
void TExportBase::Cancel(std::function<void()> AProc) {
  FIsCancel = true;
  FCancelProc = std::move(AProc);
}

// A return from here does not mean the export is over. ExportContent either throws or sees to a
// later Finish, not both, or the ending would run twice.
void TExportBase::DoStart() {
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asExporting);
  FIsRuning = true;
  try {
    DoBeforeExport();
    CalcPageTotal();
    ExportContent();
  } catch (...) {
    Finish(std::current_exception());
  }
}

void TExportBase::Finish(std::exception_ptr AError) {
  QString failText;
  bool failed = false;
  try {
    if (AError) std::rethrow_exception(AError);
  } catch (const EOlvarError& e) {
    // A cancelled run may end in an EOlvarError without counting as failed; other exceptions count
    // as failures even then.
    failed = !FIsCancel;
    failText = e.Message();
  } catch (const std::exception& e) {
    TFeskLogger::Submit(kDoStartTag, QString::fromUtf8(e.what()));
    failed = true;
  } catch (...) {
    TFeskLogger::Submit(kDoStartTag);
    failed = true;
  }
  // The hooks and callbacks run on every path; their own errors end here.
  try {
    DoAfterExport();
    if (failed && FFailProc) FFailProc(failText);
    if (!AError && !FIsCancel && FSuccessProc) FSuccessProc();
  } catch (const std::exception& e) {
    TFeskLogger::Submit(kDoStartTag, QString::fromUtf8(e.what()));
  }
  FIsRuning = false;
  if (FIsCancel && FCancelProc) FCancelProc();
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asExporting);
  if (FFinishedProc) FFinishedProc();
  // Finish may be running inside DoStart of this same object, so deletion waits for the event
  // loop.
  if (FAutoRelease) deleteLater();
}

void TExportBase::DoBeforeExport() {
  if (FBeforeProc) FBeforeProc();
  FCurrentExportIndex = 0;
  // Read after FBeforeProc, so a page opened by that callback is the one restored.
  FCurrentPage = FPageWorker->GetCurrentPage();
}

void TExportBase::DoAfterExport() {
  // The guard comes first: once the editor is destroyed, FPageWorker dangles.
  if (FPageWorkerGuard != nullptr && FCurrentPage != nullptr && FPageWorker->GetCurrentPage() != FCurrentPage) {
    FPageWorker->SavePageComsData(false);
    FPageWorker->LoadPage(FCurrentPage, false, false);
  }
  if (TFeskCacheManager* cache = GetCacheManager()) cache->Save();
  if (FAfterProc) FAfterProc();
}

QString TExportBase::GetExportFileName(const QString&, const QString&, int) { return QString(); }

void TExportBase::CalcPageTotal() {
  FPageTotalCount = 0;
  const TNodeDataTypes pages{TNodeDataType::ndtPageData};
  for (TFeskAbstractNode* node : FList) {
    if (node == nullptr) continue;
    if (node->NodeDataType() == TNodeDataType::ndtPageData) ++FPageTotalCount;
    FPageTotalCount += node->GetAllNodeCount(false, false, pages);
  }
}

void TExportBase::DoProgress(TFeskAbstractNode* ANode) {
  if (!FIsCancel && FExportProgress) FExportProgress(FPageTotalCount, FCurrentExportIndex, ANode);
}

TExportAlertBase::~TExportAlertBase() { delete FPromptAlert.data(); }

TFullScreenAlertWindow* TExportAlertBase::PromptAlert() const {
  return static_cast<TFullScreenAlertWindow*>(FPromptAlert.data());
}

void TExportAlertBase::DoBeforeExport() {
  DoShowPrompt();
  TExportBase::DoBeforeExport();
}

void TExportAlertBase::DoAfterExport() {
  TExportBase::DoAfterExport();
  HidePrompt();
}

void TExportAlertBase::DoShowPrompt() {
  if (!FShowPrompt) return;
  QWidget* owner = MainForm();
  if (owner == nullptr) owner = FPageWorker->scene() != nullptr && !FPageWorker->scene()->views().isEmpty()
                                    ? FPageWorker->scene()->views().first()->window()
                                    : nullptr;
  auto* veil = new TFullScreenAlertWindow(owner);
  FPromptAlert = veil;
  veil->SetPrompt(Msg(TFeskMessageID::msgExportPictureProgressStart), QString());
  veil->SetCanCancel(true);
  veil->OnCancel = [this] { Cancel(nullptr); };
  veil->show();
  veil->raise();
}

void TExportAlertBase::HidePrompt() {
  QWidget* veil = FPromptAlert.data();
  // Cleared before the deletion, so PromptAlert() gives null from here on.
  FPromptAlert = nullptr;
  if (veil == nullptr) return;
  QWidget* host = veil->parentWidget();
  delete veil;
  if (host != nullptr) host->update();
}

void TExportAlertBase::SetPrompt(const QString& ATitle, const QString& AInfo) {
  if (TFullScreenAlertWindow* veil = PromptAlert()) veil->SetPrompt(ATitle, AInfo);
}

}  // namespace tavlo
