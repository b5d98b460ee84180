// Making and breaking master instances.

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "components/containers/fesk_master.h"
#include "document/abstract_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"

namespace tavlo {

namespace {

const QString kMasterTypeID = QStringLiteral("Master");

}  // namespace

TFeskMaster* TFeskPageWorker::Master(bool IsAddUndo, const QString& ANewGroupID) {
  return MasterOfPage(IsAddUndo, ANewGroupID, QString());
}

TFeskMaster* TFeskPageWorker::MasterOfPage(bool IsAddUndo, const QString& ANewGroupID,
                                           const QString& AMasterID) {
  TFeskAbstractDocument* document = FCurrentPage != nullptr ? FCurrentPage->GetDocument() : nullptr;
  // A master lives in a project: without one there is nothing to make.
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().isEmpty() || document == nullptr) return nullptr;
  TFeskGroup* active = FActiveGroup;
  const QList<TFeskComponent*> sorted = SortedChildren(active, active->SelItems());
  std::unique_ptr<TGroupCmd> cmd = IsAddUndo ? NewGroupCmd(TGroupType::GtMaster, sorted) : nullptr;

  const bool wasStopped = active->IsStopZOrdeChangedNotify();
  active->SetIsStopZOrdeChangedNotify(true);
  auto* master = qobject_cast<TFeskMaster*>(WrapComs(active, sorted, kMasterTypeID, ANewGroupID));
  active->SetIsStopZOrdeChangedNotify(wasStopped);
  if (master == nullptr) return nullptr;
  active->SelOneItem(master);
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);

  // Making the same master again (redo, undo of a break) keeps its master page.
  TFeskMasterPage* masterPage = AMasterID.isEmpty() ? nullptr : document->FindMasterByID(AMasterID);
  if (masterPage != nullptr) {
    master->SetMasterID(masterPage->ID());
    master->SetMasterName(masterPage->Title());
  } else {
    masterPage = document->AddMaster(QString());
    TNotificationPause pause(document);
    const QImage thumb = CaptureGroupAndSelectIt(master);
    masterPage->SetThumb(&thumb);
    master->SetMasterID(masterPage->ID());
    master->SetMasterName(masterPage->Title());
    masterPage->GetMasterDocument()->LoadFromXml(ComXmlText(master));
  }
  masterPage->SetIsModified(true);
  // Recorded once the instance knows its master page, which redo reuses.
  if (cmd != nullptr) {
    cmd->SetGroupCom(master);
    AddUndoCommand(std::move(cmd));
  }
  return master;
}

void TFeskPageWorker::UnMaster(bool IsAddUndo, bool IsSelComsAfterUnMaster,
                               QList<TFeskComponent*>* ResultComList) {
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().size() != 1) return;
  auto* master = qobject_cast<TFeskMaster*>(FActiveGroup->SelItems().first());
  if (master == nullptr) return;
  TFeskGroup* active = FActiveGroup;
  // Breaking is undoable: undo places an instance of the same master again.
  std::unique_ptr<TGroupCmd> cmd = IsAddUndo ? NewGroupCmd(TGroupType::GtUnMaster, {}) : nullptr;
  if (cmd != nullptr) cmd->SetGroupCom(master);

  const bool wasStopped = active->IsStopZOrdeChangedNotify();
  active->SetIsStopZOrdeChangedNotify(true);
  // The master page stays in the project.
  DissolveGroup(master, IsSelComsAfterUnMaster, ResultComList, cmd.get(), false);
  active->SetIsStopZOrdeChangedNotify(wasStopped);
  active->SelCurrentItems();
  if (cmd != nullptr) AddUndoCommand(std::move(cmd));
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
}

}  // namespace tavlo
