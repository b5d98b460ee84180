#pragma once

// The mind map's trash list: the pages of the project's trash, plus those the
// map deleted since it opened. An item dragged out onto a node of the map
// restores its page there.

#include <QPoint>
#include <QStringList>

#include "toolkit/list_box.h"

namespace tavlo {
class TFeskPage;
class TProjectManager;
struct TDragObject;
}  // namespace tavlo

namespace tavlo::mindmap {

class TTrashContent : public TLSListBox {
  Q_OBJECT
 public:
  explicit TTrashContent(QWidget* AParent = nullptr);

  // Shows the children of the project's trash module, in order.
  void BuildFromProject(TProjectManager* AProjectManager);
  // Adds the pages not listed yet; false for an empty array.
  bool RecycleNode(const QStringList& APageIDs);
  // Ends the list's own drag; the page leaves the list when it is in it.
  void DragTrashNode(const QString& APageID);
  // Empties the child list of every listed page; raises EOlvarError
  // "TTrashContent CheckNodes Failed." for an item without its page.
  void CheckNodes();
  // Items keep their order.
  bool DragChange(QListWidgetItem* ASource, QListWidgetItem* ADestination) { return false; }

  const QStringList& TrashPageList() const { return FTrashPageList; }
  // The pages of the list, in order; raises as the refresh does.
  QList<TFeskPage*> TrashPages() const;
  // The page ID a drag out of a trash list carries; empty for any other drag.
  static QString DraggedPageID(const TDragObject& AData);

 protected:
  // An item dragged out starts the window's drag naming its page ID.
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  void FreshTrash();
  void AddItem(TFeskPage* APage);
  TFeskPage* FindPage(const QString& APageID) const;

  TProjectManager* FProjectManager = nullptr;
  QStringList FTrashPageList;
  QPoint FPressPoint;
  bool FPressed = false;
  bool FDragging = false;
};

}  // namespace tavlo::mindmap
