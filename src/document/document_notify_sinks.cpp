/*
 * Turns document notifications into effects on the project manager: page events, display
 * refreshes, the page-lock message, and the backup and alerts around a file upgrade. The displays,
 * the alert and the backup manager are fetched from the manager at each call and may be null, in
 * which case that effect is skipped. The one state kept here is whether the upgrade backup has
 * been taken.
 */
#include "document/document_notify_sinks.h"

#include "core/editor_messages.h"
#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"

namespace tavlo {

void TDocumentNotify::NotfiyAddNode(TFeskAbstractNode* ANode) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  FProjectManager->Events()->DoProjectPageEvent(ANode, TFeskPageEvent::evtAddPage);
}

// The force flag is left unnamed because it plays no part here: the adapter has already decided
// whether to forward the call.
void TDocumentNotify::NotifyRemoveNode(TFeskAbstractNode* ANode, bool) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  FProjectManager->Events()->DoProjectPageEvent(ANode, TFeskPageEvent::evtRemovePage);
}

void TDocumentNotify::NotifyMoveToTrashNode(TFeskAbstractNode* ANode, bool) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  FProjectManager->Events()->DoProjectPageEvent(ANode, TFeskPageEvent::evtMoveToTrash);
}

void TDocumentNotify::NotifyModifiedChange(TFeskAbstractNode* ANode) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  FProjectManager->SetPageItemModifiedChange(ANode);
  // The masters are refreshed only when the flag has been set, not when it is cleared, for
  // instance after a save.
  if (ANode->NodeDataType() == TNodeDataType::ndtMasterModuleData && ANode->IsModified()) {
    if (IMasterDisplay* masters = FProjectManager->Masters()) masters->RefreshMasters();
  }
}

void TDocumentNotify::NotifyTitleChange(TFeskAbstractNode* ANode) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  if (IProjectDisplay* tree = FProjectManager->Display()) tree->UpdatePageItemTitle(ANode);
}

void TDocumentNotify::NotifyNodeLockChange(TFeskAbstractNode* ANode) {
  if (FProjectManager == nullptr || ANode == nullptr) return;
  // Outside team projects neither the badge nor the message is touched.
  if (GetCurrentProjectType() != TFeskProjectType::ptTeamProject) return;
  IProjectDisplay* tree = FProjectManager->Display();
  if (tree == nullptr) return;
  tree->UpdateItemLockInfo(ANode);
  TFeskPage* openPage = tree->GetCurrentOpenPage();
  // The badge is updated for whichever node changed, but the message concerns only the page now
  // open. Pages are matched by ID, not by pointer.
  if (openPage == nullptr || openPage->ID() != ANode->ID()) return;
  // A page nobody holds is nobody's, also while nobody is signed in.
  const bool isCanEdit = ANode->IsLockedEditor();
  platform::MessageBus::Default().Publish(TFeskPageLockedMessage(isCanEdit));
}

void TDocumentNotify::NotifyTrashChange() {
  if (FProjectManager == nullptr) return;
  if (ITrashDisplay* trash = FProjectManager->TrashDisplay()) trash->RefreshTrash();
}

void TDocumentUpdateNotify::BackupBeforeUpgrade() {
  // A second call returns here once the backup exists, so the copy taken before the first upgrade
  // step is the one that counts.
  if (FProjectManager == nullptr || FIsUpgradeBackupTaken || !FProjectManager->IsUseBackup()) return;
  TBackupManager* backups = FProjectManager->BackupManager();
  const QString& fileName = FProjectManager->FileName();
  // Leaving here does not set the flag, so a later call, once there is a file name, can still take
  // the backup.
  if (backups == nullptr || fileName.isEmpty()) return;
  backups->ForceBackup(fileName);
  // Set only after ForceBackup has returned: if that throws, the flag stays false and the next
  // call tries again.
  FIsUpgradeBackupTaken = true;
  // The upgrade save is about to run; no timer backup may come in between.
  backups->SetBackupEnable(false);
}

void TDocumentUpdateNotify::PrepareUpdate(bool IsMajorVersion) {
  if (FProjectManager == nullptr) return;
  BackupBeforeUpgrade();
  // Repeated because BackupBeforeUpgrade returns early when backups are not in use, already taken
  // or without a file name; the timer has to stop in those cases too.
  if (TBackupManager* backups = FProjectManager->BackupManager()) backups->SetBackupEnable(false);
  // The document passes true when its page version is below 3.1; only then is the conversion alert
  // shown.
  if (IsMajorVersion) {
    if (IProjectAlert* alert = FProjectManager->GetPromptAlert()) {
      alert->ShowProjectConvertAlert(FProjectManager->FileName());
    }
  }
}

void TDocumentUpdateNotify::StartUpdate() {
  TLogger::GetInstance().Info(QStringLiteral("open project update document source."));
  if (FProjectManager == nullptr) return;
  if (IProjectAlert* alert = FProjectManager->GetPromptAlert()) {
    alert->ShowOpenPropInfo(MessageStrs()[TFeskMessageID::msgProjectUpdatingFileVersion]);
  }
}

void TDocumentUpdateNotify::EndUpdate() {
  TLogger::GetInstance().Info(QStringLiteral("open project end update document source."));
}

// The percentages the document works out are dropped by this listener.
void TDocumentUpdateNotify::ProgressUpdate(TDocumentUpdateEventType, int) {}

}  // namespace tavlo
