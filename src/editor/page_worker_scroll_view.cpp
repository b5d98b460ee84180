// The scroll-view controller: shown while a scroll view's content is edited,
// it scrolls and sizes the content panel through the editor.

#include <cmath>

#include "components/base/fesk_root_group.h"
#include "components/containers/scroll_view.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {
// Gives null for a null group as well as for another kind of group, so callers need to test only
// the result.
TFeskScrollViewPanelContent* EditedContent(TFeskGroup* AGroup) {
  return qobject_cast<TFeskScrollViewPanelContent*>(AGroup);
}
}  // namespace

void TFeskPageWorker::CreateScrollViewController() {
  FScrolViewController = new TScrollViewController(this);
  // The controller lives in the editor's parent once used; that may go first.
  FScrolViewController->AddFreeNotify(this, [this](TControl*) { FScrolViewController = nullptr; });
  FScrolViewController->OnScroll = [this](QObject*, float h, float v, float oldH, float oldV) {
    ScrollViewControllerScroll(h, v, oldH, oldV);
  };
  FScrolViewController->OnScrollBefore = [this](QObject*, float h, float v, float oldH, float oldV) {
    ScrollViewControllerScrollBefore(h, v, oldH, oldV);
  };
  // The size comes by reference, but the handler only reads it and applies the result to the
  // content.
  FScrolViewController->OnChangeContentSize = [this](QObject*, QSizeF& size) {
    ScrollViewControllerChangeContentSize(size);
  };
}

void TFeskPageWorker::HideScrollViewController() {
  if (FScrolViewController != nullptr) FScrolViewController->SetVisible(false);
}

// Brings the controller in line with the active group: hidden when that is not a scroll view's
// content, otherwise placed over the view with its present scroll values. It can be called again
// at any time, as ResetChildLayout does after a layout change.
void TFeskPageWorker::RefreshScrollViewController() {
  TScrollViewController* controller = FScrolViewController;
  if (FActiveGroup == nullptr || controller == nullptr) return;
  TFeskScrollViewPanelContent* content = EditedContent(FActiveGroup);
  if (content == nullptr) {
    controller->SetVisible(false);
    return;
  }
  auto* view = qobject_cast<TFeskScrollView*>(content->ParentGroup());
  if (view == nullptr || !content->IsSupportUsesScrollWhenEdit()) return;
  QGraphicsItem* parent = parentItem();
  if (parent == nullptr) return;
  // The controller is a sibling of the editor, so the view's rectangle goes through the scene into
  // the coordinates of their common parent. That also takes in the zoom.
  const QRectF viewRect = parent->mapRectFromScene(view->mapRectToScene(view->LocalRect()));
  // One unit is taken off each side, and the content size below loses the same 2 in each
  // direction. A view of 302 by 202 gives 300 by 200.
  const QRectF bound = viewRect.adjusted(1, 1, -1, -1);
  if (controller->parentItem() != parent) {
    controller->setParentItem(parent);
    controller->SetProjectPlatform(FProjectParams.FeskPlatform);
  }
  controller->SetBounds(QRectF(QPointF(0, 0), controller->ParentRect().size()));
  controller->SetIsShowHScrollBar(view->CanHoriScroll());
  controller->SetIsShowVScrollBar(view->CanVertScroll());
  const float zoom = FScaleValue;
  // The content moves opposite to the scrolling and its position is not zoomed, while the
  // controller counts in zoomed units. An X of -40 at zoom 2 gives a scroll value of 80.
  float h = static_cast<float>(std::abs(content->GetX()) * zoom);
  float v = static_cast<float>(std::abs(content->GetY()) * zoom);
  const QSizeF contentSize = parent->mapRectFromScene(content->mapRectToScene(content->LocalRect())).size();
  controller->SetBoundRect(bound);
  controller->SetContentSize(contentSize - QSizeF(2, 2));
  // On first showing, the stored scroll position counts and the content is moved to it. While the
  // controller is visible the content's position counts instead, and the last line stores it as
  // the scroll position.
  if (!controller->Visible()) {
    const QPointF offset = content->GetScrollPos();
    h = static_cast<float>(std::abs(offset.x()) * zoom);
    v = static_cast<float>(std::abs(offset.y()) * zoom);
    content->SetPosition(-offset);
  }
  controller->SetVisible(true);
  // Directly above the group-edit mask.
  if (FEditGroupMaskLayer != nullptr && FEditGroupMaskLayer->parentItem() == parent) {
    // stackBefore puts an item directly below its sibling. The first call brings the controller
    // next to the mask, the second swaps the two, which leaves nothing between them.
    controller->stackBefore(FEditGroupMaskLayer);
    FEditGroupMaskLayer->stackBefore(controller);
  }
  controller->SetScaleValue(zoom);
  controller->SetVScrollValue(v);
  controller->SetHScrollValue(h);
  content->SetScrollPos(-content->Position());
}

void TFeskPageWorker::ScrollViewControllerScroll(float NewHValue, float NewVValue, float, float) {
  TFeskScrollViewPanelContent* content = EditedContent(FActiveGroup);
  if (content == nullptr) return;
  // Guards the division below: a zoom of zero or less counts as 1.
  const float zoom = FScaleValue > 0 ? FScaleValue : 1;
  // Turns zoomed scroll values back into a content position: 90 at zoom 1.5 gives -60. The scroll
  // position is stored right after it, so that both stay in step.
  content->SetPosition(QPointF(-RoundHalfEven(NewHValue / zoom), -RoundHalfEven(NewVValue / zoom)));
  content->SetScrollPos(-content->Position());
  UpdateAssistToolbarPos();
  if (content->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative && FContent != nullptr)
    content->SetPosOffset(content->mapToItem(FContent, QPointF(0, 0)));
  if (!content->SelItems().isEmpty() && FSelFrame != nullptr && FContent != nullptr) {
    QRectF united;
    for (TFeskComponent* com : content->SelItems()) united = united.united(com->mapRectToScene(com->LocalRect()));
    // Scrolling does not change the components' size, so the frame is only moved. It takes the top
    // left of their joined scene rectangles, in the coordinates of FContent.
    if (!united.isEmpty()) FSelFrame->SetPosition(FContent->mapFromScene(united.topLeft()));
  }
  if (FScrolViewController != nullptr) FScrolViewController->Repaint();
}

// Takes the size in zoomed units and sets the content to the unzoomed one. The bounds kept from
// before the edit get the new size too, but keep their position.
void TFeskPageWorker::ScrollViewControllerChangeContentSize(QSizeF& ASize) {
  TFeskScrollViewPanelContent* content = EditedContent(FActiveGroup);
  if (content == nullptr) return;
  const float zoom = FScaleValue > 0 ? FScaleValue : 1;
  const QSizeF size(RoundHalfEven(ASize.width() / zoom), RoundHalfEven(ASize.height() / zoom));
  content->SetSize(size);
  content->SetOldBoundBeforeEdit(QRectF(content->OldBoundBeforeEdit().topLeft(), size));
  if (TFeskGroup* parent = content->ParentGroup()) {
    const QRectF window = parent->LocalRect();
    // A shrunk content could end before the window does, so it is moved until the edges meet. With
    // a window of 300, X at -200 and a new width of 400 the content would end at 200, so X becomes
    // -100.
    if (content->GetX() + size.width() < window.width()) content->SetX(static_cast<float>(window.width() - size.width()));
    if (content->GetY() + size.height() < window.height())
      content->SetY(static_cast<float>(window.height() - size.height()));
  }
  SetCurrentPageIsModified(true);
}

}  // namespace tavlo
