#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QListWidgetItem;

namespace tavlo {

class TFeskForm;

enum class TDragThumbType { TbNone, TbCenter, TbLeft, TbLeftTop };

// Supplies the thumbnail shown while a list item is dragged; keeps its picture.
class IListBoxItemDragThumb {
 public:
  virtual ~IListBoxItemDragThumb() = default;
  virtual QPixmap GetDragThumb(QListWidgetItem* item) = 0;
};

// A list that is a drag source for the main window's own drag and drop: dragging an
// item out starts the window's drag with a thumbnail of the item.
class TLSListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TLSListBox(QWidget* parent = nullptr);

  bool AllowDrag() const { return allowDrag_; }
  void SetAllowDrag(bool value) { allowDrag_ = value; }
  TDragThumbType DragThumbType() const { return dragThumbType_; }
  void SetDragThumbType(TDragThumbType value) { dragThumbType_ = value; }
  QPoint DragThumbOffset() const { return dragThumbOffset_; }
  void SetDragThumbOffset(QPoint value) { dragThumbOffset_ = value; }
  QSize ThumbSize() const { return thumbSize_; }
  void SetThumbSize(QSize value) { thumbSize_ = value; }
  bool IsShowSnapToGuide() const { return isShowSnapToGuide_; }
  void SetIsShowSnapToGuide(bool value) { isShowSnapToGuide_ = value; }
  bool IsUseItemDataToDragSource() const { return useItemDataToDragSource_; }
  void SetIsUseItemDataToDragSource(bool value) { useItemDataToDragSource_ = value; }

  void RegisterItemDragThumb(IListBoxItemDragThumb* provider) { itemDragThumb_ = provider; }
  int GetMultiCount() const;  // test seam: kept for the tests.
  static QWidget* FindControlParentForm(QWidget* control);

  bool StartDrag() const { return startDrag_; }
  bool IsDrag() const { return isDrag_; }
  // The thumbnail for an item; null when it cannot be drawn.
  QPixmap MakeDragThumb(QListWidgetItem* item);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BeginDrag(QListWidgetItem* item);

  bool startDrag_ = false;
  bool isDrag_ = false;
  QPoint dragPoint_;
  bool allowDrag_ = false;
  TDragThumbType dragThumbType_ = TDragThumbType::TbCenter;
  QPoint dragThumbOffset_;
  QSize thumbSize_{0, 0};
  IListBoxItemDragThumb* itemDragThumb_ = nullptr;
  bool isShowSnapToGuide_ = false;
  bool useItemDataToDragSource_ = false;
};

}  // namespace tavlo
