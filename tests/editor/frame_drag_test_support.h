#pragma once

// A real page editor showing a page, with components built in its root group
// and Qt Test mouse input on its view through the selection frame.

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "page_coms_test_support.h"

namespace tavlo::test {

// Qt Test mouse input on the view of a page editor, in page content
// coordinates; frame is the editor's selection frame once set.
class FrameMouse {
 public:
  void UseEditor(PageWorkerHarness& AHarness) {
    mouseHarness = &AHarness;
    frame = qobject_cast<TFeskSelectFrame*>(AHarness.Worker().GetSelFrame()->AsControl());
  }
  QWidget* Viewport() { return mouseHarness->ScrollArea().View()->viewport(); }
  // A point of the page content on the view.
  QPoint At(QPointF contentPoint) {
    const QPointF scenePoint = frame->parentItem()->mapToScene(contentPoint);
    return mouseHarness->ScrollArea().View()->mapFromScene(scenePoint);
  }
  // Moves without a button are sent directly: Qt Test's would drop the keys.
  void Move(QPointF contentPoint, Qt::KeyboardModifiers keys = {}) {
    const QPoint pos = At(contentPoint);
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(Viewport()->mapToGlobal(pos)),
                      Qt::NoButton, held, keys);
    QApplication::sendEvent(Viewport(), &event);
  }
  void Press(QPointF contentPoint, Qt::KeyboardModifiers keys = {},
             Qt::MouseButton button = Qt::LeftButton) {
    held |= button;
    QTest::mousePress(Viewport(), button, keys, At(contentPoint));
  }
  void Release(QPointF contentPoint, Qt::KeyboardModifiers keys = {},
               Qt::MouseButton button = Qt::LeftButton) {
    held &= ~Qt::MouseButtons(button);
    QTest::mouseRelease(Viewport(), button, keys, At(contentPoint));
  }
  // Hover, press, one step of the way and the rest, with the button still down.
  void DragHeld(QPointF from, QPointF to, Qt::KeyboardModifiers keys = {}) {
    Move(from, keys);
    Press(from, keys);
    Move(from + (to - from) / 2, keys);
    Move(to, keys);
  }
  // The whole drag, as a hand does it.
  void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers keys = {},
            Qt::KeyboardModifiers releaseKeys = {}) {
    DragHeld(from, to, keys);
    Release(to, releaseKeys);
  }
  QRectF FrameRect() const { return QRectF(frame->Position(), frame->Size()); }

  TFeskSelectFrame* frame = nullptr;
  Qt::MouseButtons held;

 private:
  PageWorkerHarness* mouseHarness = nullptr;
};

class FrameDragTest : public PageComsTest, public FrameMouse {
 protected:
  void SetUp() override {
    PageComsTest::SetUp();
    worker = &Worker();
    worker->GetUndoManager()->SetPageID(page->ID());
    worker->setVisible(true);
    root = Root();
    UseEditor(harness);
    ASSERT_NE(frame, nullptr);
  }

  TFeskComponent* AddCom(QRectF bounds, TComSizeModes modes = {TDirection::SmHori, TDirection::SmVert}) {
    TFeskComponent* com = PageComsTest::AddCom(root, QStringLiteral("C%1").arg(root->Items().size()), bounds);
    com->SetSizeModes(modes);
    return com;
  }
  void RemoveAllComs() {
    for (TFeskComponent* com : TFeskComList(root->Items())) root->DeleteCom2(com, false, false, false);
  }
  void Select(const QList<TFeskComponent*>& coms) {
    for (TFeskComponent* com : TFeskComList(root->SelItems())) root->RemoveComToSelItems(com);
    for (TFeskComponent* com : coms) root->AddComToSelItems(com);
    root->SelCurrentItems();
    frame->Refresh();
  }
  static QRectF Bounds(TFeskComponent* com) { return QRectF(com->Position(), com->Size()); }

  ZoomableWorker* worker = nullptr;
  TFeskRootGroup* root = nullptr;
};

}  // namespace tavlo::test
