#pragma once

// The "My libraries" side panel: one drawer per shown library, each holding a
// grid of the library's components, a search over all shown components, and
// the menus of libraries and components.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "foundation/observer.h"
#include "libraries/userlib/user_lib_manager.h"
#include "toolkit/list_box.h"
#include "toolkit/search_data.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace tavlo {

class TFeskDrawerGroup;
class TFeskUserLibAsset;
class TFeskUserLibComAsset;
class TFeskUserLibGroup;
class TFrame_UserLibs;
class TLSSpeedButton;
class TLsSearchEdit;
class TUserLibSyncAll;

// The search entries of every shown library's components, in one flat list
// made at each build.
class TSearchAdapter final : public ISearchDataAdapter {
 public:
  int GetCount() const override { return static_cast<int>(FEntries.size()); }
  ISearchData* GetItem(int AIndex) const override;
  void Rebuild(const TFeskUserLibGroup* AGroup);

 private:
  QList<ISearchData*> FEntries;
};

namespace userlib {

// Paints one component of a grid (the rounded card, the thumbnail over the
// name) and edits its name in place. (Its own namespace: the master panel has
// a class of the same name.)
class TItemRender final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // The item's library and component identifiers, and its thumbnail.
  static constexpr int kLibIDRole = Qt::UserRole + 1;
  static constexpr int kComIDRole = Qt::UserRole + 2;
  static constexpr int kThumbRole = Qt::UserRole + 3;

  explicit TItemRender(QObject* parent) : QStyledItemDelegate(parent) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The card inside an item's rectangle, and its name and thumbnail areas.
  static QRect CardRect(const QRect& AItem);
  static QRect NameRect(const QRect& AItem);
  static QRect ThumbRect(const QRect& AItem);

  // Called with the library, the component and the new name 10 ms after an
  // edit ended with a different trimmed name.
  std::function<void(const QString&, const QString&, const QString&)> OnRename;
};

}  // namespace userlib

// One library's grid of components.
class TUserLibGrid final : public TLSListBox {
  Q_OBJECT
 public:
  TUserLibGrid(TFrame_UserLibs* APanel, const QString& ALibID, bool AIsOwn);
  const QString& LibID() const { return FLibID; }
  // Keys work only on the grids of the signed-in account's own libraries.
  bool IsOwn() const { return FIsOwn; }
  // The component shown at a point of the viewport; null when none.
  TFeskUserLibComAsset* ComAt(QPoint APoint) const;
  TFeskUserLibComAsset* ComOf(const QListWidgetItem* AItem) const;
  int Columns() const { return FColumns; }
  void SetColumns(int AColumns);
  // Height of all rows of items.
  int ContentHeight() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateGrid();
  TFrame_UserLibs* FPanel;
  QString FLibID;
  bool FIsOwn;
  int FColumns = 3;
};

class TFrame_UserLibs final : public QWidget, public IUserLibDisplay, public IObserver {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 100;
  static constexpr int kTitleHeight = 25;

  explicit TFrame_UserLibs(QWidget* AOwner);
  ~TFrame_UserLibs() override;

  void SetUserLibGroup(TFeskUserLibGroup* AUserLibGroup);
  TFeskUserLibGroup* UserLibGroup() const { return FUserLibGroup; }
  void BuildLibrary(bool AIsRefreshDrawerInfo, const QString& AShowLibGuid) override;
  void SetSearchFocus() override;
  void DoObserverNotify(TMessage* msg) override;

  TLsSearchEdit* Edt_SearchComs() const { return FSearch; }
  TLSSpeedButton* Btn_Menu() const { return FBtnMenu; }
  TLSSpeedButton* Btn_Manager() const { return FBtnManager; }
  TLSSpeedButton* Btn_Sync() const { return FBtnSync; }
  TLSSpeedButton* Btn_Subscribe() const { return FBtnSubscribe; }
  TUserLibSyncAll* SyncAll() const { return FSyncAll; }
  QScrollArea* ScrollBox_Coms() const { return FScrollBox; }
  TFeskDrawerGroup* UserLibDrawer() const { return FUserLibDrawer; }
  QMenu* Pop_MyLib() const { return FPopMyLib; }
  QMenu* Pop_UserLib() const { return FPopUserLib; }
  const QList<TUserLibGrid*>& Grids() const { return FGrids; }
  TUserLibGrid* CurrentListBox() const { return FCurrentListBox; }
  TSearchAdapter& SearchAdapter() { return FSearchAdapter; }
  // The height the open grid's rows take (0 with no drawer open).
  int ContentHeight() const { return FContentHeight; }
  // The library of the open drawer, or null.
  TFeskUserLibAsset* OpenLibrary() const;

  // What the grids call.
  void GridPressed(TUserLibGrid* AGrid, QPoint APoint);
  void GridReleased(TUserLibGrid* AGrid, QPoint APoint);
  void GridDoubleClicked(TUserLibGrid* AGrid, QPoint APoint);
  // Deletes the selected components of the grid (those that may be changed) and builds once.
  void DeleteSelected(TUserLibGrid* AGrid);
  void StartRename(TUserLibGrid* AGrid);
  void ShowComMenu(TUserLibGrid* AGrid, QPoint AGlobal);

  QAction* MenuItem_RenameLibCom = nullptr;
  QAction* MenuItem_DeleteLibCom = nullptr;
  QAction* MenuItem_ImportPictures = nullptr;
  QAction* MenuItem_CreateNewLib = nullptr;
  QAction* MenuItem_ImportExistLibs = nullptr;
  QAction* MenuItem_ImportImages = nullptr;
  QAction* MenuItem_EditLibInfo = nullptr;
  QAction* MenuItem_DisplayLib = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InitStringResource();
  void RebuildDrawers(const QString& AShowLibGuid);
  void LayoutDrawers();
  void OnMyLibsOpenItemChanged();
  void Pop_MyLibPopup();
  void Pop_UserLibPopup();
  void RenameCom(const QString& ALibID, const QString& AComID, const QString& AName);
  void CreateNewLib();
  void ImportExistLibs();
  void ImportImages();
  void EditLibInfo();
  void DisplayLib();
  void Btn_MenuClick();
  void Btn_ManagerClick();
  void Btn_SyncClick();
  void Btn_SubscribeClick();

  TSearchAdapter FSearchAdapter;
  TFeskUserLibGroup* FUserLibGroup = nullptr;
  TFeskDrawerGroup* FUserLibDrawer = nullptr;
  QRect FListBoxMouseDownPosRange;
  TUserLibGrid* FCurrentListBox = nullptr;
  bool FIsShowAddLibDlg = false;
  bool FIsShowEditDlg = false;
  QList<TUserLibGrid*> FGrids;
  QLabel* FTitle = nullptr;
  TLsSearchEdit* FSearch = nullptr;
  TLSSpeedButton* FBtnMenu = nullptr;
  TLSSpeedButton* FBtnManager = nullptr;
  TLSSpeedButton* FBtnSync = nullptr;
  TLSSpeedButton* FBtnSubscribe = nullptr;
  TUserLibSyncAll* FSyncAll = nullptr;
  bool FIsShowPublicDlg = false;
  QScrollArea* FScrollBox = nullptr;
  QMenu* FPopMyLib = nullptr;
  QMenu* FPopUserLib = nullptr;
  userlib::TItemRender* FRender = nullptr;
  int FContentHeight = 0;
};

}  // namespace tavlo
