// The page worker's selection frame.
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>

#include "editor/overlays/select_frame.h"
#include "editor/overlays/curve_adjuster.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"

namespace tavlo {

void TFeskPageWorker::CreateSelectFrame() {
  // A child of the content, so that its geometry is the page's.
  FSelFrame = new TFeskSelectFrame(FContent);
  FSelFrame->SetPageWorker(this);
  FSelFrame->SetVisible(false);
}

IFeskSelectFrame* TFeskPageWorker::GetSelFrame() { return FSelFrame; }

// Null takes the menu off the frame and the curve adjuster too, which is how entering preview puts
// it aside.
void TFeskPageWorker::SetComPopupMenu(QMenu* Value) {
  FComPopupMenu = Value;
  if (FArrowCurveAdjuster != nullptr) FArrowCurveAdjuster->SetComPopupMenu(Value);
  if (FSelFrame != nullptr) FSelFrame->SetPopupMenu(Value);
}

// True means the menu was opened, not that an item was chosen: popup returns at once.
bool TFeskPageWorker::ShowPagePopupMenu(QPoint AScreenPos) {
  if (FPageContentPopupMenu == nullptr || FIsPreview) return false;
  FPageContentPopupMenu->popup(AScreenPos);
  return true;
}

void TFeskPageWorker::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // Without a menu the event stays unaccepted, so the scene offers it to the items below.
  event->setAccepted(ShowPagePopupMenu(event->screenPos()));
}

}  // namespace tavlo
