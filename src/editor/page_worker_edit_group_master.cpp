// Editing a master instance in place: the prompt before, and writing the
// instance back into its master page after.

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/fesk_master.h"
#include "document/abstract_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/export_bitmap_util.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// Other pages named in the prompt; more are shown as "...".
constexpr int kMaxListedPages = 3;

}  // namespace

QImage TFeskPageWorker::CaptureGroupAndSelectIt(TFeskGroup* AGroup) {
  if (AGroup == nullptr) return {};
  if (FActiveGroup != nullptr) FActiveGroup->SelNone(true);
  UpdateSelection(true);
  QImage bitmap = TExportBitmapUtil::SnapBitmap(AGroup, 1.0f);
  if (FActiveGroup != nullptr) FActiveGroup->SelOneItem(AGroup);
  return bitmap;
}

void TFeskPageWorker::DoBeforeEditGroup(QObject*, TFeskGroup* AGroup, bool& CanGoon, bool) {
  if (auto* master = qobject_cast<TFeskMaster*>(AGroup)) CanGoon = ConfirmEditMaster(master);
}

void TFeskPageWorker::DoAfterEndEditGroup(QObject*, TFeskGroup* AGroup, bool&, bool) {
  if (FWorkerStatus == TPageWorkerStatus::WsClearingPage ||
      FWorkerStatus == TPageWorkerStatus::WsDestroy) {
    return;
  }
  if (auto* master = qobject_cast<TFeskMaster*>(AGroup)) UpdateMasterFromInstance(master);
}

bool TFeskPageWorker::ConfirmEditMaster(TFeskMaster* AMaster) {
  if (AMaster == nullptr) return false;
  TAppOption& option = GetAppOption();
  if (!option.IsPromptUpdateMaster) return true;
  TFeskAbstractDocument* document = FCurrentPage != nullptr ? FCurrentPage->GetDocument() : nullptr;
  TFeskMasterPage* masterPage =
      document != nullptr ? document->FindMasterByID(AMaster->MasterID()) : nullptr;
  if (masterPage == nullptr) return true;

  // The page being edited is not one of the others, wherever it stands in
  // the references.
  const QString currentID = FCurrentPage->ID();
  QString lines;
  int others = 0;
  for (const QString& pageID : masterPage->ToPageReferenceArray()) {
    if (pageID == currentID) continue;
    if (others == kMaxListedPages) {
      lines += QStringLiteral("\n...");
      break;
    }
    ++others;
    if (TFeskPage* page = document->FindPageByID(pageID)) {
      lines += QLatin1Char('\n') + page->GetTreePath(QStringLiteral("/"));
    }
  }
  if (others == 0) return true;

  bool promptAgain = true;
  const int result = TAlert::PromptAgain(
      {TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
      MessageStrs()[TFeskMessageID::msgProjectUpdateMasterMessages] + QLatin1Char('\n') + lines,
      promptAgain, QString(), QString(), MessageStrs()[TFeskMessageID::msgProjectUpdateMasterPrompt]);
  if (result == modal::mrCancel) return false;
  option.IsPromptUpdateMaster = promptAgain;
  return true;
}

void TFeskPageWorker::UpdateMasterFromInstance(TFeskMaster* AMaster) {
  if (AMaster == nullptr || FCurrentPage == nullptr) return;
  if (FActiveGroup != nullptr) FActiveGroup->SelNone(true);
  TFeskAbstractDocument* document = FCurrentPage->GetDocument();
  TFeskMasterPage* masterPage =
      document != nullptr ? document->FindMasterByID(AMaster->MasterID()) : nullptr;
  if (masterPage == nullptr) return;

  masterPage->GetMasterDocument()->LoadFromXml(ComXmlText(AMaster));
  const QImage thumb = CaptureGroupAndSelectIt(AMaster);
  masterPage->SetThumb(&thumb);
  masterPage->SetIsModified(true);
  for (const QString& pageID : masterPage->ToPageReferenceArray()) {
    TFeskPage* page = document->FindPageByID(pageID);
    if (page != nullptr && page->IsLockedEditor()) page->SetIsModified(true);
  }

  if (FWorkerStatus != TPageWorkerStatus::WsNormal) return;
  const QString instanceID = AMaster->ID();
  SavePageComsData(false);
  Reload();
  for (TFeskComponent* com : FRootGroup->Items()) {
    if (com->ID() == instanceID) {
      FActiveGroup->SelOneItem(com);
      break;
    }
  }
}

}  // namespace tavlo
