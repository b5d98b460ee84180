/*
 * Moves the keyboard focus to the page view and then, when a selection frame is visible, on to its
 * control; without a worker or scroll area the focus stays where it is.
 */
#include "app/page_focus.h"

#include <QGraphicsView>
#include <QWidget>

#include "core/page_worker_interfaces.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"

namespace tavlo::app {

void FocusPageAfterInsert(TFeskPageWorker* AWorker) {
  if (AWorker == nullptr || AWorker->ScrollArea() == nullptr) return;
  AWorker->ScrollArea()->View()->setFocus(Qt::OtherFocusReason);
  IFeskSelectFrame* frame = AWorker->GetSelFrame();
  if (frame != nullptr && frame->AsControl() != nullptr && frame->AsControl()->isVisible()) {
    frame->AsControl()->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace tavlo::app
