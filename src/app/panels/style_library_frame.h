#pragma once

// The style library panel at the top of the property page: the styles of the
// selected component's type as tiles, a dashed tile that stores the selected
// component's look, a larger thumbnail beside the panel on hover, and the
// library combo box.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "foundation/observer.h"
#include "libraries/stylelib/style_library_presenter.h"

class QComboBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace tavlo {

class TComStyleEntry;
class TFeskComponent;
class TFrameComStyleLibrary;
class TLibraryRec;
class TUndoManager;

// One style: its thumbnail and, on hover when allowed, a delete button.
class TComStyleListBoxItem : public QWidget {
  Q_OBJECT
 public:
  TComStyleListBoxItem(TFrameComStyleLibrary* AFrame, TComStyleEntry* AEntry, QWidget* AParent);
  TComStyleEntry* Entry() const { return FEntry; }
  const QImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage& AValue);
  QToolButton* DeleteButton() const { return FDelete; }
  // The style data "delete.visible".
  void SetDeleteVisible(bool AValue);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  TFrameComStyleLibrary* FFrame;
  TComStyleEntry* FEntry;  // the style it shows, owned by the current library
  QImage FBitmap;          // belongs to the style entry
  QToolButton* FDelete = nullptr;
};

// The dashed tile that adds the selected component's style.
class TAddListBoxItem : public QWidget {
  Q_OBJECT
 public:
  TAddListBoxItem(TFrameComStyleLibrary* AFrame, QWidget* AParent);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  TFrameComStyleLibrary* FFrame;
};

class TFrameComStyleLibrary : public QWidget, public IComStyleLibraryView, public IObserver {
  Q_OBJECT
 public:
  static constexpr int kFrameHeight = 195;
  static constexpr int kItemHeight = 80;
  static constexpr int kColumns = 3;

  explicit TFrameComStyleLibrary(QWidget* AParent);
  ~TFrameComStyleLibrary() override;

  // The selected components (not owned); none empties the list.
  void SetComList(const QList<TFeskComponent*>& AValue);
  const QList<TFeskComponent*>& ComList() const { return FComList; }
  TUndoManager* UndoManager() const { return FUndoManager; }
  void SetUndoManager(TUndoManager* AValue) { FUndoManager = AValue; }

  // IComStyleLibraryView
  void RefreshStyles() override;
  void ShowComStyles(const QString& AComTypeID) override;
  void RefreshLibraries() override;
  void UpdateButtons() override;
  // IObserver: the language changed.
  void DoObserverNotify(TMessage* AMsg) override;

  // The tiles in list order (the add tile last when present).
  QList<QWidget*> Tiles() const;
  TAddListBoxItem* AddTile() const { return FAddItm; }
  QComboBox* LibraryCombo() const { return FCmbLibrary; }
  QScrollArea* StyleList() const { return FLstStyles; }
  TComStyleListBoxItem* HoveredItem() const { return FHoverdItem; }
  // The floating thumbnail on the main window; none before the first hover.
  QFrame* ThumbControl() const { return FThumbCtl; }
  TComStyleLibraryPresenter& Presenter() { return *FPresenter; }
  QToolButton* SyncButton() const { return FBtnSync; }
  QToolButton* AddLibraryButton() const { return FBtnAddLibrary; }
  QToolButton* ManagerButton() const { return FBtnManager; }
  QLabel* ServiceNote() const { return FLabServiceNote; }

  // From the tiles.
  void HoverItem(TComStyleListBoxItem* AItem);
  void ItemClicked(QWidget* AItem);
  void OnItemDelClick(TComStyleListBoxItem* AItem);

 protected:
  void leaveEvent(QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  void LayoutTiles();
  void ClearTiles();
  bool AddTileVisible();
  void DoShowThumb(const QImage& ABitmap);
  void HideThumb();
  void DoRemove(TComStyleEntry* AEntry);
  void LibraryChosen(int AIndex);
  void SetHints();
  // The account-service note over the tile area, while it is needed and no tile shows.
  void ShowServiceNote();
  // Tells the user that the account service is missing; true when it is.
  bool SaidServiceMissing();
  void Btn_AddLibraryClick();
  void Btn_ManagerClick();

  QWidget* FLaySetting = nullptr;
  QComboBox* FCmbLibrary = nullptr;
  QToolButton* FBtnSync = nullptr;
  QToolButton* FBtnAddLibrary = nullptr;
  QToolButton* FBtnManager = nullptr;
  QScrollArea* FLstStyles = nullptr;
  QWidget* FListContent = nullptr;
  QLabel* FLabServiceNote = nullptr;
  QStringList FLibraryIDs;  // per combo entry; empty for all styles
  QList<TComStyleListBoxItem*> FItems;
  QList<TFeskComponent*> FComList;
  TAddListBoxItem* FAddItm = nullptr;
  QString FComTypeID;
  TComStyleListBoxItem* FHoverdItem = nullptr;
  std::unique_ptr<TComStyleLibraryPresenter> FPresenter;
  TUndoManager* FUndoManager = nullptr;
  bool FIsFirstLoaded = true;
  bool FComboUpdating = false;
  QPointer<QFrame> FThumbCtl;
  QLabel* FThumbImg = nullptr;
};

}  // namespace tavlo
