#pragma once

// The mind map's trash list: the pages of the project's trash, plus those the
// map deleted since it opened. An item dragged out onto a node of the map
// restores its page there: the window's drag carries the page ID as its data.
// Items keep their order (the list's own item moves are off).

#include <QPoint>
#include <QStringList>

#include "toolkit/list_box.h"

namespace tavlo {
class TFeskPage;
class TProjectManager;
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

  const QStringList& TrashPageList() const { return FTrashPageList; }
  // The pages of the list, in order; raises as the refresh does.
  QList<TFeskPage*> TrashPages() const;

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
