#pragma once

// The masters panel: the project's master pages as thumbnail tiles that can be
// searched, sorted, renamed, deleted and placed on the page (double click, a
// search result, or a drag of a tile onto the page).

#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "document/project_displays.h"
#include "foundation/observer.h"
#include "toolkit/search_data.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenu;

namespace tavlo {

class TFeskMasterPage;
class TLSListBox;
class TLSSpeedButton;
class TLsSearchEdit;
class TProjectManager;

// One master as the master search lists it.
class TMasterSearchData : public TCommonInterfaced, public ISearchData {
 public:
  explicit TMasterSearchData(TFeskMasterPage* AMasterPage);
  const QString& ID() const { return FID; }
  QString GetMatchContent() const override { return FSearchText; }
  QString GetDisplayName() const override { return FDisplayName; }
  QString GetKey() const override { return {}; }
  QPixmap GetBitmap() const override { return {}; }

 private:
  QString FID;
  QString FSearchText;
  QString FDisplayName;
};

// Every master of the project for the search box; a Chinese interface also
// matches a title by its pinyin initials.
class TMasterSearchAdapter : public TCommonInterfaced, public ISearchDataAdapter {
 public:
  void RefreshAdapters(TProjectManager* AProjectManager);
  void CleanAdapter() { FList.clear(); }
  int GetCount() const override { return static_cast<int>(FList.size()); }
  ISearchData* GetItem(int AIndex) const override;

 private:
  std::vector<std::unique_ptr<TMasterSearchData>> FList;
};

// A master's tile: its thumbnail with the title below, and the title's editor
// while it is renamed.
class TItemRender : public QWidget {
  Q_OBJECT
 public:
  explicit TItemRender(QWidget* AParent);
  TFeskMasterPage* MasterPage() const { return FPage; }
  void SetMasterPage(TFeskMasterPage* AMaster);
  QLineEdit* EditControl() const { return FEdit; }
  QLabel* TextControl() const { return FText; }
  // Delete asks for deletion, F2 starts renaming.
  void DoKeyUP(int AKey);
  void StartRename();
  bool HasExited = false;
  std::function<void(TFeskMasterPage*, const QString&)> OnRename;
  std::function<void(TFeskMasterPage*)> OnDelete;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CloseEditing();
  void ScheduleRename(const QString& AText);

  TFeskMasterPage* FPage = nullptr;
  QLabel* FImage;
  QLabel* FText;
  QLineEdit* FEdit;
};

// The floating preview of the master under the mouse.
class TMasterZoomer : public QFrame {
  Q_OBJECT
 public:
  explicit TMasterZoomer(QWidget* AParent);
  void SetSource(TFeskMasterPage* AMaster);
  TFeskMasterPage* Master() const { return FMaster; }
  QLabel* Image() const { return FImage; }
  QLabel* Title() const { return FTitle; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* FImage;
  QLabel* FTitle;
  TFeskMasterPage* FMaster = nullptr;
};

class TFrame_MasterDisplay : public QFrame, public IMasterDisplay {
  Q_OBJECT
 public:
  TFrame_MasterDisplay(QWidget* AOwner, TProjectManager* AProjectManager);
  ~TFrame_MasterDisplay() override;

  void RefreshMasters() override;
  void SetSearchFocus() override;
  QWidget* GetParent() const override { return parentWidget(); }

  TLSListBox* List() const { return Lst_Master; }
  TLsSearchEdit* SearchEdit() const { return Edt_Search; }
  TLSSpeedButton* SortButton() const { return BtnMasterSort; }
  QMenu* OptionsMenu() const { return Popup_Options; }
  QMenu* ItemsMenu() const { return Popup_Items; }
  QAction* SortByNameItem() const { return Mem_SortByName; }
  QAction* SortByDateItem() const { return Mem_SortByDate; }
  QAction* RenameItem() const { return Mem_Rename; }
  QAction* DeleteItem() const { return Mem_Delete; }
  TMasterZoomer* Zoomer() const { return FMasterZoomer; }
  TMasterSearchAdapter* Adapter() const { return FAdapter.get(); }
  // The tile of a row, and the row showing a master (-1 for none).
  TItemRender* Tile(int ARow) const;
  int RowOf(const TFeskMasterPage* AMaster) const;
  // The list's column count for a list that wide.
  static int ColumnsForWidth(int AWidth);
  int ColumnCount() const { return FColumnCount; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ResetStrings();
  void LayoutColumns();
  TItemRender* SelectedTile() const;
  TFeskMasterPage* MasterAt(const QPoint& AViewportPoint) const;
  void ShowSortMenu();
  void SortMenuShowing();
  void ChooseSort(bool AByName);
  void RenameMaster(TFeskMasterPage* AMaster, const QString& ATitle);
  void DeleteMaster(TFeskMasterPage* AMaster);
  void ListMouseMove(const QPoint& AViewportPoint);

  TProjectManager* FProjectManager;
  std::unique_ptr<TMasterSearchAdapter> FAdapter;
  QPointer<TMasterZoomer> FMasterZoomer;
  QLabel* Lab_MasterTitle;
  TLSSpeedButton* BtnMasterSort;
  TLsSearchEdit* Edt_Search;
  TLSListBox* Lst_Master;
  QMenu* Popup_Options;
  QMenu* Popup_Items;
  QAction* Mem_SortByName;
  QAction* Mem_SortByDate;
  QAction* Mem_Rename;
  QAction* Mem_Delete;
  int FColumnCount = 0;
};

// Registers the masters panel with the project displays.
void RegisterMasterDisplay();

}  // namespace tavlo
