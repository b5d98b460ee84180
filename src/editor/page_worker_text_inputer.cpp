// The in-place text editor as the page editor drives it.

#include <QGraphicsView>

#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/table_interfaces.h"
#include "components/base/text_interfaces.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"

namespace tavlo {

void TFeskPageWorker::CreateTextInputer() {
  FTextInputer = new TFeskTextInputer(this);
  FTextInputer->OnTextInputerVisibleChange = [this](QObject* Sender, bool Visible, int CloseResult) {
    if (OnTextInputerVisibleChange) OnTextInputerVisibleChange(Sender, Visible, CloseResult);
  };
}

void TFeskPageWorker::ShowTextInputer() {
  if (FTextInputer == nullptr || FActiveGroup == nullptr || FSelFrame == nullptr) return;
  TFeskComponent* com = FActiveGroup->GetSelOneItem();
  auto* inputer = dynamic_cast<IComTextInputer*>(com);
  // A table's cells are edited by its own overlay.
  if (inputer == nullptr || dynamic_cast<ITable*>(com) != nullptr) return;
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (area == nullptr || area->View() == nullptr) return;
  QGraphicsView* view = area->View();
  QWidget* form = view->window();
  // The input point is in the frame's coordinates; the editor opens on the form.
  const QPointF inputPos = inputer->GetInputerPos();
  const QPointF scene = FSelFrame->mapToScene(inputPos);
  const QPointF onForm = view->viewport()->mapTo(form, view->mapFromScene(scene));
  // What was typed for the component the editor shows now is kept first.
  if (FTextInputer->isVisible()) FTextInputer->Close(TFeskTextInputer::kConfirm);
  FTextInputer->SetMaster(com);
  if (!inputPos.isNull()) {
    // A text placed inside the component (a connector's label) opens at its point.
    FTextInputer->Popup(static_cast<float>(onForm.x()), static_cast<float>(onForm.y()));
    return;
  }
  // Over the component, at its zoom, its text where the component draws it.
  const QRectF onView = view->viewportTransform().mapRect(com->mapRectToScene(com->LocalRect()));
  const QRectF rect(QPointF(view->viewport()->mapTo(form, QPoint(0, 0))) + onView.topLeft(), onView.size());
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  if (auto* text = dynamic_cast<TFeskTextComponent*>(com)) {
    const THoriAlign h = text->TextHAlign();
    const TVertAlign v = text->TextVAlign();
    align = (h == THoriAlign::HaCenter ? Qt::AlignHCenter : h == THoriAlign::HaRight ? Qt::AlignRight : Qt::AlignLeft) |
            (v == TVertAlign::VaMiddle ? Qt::AlignVCenter : v == TVertAlign::VaBottom ? Qt::AlignBottom : Qt::AlignTop);
  }
  FTextInputer->PopupOver(rect, align);
}

void TFeskPageWorker::HideTextInputer(int CloseResult) {
  if (FTextInputer != nullptr) FTextInputer->Close(CloseResult);
}

void TFeskPageWorker::HideTextInputerWithPoint(float X, float Y) {
  if (FTextInputer == nullptr || FTextInputer->isHidden()) return;
  if (FActiveGroup == nullptr || FActiveGroup->GetSelOneItem() == nullptr) {
    FTextInputer->Close(TFeskTextInputer::kCancel);
    return;
  }
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (area == nullptr || FTextInputer->parentWidget() != area->window()) return;
  if (QRectF(FTextInputer->geometry()).contains(QPointF(X, Y))) return;
  FTextInputer->Close(TFeskTextInputer::kConfirm);
}

void TFeskPageWorker::ClearTextInputer() {
  if (FTextInputer != nullptr) FTextInputer->Clear();
}

void TFeskPageWorker::FocusSelectFrame() {
  if (FSelFrame == nullptr || !FSelFrame->isVisible()) return;
  if (TFeskPageWorkScrollArea* area = ScrollArea(); area != nullptr && area->View() != nullptr)
    area->View()->setFocus(Qt::OtherFocusReason);
  FSelFrame->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavlo
