#pragma once

// The views a project manager builds for its project: the page tree, the
// masters list and the trash. The panels live in the main window's layer; they
// register a creation hook at start-up so the project layer can build them
// without depending on widgets.

#include <QRectF>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/enum_names.h"
#include "document/page_tree.h"

class QMenu;
class QWidget;

namespace tavlo {

class TProjectManager;

// Busy state of the page tree: psNormal and psReadonly are idle, every other
// value means a tree command is running.
TAVLO_ENUM(TProjectStatus, psNormal, psSaving, psNewing, psClassifing, psCloning, psDeleting, psPasting,
           psMoving, psRestoring, psOpening, psSuspended, psReadonly)

inline bool IsProjectStatusIdle(TProjectStatus status) {
  return status == TProjectStatus::psNormal || status == TProjectStatus::psReadonly;
}

// The commands of the page tree, in their stored order.
TAVLO_ENUM(TProjectAction, paNewPage, paInsertPage, paNewChildPage, paNewModule, paNewChildModule,
           paNewPageFromTemplate, paMoveNext, paMovePrivious, paCloneSingle, paCopySingle, paNewClassfiyModule,
           paDelete, paClone, paRename, paCopy, paPaste, paCut, paAddTemplate, paCopyTo, paMoveTo,
           paChangePageStatus, paImportFragment, paLockPage, paUnLockPage, paUnlockAllPages, paCreateSpecialPage,
           paImportTemplate, paShowNode)

// The page tree of the open project. Deleting the display frees its control.
class IProjectDisplay {
 public:
  virtual ~IProjectDisplay() = default;
  // Whether the command can run now (the main window asks before showing its menu).
  virtual bool CanExecuteAction(TProjectAction AAction) = 0;
  // Runs the command. AArgument carries what the command reads: a TFeskPageStatus
  // for paChangePageStatus, a file path for paImportTemplate, a bool for
  // paShowNode. Returns the page or folder created by the first six commands,
  // else nullptr.
  virtual TFeskAbstractNode* ExecuteAction(TProjectAction AAction, const QVariant& AArgument = {}) = 0;
  // The thumbnail pop-up beside the tree; it stays away from ADenyRect (main
  // window coordinates, empty denies nothing).
  virtual void DisplayThumbInZoomer(TFeskPage* APage, const QRectF& ADenyRect) = 0;
  virtual void CloseZoomer() = 0;
  // Opens the page with that ID; nothing when the tree does not show it.
  virtual void OpenPage(const QString& APageID) = 0;
  // Opens the page, or with nullptr the open page again, scrolling it into view.
  virtual void EnsurePageVisualArea(TFeskPage* APage) = 0;
  // Pages among the selected nodes and below them; deleted subtrees not counted.
  virtual int GetSelectedPageCount() = 0;
  // Folders among the selected nodes.
  virtual int GetSelectedModuleWithoutChildCount() = 0;
  // Makes the document's nesting and order those of the tree.
  virtual void UpdatePageItemIndex() = 0;
  // Recomputes every item's caption.
  virtual void UpdatePageIndexTile() = 0;
  // Bracket a fragment import; AParent null means the import failed.
  virtual void BeforeImportFragment() = 0;
  virtual void AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) = 0;
  virtual void UpdatePageItem(TFeskAbstractNode* APageItem, bool AForceUpdate) = 0;
  // Fills the tree from the manager's document.
  virtual void LoadProject(bool AIsShowAllNode) = 0;
  virtual TProjectStatus GetProjectStatus() const = 0;
  // psReadonly, once set, stays.
  virtual void SetProjectStatus(TProjectStatus AStatus) = 0;
  // Brackets every save: the tree writes its item order back into the document first.
  virtual void BeforeSave() = 0;
  virtual void AfterSave() = 0;
  virtual void UpdatePageModified(TFeskAbstractNode* APageItem) = 0;
  virtual void UpdatePageItemTitle(TFeskAbstractNode* APageItem) = 0;
  virtual void UpdateItemLockInfo(TFeskAbstractNode* AItem) = 0;
  // Remembers the open page as the project's last open page.
  virtual void UpdateLastOpenPage() = 0;
  // The page open in the editor, or nullptr.
  virtual TFeskPage* GetCurrentOpenPage() const = 0;
  virtual void OpenPage(TFeskPage* APage) = 0;
  virtual void RefreshSelectedPages() = 0;
  // The multi-selected nodes, first clicked first.
  virtual TFeskNodeList GetSelectedPages() const = 0;
  virtual QWidget* GetControl() const = 0;
  virtual QWidget* GetParent() const = 0;
  // Parent of the thumbnail pop-up.
  virtual void SetPageZoomerParent(QWidget* AParent) = 0;
  // False leaves the tree's commands disabled (guests of a team project).
  virtual void SetFunctionEnabled(bool AValue) = 0;
  virtual bool IsFunctionEnabled() const = 0;
  // Called whenever the tree's selection changes.
  virtual void SetOnChange(std::function<void()> AOnChange) = 0;
  // The context menu the main window gave the tree; kept across a reload.
  virtual QMenu* GetPopupMenu() const = 0;
  virtual void SetPopupMenu(QMenu* AMenu) = 0;
};

