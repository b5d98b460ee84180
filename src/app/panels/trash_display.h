#pragma once

// The recycle bin at the bottom of the project panel: the pages deleted from
// the tree as thumbnails, to move back into a folder, drag back onto the tree,
// delete for good or empty.

#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "document/project_displays.h"

class QAction;
class QLabel;
class QMenu;

namespace tavlo {

class TFeskAbstractNode;
class TFeskPage;
class TFrame_TrashDisplay;
class TLSSpeedButton;
class TProjectManager;

// The trash page under the pointer, as a picture.
class TTrashZoomer : public QFrame {
  Q_OBJECT
 public:
  explicit TTrashZoomer(QWidget* AParent);
  void SetBitmap(const QImage* ABitmap);
  QLabel* Image() const { return FImage; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* FImage;
};

// The bar at the panel's top that makes it taller or shorter from its bottom edge.
class TTrashSplitter : public QWidget {
  Q_OBJECT
 public:
  TTrashSplitter(QWidget* AParent, TFrame_TrashDisplay* AControl);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FPressed = false;
  TFrame_TrashDisplay* FControl;
  QPointF FDownPos;
  QSize FOldControlSize;
  QPoint FOldPostion;
};

// What the panel keeps across a reload of its project.
class TTrashMemento : public TTrashDisplayMemento {
 public:
  std::function<void()> CloseCallback;
  bool IsTrashDisplay = false;
};

// The list of trash pages; a page dragged out of it is offered to the tree.
class TTrashListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TTrashListBox(QWidget* AParent);
  bool AllowDrag() const { return FAllowDrag; }
  void SetAllowDrag(bool AValue) { FAllowDrag = AValue; }
  // The page an entry shows.
  std::function<TFeskAbstractNode*(QListWidgetItem*)> PageOfItem;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FAllowDrag = true;
  bool FPressed = false;
  QPoint FPressPoint;
};

class TFrame_TrashDisplay : public QFrame, public ITrashDisplay {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 150;
  static constexpr int kMaxHeight = 500;

  TFrame_TrashDisplay(QWidget* AOwner, TProjectManager* AProjectManager);
  ~TFrame_TrashDisplay() override;

  void RefreshTrash() override;
  QWidget* GetParent() const override { return parentWidget(); }
  void DisplayTrash() override;
  void HideTrash() override;
  bool IsDisplayTrash() const override { return isVisible(); }
  void RemoveSelectItems() override;
  void EnableDragAndRemoveSelectedItems(const QString& APageID) override;
  void RegisterCloseCallback(std::function<void()> ACloseCallback) override { FCloseCallback = std::move(ACloseCallback); }
  std::unique_ptr<TTrashDisplayMemento> SaveStateToMemento() override;
  void RestoreStateByMemento(const TTrashDisplayMemento* AMemento) override;

  // The panel's height, which may hold a fraction; the widget shows it rounded.
  double TrashHeight() const { return FHeight; }
  void SetTrashHeight(double AHeight);
  TTrashListBox* List() const { return Lst_Trash; }
  QMenu* PopupMenu() const { return Popup_Trash; }
  QAction* MoveToItem() const { return Mem_MoveTo; }
  QAction* DeleteItem() const { return Mem_Delete; }
  QAction* DeleteAllItem() const { return Mem_DeleteAll; }
  TLSSpeedButton* CloseButton() const { return Btn_Close; }
  TTrashSplitter* Splitter() const { return FSplitter; }
  TTrashZoomer* Zoomer() const { return FZoomer; }
  QTimer* RefreshTimer() const { return Timer_Refresh; }
  int ColumnCount() const { return FColumnCount; }
  // The page an entry shows; null when it left the trash.
  TFeskPage* PageOfItem(QListWidgetItem* AItem) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void RebuildList();
  void LayoutColumns();
  void PlaceAtBottom();
  void PopupShowing();
  void DeleteClick();
  void DeleteAllClick();
  void MoveToClick();
  // Frees the trash page of that ID without a refresh; false when none.
  bool FreeTrashPage(const QString& APageID);
  QString SelectedPageID() const;
  void ListMouseMove(const QPoint& AViewportPoint);

  TProjectManager* FProjectManager;
  QPointer<TTrashZoomer> FZoomer;
  TTrashSplitter* FSplitter;
  std::function<void()> FCloseCallback;
  double FHeight = 0;
  int FColumnCount = 0;
  QTimer* Timer_Refresh;
  QWidget* Rect_Remark_Title;
  QLabel* Txt_Title;
  TLSSpeedButton* Btn_Close;
  TTrashListBox* Lst_Trash;
  QMenu* Popup_Trash;
  QAction* Mem_MoveTo;
  QAction* Mem_Delete;
  QAction* Mem_DeleteAll;
};

// Registers the recycle bin with the project displays.
void RegisterTrashDisplay();

}  // namespace tavlo
