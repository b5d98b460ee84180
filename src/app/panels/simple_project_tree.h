#pragma once

// The page tree bound to an open project: one item per folder and page of the
// document, the open page, the last open page per project, and the project
// display interface. On its own it serves as a read-only page list; the
// editable tree derives from it.

#include <QMenu>
#include <QPointer>

#include "app/panels/fesk_tree_view.h"
#include "document/project_displays.h"
#include "foundation/named_enum.h"

namespace tavlo {

class TProjectManager;
class TFeskPage;

TAVLO_ENUM(TTreeClickType, tctClick, tctDoubleClick)
using TTreeClickTypes = TEnumSet<TTreeClickType>;

class TFeskSimpleProjectTree : public TFeskTreeView, public IProjectDisplay {
  Q_OBJECT
 public:
  static constexpr int kMaxLastOpenRecords = 20;
  static constexpr int kBusyHintComponentCount = 200;

  // AManager is required (not owned).
  TFeskSimpleProjectTree(QWidget* AOwner, TProjectManager* AManager);
  ~TFeskSimpleProjectTree() override;

  TProjectManager* ProjectManager() const { return FProjectManager; }
  bool IsUserControlClick() const { return FIsUserControlClick; }
  void SetIsUserControlClick(bool AValue) { FIsUserControlClick = AValue; }
  bool IsAssociationManagerStatus() const { return FIsAssociationManagerStatus; }
  void SetIsAssociationManagerStatus(bool AValue) { FIsAssociationManagerStatus = AValue; }
  TTreeClickTypes ClickTypes() const { return FClickTypes; }
  void SetClickTypes(TTreeClickTypes AValue) { FClickTypes = AValue; }
  std::function<void(TFeskTreeViewItem*)> OnItemClick;

  virtual TFeskTreeViewItem* CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent);
  // Click, modified-marker and lock wiring every page item gets.
  void SetUpPageItem(TFeskTreeViewItem* AItem, bool ACalcCaption);
  // With its subtree; AIndex -1 appends. AOnCreated runs for every new item.
  virtual TFeskTreeViewItem* CreatePageItem(TFeskAbstractNode* ANode, TFeskTreeViewItem* AParent, int AIndex,
                                            const std::function<void(TFeskTreeViewItem*)>& AOnCreated,
                                            bool ASkipCaption);
  virtual void DoLockImageClick(TFeskTreeViewItem* AItem) {}
  void InitTreeView(bool AIsShowAllNode);
  void SetSelectedAndOpenStatus();
  void DoItemClick(TFeskTreeViewItem* AItem);

  // IProjectDisplay
  bool CanExecuteAction(TProjectAction AAction) override { return false; }
  TFeskAbstractNode* ExecuteAction(TProjectAction AAction, const QVariant& AArgument = {}) override {
    return nullptr;
  }
  void DisplayThumbInZoomer(TFeskPage* APage, const QRectF& ADenyRect) override {}
  void CloseZoomer() override {}
  void OpenPage(TFeskPage* APage) override;
  void OpenPage(const QString& APageID) override;
  void EnsurePageVisualArea(TFeskPage* APage) override;
  int GetSelectedPageCount() override;
  int GetSelectedModuleWithoutChildCount() override;
  void UpdatePageModified(TFeskAbstractNode* APageItem) override {}
  void LoadProject(bool AIsShowAllNode) override;
  TFeskPage* GetCurrentOpenPage() const override;
  void UpdatePageItemIndex() override;
  void UpdatePageIndexTile() override;
  QWidget* GetParent() const override { return FParent; }
  QWidget* GetControl() const override { return const_cast<TFeskSimpleProjectTree*>(this); }
  TProjectStatus GetProjectStatus() const override { return FProjectStatus; }
  void SetProjectStatus(TProjectStatus AStatus) override;
  void BeforeSave() override {}
  void AfterSave() override {}
  void BeforeImportFragment() override {}
  void AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) override {}
  void RefreshSelectedPages() override;
  TFeskNodeList GetSelectedPages() const override { return FSelectedPageItems; }
  void UpdatePageItemTitle(TFeskAbstractNode* APageItem) override {}
  void UpdateItemLockInfo(TFeskAbstractNode* AItem) override {}
  void UpdateLastOpenPage() override;
  void UpdatePageItem(TFeskAbstractNode* APageItem, bool AForceUpdate) override {}
  void SetPageZoomerParent(QWidget* AParent) override {}
  void SetFunctionEnabled(bool AValue) override { FIsFunctionEnabled = AValue; }
  bool IsFunctionEnabled() const override { return FIsFunctionEnabled; }
  void SetOnChange(std::function<void()> AOnChange) override { OnChange = std::move(AOnChange); }
  QMenu* GetPopupMenu() const override { return FPopupMenu; }
  void SetPopupMenu(QMenu* AMenu) override { FPopupMenu = AMenu; }

  void DoOpenPage() override;
  // A page whose stored content cannot be read is not opened: the user is told
  // which page and why.
  bool CanOpenItem(TFeskTreeViewItem* AItem) override;

 protected:
  void ItemClicked(TFeskTreeViewItem* AItem) override;
  void ItemDoubleClicked(TFeskTreeViewItem* AItem) override;
  // Records the open page of the project in the options (the oldest record goes beyond 20).
  void RecordLastOpenPage();
  bool IsTeam() const;

  TProjectManager* FProjectManager;
  TFeskNodeList FSelectedPageItems;
  TProjectStatus FProjectStatus = TProjectStatus::psNormal;
  bool FIsUserControlClick = false;
  TTreeClickTypes FClickTypes{TTreeClickType::tctClick, TTreeClickType::tctDoubleClick};
  bool FIsAssociationManagerStatus = true;
  bool FIsFunctionEnabled = true;
  QPointer<QWidget> FParent;
  QPointer<QMenu> FPopupMenu;

 private:
  void SetLastOpenPage(bool AIsShowAllNode);
  void AddChildItems(TFeskAbstractNode* ANode, TFeskTreeViewItem* AItem, bool AIsShowAllNode,
                     TFeskTreeViewItem*& ASelected);
  TFeskPage* FirstPage() const;
};

// Registers the page tree as the project manager's display.
void RegisterProjectTreeDisplay();
// Lets the page tree import fragment and project files through the project's fragment object.
void RegisterProjectFragmentImport();

}  // namespace tavlo
