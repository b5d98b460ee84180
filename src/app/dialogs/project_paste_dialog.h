#pragma once

// Lets the user choose the folder or page under which copied or moved pages go:
// the project's page tree, with OK only for an allowed target.

#include "app/panels/fesk_tree_view.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

class TFeskProjectTree;
class TProjectManager;

class TFrmProjectPaste : public TFrm_Dialog {
  Q_OBJECT
 public:
  // AClipboardType: CtCopyBranch for copying, CtCut for moving.
  TFrmProjectPaste(QWidget* AOwner, TClipboardType AClipboardType, TFeskProjectTree* AProjectTree);
  ~TFrmProjectPaste() override;

  // The chosen node's ID after OK; empty when nothing was chosen.
  const QString& ID() const { return FID; }
  TProjectManager* ProjectManager() const { return FProjectManager; }
  TFeskTreeView* TreeView() const { return FTreeView; }
  const TFeskTreeViewItemList& ClipboardList() const { return FClipboardList; }

  // Whether the selected item is an allowed target.
  bool CanAccept() const;

  void done(int result) override;

 private:
  void AddItems(TFeskAbstractNode* ANode, TFeskTreeViewItem* AItem);
  void UpdateOK();

  TFeskTreeView* FTreeView = nullptr;
  TFeskProjectTree* FProjectTree;
  TProjectManager* FProjectManager;
  TClipboardType FClipboardType;
  QString FID;
  TFeskTreeViewItemList FClipboardList;
};

}  // namespace tavlo
