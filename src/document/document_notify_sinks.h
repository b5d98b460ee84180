#pragma once

// The project manager's listeners on its document: tree changes become display
// updates and project events, and an upgrade of the file is preceded by a
// backup of it.

#include "core/document_interfaces.h"
#include "document/document_notify.h"

namespace tavlo {

class TProjectManager;

// Every operation does nothing without a manager or a node.
class TDocumentNotify final : public IDocumentNotify {
 public:
  // Not owned; may be null.
  explicit TDocumentNotify(TProjectManager* AProjectManager) : FProjectManager(AProjectManager) {}

  void NotfiyAddNode(TFeskAbstractNode* ANode) override;
  void NotifyRemoveNode(TFeskAbstractNode* ANode, bool AIsForceNotify) override;
  void NotifyMoveToTrashNode(TFeskAbstractNode* ANode, bool AIsForceNotify) override;
  // The manager's modified bookkeeping; a modified master module also
  // refreshes the masters display.
  void NotifyModifiedChange(TFeskAbstractNode* ANode) override;
  void NotifyTitleChange(TFeskAbstractNode* ANode) override;
  // Team projects only: the tree's lock badge, and for the open page the
  // page-locked message telling whether the logged-in user may edit it.
  void NotifyNodeLockChange(TFeskAbstractNode* ANode) override;
  void NotifyTrashChange() override;

 private:
  TProjectManager* FProjectManager;
};

class TDocumentUpdateNotify final : public IDocumentUpdateNotify {
 public:
  // Not owned; may be null.
  explicit TDocumentUpdateNotify(TProjectManager* AProjectManager) : FProjectManager(AProjectManager) {}

  // Backs up the file before its pages are upgraded and stops the backup timer.
  void PrepareUpdate(bool IsMajorVersion) override;
  // Logs and shows the waiting panel.
  void StartUpdate() override;
  void EndUpdate() override;
  void ProgressUpdate(TDocumentUpdateEventType AEventType, int APrecent) override;

  // A backup (mode bmProjectCovert) of the project file as it lies on disk,
  // when the manager uses backups; taken at most once per document. Called
  // before every upgrade save, also when only the index is upgraded. Errors
  // pass on, so no file is upgraded without its backup.
  void BackupBeforeUpgrade();
  bool IsUpgradeBackupTaken() const { return FIsUpgradeBackupTaken; }

 private:
  TProjectManager* FProjectManager;
  bool FIsUpgradeBackupTaken = false;
};

}  // namespace tavlo