class IMasterDisplay {
 public:
  virtual ~IMasterDisplay() = default;
  virtual void RefreshMasters() = 0;
  virtual void SetSearchFocus() = 0;
  virtual QWidget* GetParent() const = 0;
};

// What the trash display keeps across a reload (its visibility and scroll
// state); opaque to the project layer.
class TTrashDisplayMemento {
 public:
  virtual ~TTrashDisplayMemento() = default;
};

class ITrashDisplay {
 public:
  virtual ~ITrashDisplay() = default;
  // Rebuilds the list a moment later, while the display is shown.
  virtual void RefreshTrash() = 0;
  virtual QWidget* GetParent() const = 0;
  virtual void DisplayTrash() = 0;
  virtual void HideTrash() = 0;
  virtual bool IsDisplayTrash() const = 0;
  // A moment later the selected trash page is freed.
  virtual void RemoveSelectItems() = 0;
  // After the trash page APageID was dropped onto the tree and restored as a
  // copy: that page, and only it, leaves the trash a moment later.
  virtual void EnableDragAndRemoveSelectedItems(const QString& APageID) = 0;
  // Run by the display's close button.
  virtual void RegisterCloseCallback(std::function<void()> ACloseCallback) = 0;
  virtual std::unique_ptr<TTrashDisplayMemento> SaveStateToMemento() = 0;
  virtual void RestoreStateByMemento(const TTrashDisplayMemento* AMemento) = 0;
};

// How the displays are made. Each creator builds its display inside AParent
// (filling it), bound to the manager. An unset creator builds nothing.
struct TProjectDisplayFactory {
  std::function<std::unique_ptr<IProjectDisplay>(TProjectManager* AManager, QWidget* AParent)> CreateProjectTree;
  std::function<std::unique_ptr<IMasterDisplay>(TProjectManager* AManager, QWidget* AParent)> CreateMasterDisplay;
  std::function<std::unique_ptr<ITrashDisplay>(TProjectManager* AManager, QWidget* AParent)> CreateTrashDisplay;
};

// The project's fragment import: an empty path asks the user for a file. The
// page tree's import commands stay disabled while none is registered.
using TFragmentImportProc = std::function<void(TProjectManager* AManager, const QString& AFilename)>;
void RegisterFragmentImport(TFragmentImportProc AProc);
const TFragmentImportProc& GetFragmentImport();

// The main window registers its panels at start-up; tests register fakes.
// Registering an empty factory removes them.
void RegisterProjectDisplayFactory(TProjectDisplayFactory AFactory);
const TProjectDisplayFactory& GetProjectDisplayFactory();

}  // namespace tavlo
