/*
 * Builds a page tree from the project's document and turns the user's selection into the ID of a
 * target node. The constructor fills the tree, preselects a likely target and maps the clipboard's
 * IDs to items of this same tree. From then on, selection changes run UpdateOK, which enables OK
 * by CanAccept, and done asks CanAccept once more before it stores the ID.
 */
#include "app/dialogs/project_paste_dialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

TFrmProjectPaste::TFrmProjectPaste(QWidget* AOwner, TClipboardType AClipboardType, TFeskProjectTree* AProjectTree)
    : TFrm_Dialog(AOwner),
      FProjectTree(AProjectTree),
      FProjectManager(AProjectTree != nullptr ? AProjectTree->ProjectManager() : nullptr),
      FClipboardType(AClipboardType) {
  FTreeView = new TFeskTreeView(ContentArea());
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(56, 66, 56, 120);
  layout->addWidget(FTreeView);
  FTreeView->SetItemHeight(32);
  FTreeView->SetMultiSelect(false);
  FTreeView->SetAllowDrag(false);
  FTreeView->SetIsUseRepeatClickRename(false);
  FTreeView->CloseSlideMode();
  FTreeView->CloseMoveOverMode();
  FTreeView->OnChange = [this] { UpdateOK(); };
  FTreeView->LoadPageIcons();

  resize(500, 650);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  if (ButtonOK() != nullptr) ButtonOK()->setEnabled(false);

  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  FTreeView->clear();
  if (document != nullptr) {
    auto* root = new TFeskTreeViewItem(FTreeView, nullptr, document->GetMainModule());
    AddItems(document->GetMainModule(), root);
    root->CalcShowText();
    root->setExpanded(true);

    // The last used target wins. When it is unset or has no item in this tree, the page open in
    // the project tree is tried instead.
    TFeskTreeViewItem* initial = nullptr;
    const QString lastID = GetAppOption().Project().LastMoveToPageID;
    if (!lastID.isEmpty()) initial = FTreeView->FindTreeViewItem(document->FindNodeByID(lastID));
    if (initial == nullptr) {
      QCoreApplication::processEvents();
      if (FProjectTree != nullptr && FProjectTree->OpenItem() != nullptr)
        initial = FTreeView->FindTreeViewItem(FProjectTree->OpenItem()->DataSource());
    }
    if (initial != nullptr) FTreeView->SetSelected(initial);

    if (FProjectTree != nullptr) {
      // IDs without an item here are dropped, so the list holds no null. The items belong to this
      // dialog's tree, which lets CanAccept compare pointers.
      for (const QString& id : FProjectTree->GetClipboardItemIds())
        if (TFeskTreeViewItem* item = FTreeView->FindTreeViewItem(document->FindNodeByID(id)))
          FClipboardList.append(item);
    }
  }
  FTreeView->doItemsLayout();
  if (FClipboardType == TClipboardType::CtCopyBranch) SetTitle(MessageStrs()[TFeskMessageID::msgProjectCopyTo]);
  else if (FClipboardType == TClipboardType::CtCut) SetTitle(MessageStrs()[TFeskMessageID::msgProjectMoveTo]);
  else SetTitle(QString());
  // Needed after the list is filled: the selection above was made while FClipboardList was still
  // empty.
  UpdateOK();
}

TFrmProjectPaste::~TFrmProjectPaste() = default;

void TFrmProjectPaste::AddItems(TFeskAbstractNode* ANode, TFeskTreeViewItem* AItem) {
  for (TFeskAbstractNode* child : ANode->AllNodeItems()) {
    // Skipping a deleted node also leaves out everything below it.
    if (child->IsDeleted()) continue;
    auto* item = new TFeskTreeViewItem(FTreeView, AItem, child);
    item->SetIsModified(false);
    AddItems(child, item);
    item->CalcShowText();
    item->setExpanded(false);
  }
}

bool TFrmProjectPaste::CanAccept() const {
  TFeskTreeViewItem* target = FTreeView->Selected();
  if (target == nullptr || target->DataSource() == nullptr) return false;
  if (FTreeView->FindTreeViewItem(target->DataSource()) == nullptr) return false;
  // Walks from the target up to the root, so a page can go neither onto itself nor into its own
  // branch. With A > B > C and B on the clipboard, target C meets B and is refused, while A passes
  // this test.
  for (TFeskTreeViewItem* source : FClipboardList)
    for (QTreeWidgetItem* p = target; p != nullptr; p = p->parent())
      if (p == source) return false;
  return target->DataSource()->IsLockedEditor();
}

void TFrmProjectPaste::UpdateOK() {
  if (ButtonOK() != nullptr) ButtonOK()->setEnabled(CanAccept());
}

void TFrmProjectPaste::done(int result) {
  if (result == modal::mrOk) {
    // Returning before the base call keeps the dialog open. Other results skip this block and
    // leave FID and the remembered target unchanged.
    if (!CanAccept()) return;
    TFeskTreeViewItem* target = FTreeView->Selected();
    FID = target != nullptr ? target->DataSource()->ID() : QString();
    if (!FID.isEmpty()) GetAppOption().Project().LastMoveToPageID = FID;
  }
  TFrm_Dialog::done(result);
}

}  // namespace tavlo
