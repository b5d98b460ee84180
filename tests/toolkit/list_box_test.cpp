/*
 * Covers dragging, drag thumbnails and the context menu of TLSListBox with synthetic mouse events
 * sent to its viewport. A drag begins in the list, passes through the form registered with
 * SetMainForm, and reaches a widget that implements IDragTarget. Rows have a fixed height and no
 * frame or scroll bars around them, so a y coordinate translates directly into a row number.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "toolkit/fesk_form.h"
#include "toolkit/list_box.h"
#include "toolkit/main_form.h"

using namespace tavlo;

namespace {

// Passing the list as parent makes each item append itself, and the list then owns it. Without a
// frame, row i starts at i * itemHeight in the viewport.
void FillList(TLSListBox& list, int width, int itemHeight, int count) {
  list.setFrameShape(QFrame::NoFrame);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.resize(width, 300);
  for (int i = 0; i < count; ++i) {
    auto* item = new QListWidgetItem(QStringLiteral("item %1").arg(i), &list);
    item->setSizeHint(QSize(width, itemHeight));
    item->setBackground(Qt::red);
  }
}

// A move event names no button of its own; the held left button appears only in the button state.
// sendEvent delivers at once, so results can be checked right after the call.
void MoveHeld(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &e);
}

// Logs each call as text, so that one comparison covers order, repetition and the row carried in
// the drag data. DragOver gives its answer through the op reference.
class DropTarget : public QWidget, public IDragTarget {
 public:
  using QWidget::QWidget;
  QStringList log;
  void DragOver(const TDragObject& d, const QPointF&, TDragOperation& op) override {
    log << QStringLiteral("over row %1").arg(d.Data.toInt());
    op = TDragOperation::Copy;
  }
  void DragLeave() override { log << "leave"; }
  void DragDrop(const TDragObject& d, const QPointF&) override { log << QStringLiteral("drop row %1").arg(d.Data.toInt()); }
};

}  // namespace

TEST(ListBox, DragStartsOnlyOncePastTheThresholdSquare) {
  struct Case {
    QPoint delta;
    bool drags;
  };
  // The square is lopsided: offsets from -3 to 4 on an axis stay inside, so 4 pixels left or up
  // start a drag while right or down it takes 5.
  const Case cases[] = {{{-3, 0}, false}, {{3, 0}, false}, {{0, -3}, false}, {{0, 3}, false},
                        {{-4, 0}, true},  {{0, -4}, true}, {{4, 0}, false},  {{0, 4}, false},
                        {{5, 0}, true},   {{0, 5}, true},  {{-5, 0}, true},  {{0, -5}, true}};
  TLSListBox list;
  FillList(list, 200, 40, 3);
  list.SetAllowDrag(true);
  list.show();
  const QPoint press(50, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.delta.x()).arg(c.delta.y()).toStdString());
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, press);
    MoveHeld(list.viewport(), press + c.delta);
    EXPECT_EQ(list.IsDrag(), c.drags);
    // The release also resets the press state, so the next case starts afresh.
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, press + c.delta);
    EXPECT_FALSE(list.IsDrag());
  }
  // A press on empty space below the items, or with dragging off, starts nothing.
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(50, 200));
  // The move covers 60 pixels, far past the threshold, so only the missing item can keep the drag
  // from starting.
  MoveHeld(list.viewport(), QPoint(50, 260));
  EXPECT_FALSE(list.IsDrag());
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(50, 260));
  list.SetAllowDrag(false);
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, press);
  MoveHeld(list.viewport(), press + QPoint(20, 20));
  EXPECT_FALSE(list.IsDrag());
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, press);
}

TEST(ListBox, DragRunsThroughTheMainFormToATarget) {
  TFeskForm form;
  form.resize(500, 300);
  auto* list = new TLSListBox(&form);
  FillList(*list, 200, 40, 3);
  list->SetAllowDrag(true);
  auto* target = new DropTarget(&form);
  target->setGeometry(300, 0, 200, 300);
  form.show();
  // The drag is looked up on the main form, so the form is registered before the first press, and
  // unregistered at the end because it is local to this test.
  SetMainForm(&form);

  const QPoint press(50, 60);  // row 1
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
  MoveHeld(list->viewport(), press + QPoint(10, 0));
  ASSERT_TRUE(list->IsDrag());
  EXPECT_TRUE(form.IsDragDrop());
  // By default the thumbnail is centred on the pointer: minus half of 200 by 40.
  EXPECT_EQ(form.DragThumbOffset(), QPointF(-100, -20));
  EXPECT_EQ(form.DragThumbImage()->size(), QSize(200, 40));
  EXPECT_TRUE(list->item(1)->isSelected());

  // The list holds the mouse during the drag, so the events still go to its viewport. The form
  // point 350,100 lies inside the target, which begins at x 300, and is mapped back into viewport
  // coordinates.
  MoveHeld(list->viewport(), list->viewport()->mapFrom(&form, QPoint(350, 100)));
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(&form, QPoint(350, 100)));
  // One move over the target and one release give two DragOver calls and then the drop, with no
  // DragLeave between them.
  EXPECT_EQ(target->log, (QStringList{"over row 1", "over row 1", "drop row 1"}));
  EXPECT_FALSE(list->IsDrag());
  EXPECT_FALSE(form.IsDragDrop());

  list->SetDragThumbType(TDragThumbType::TbLeftTop);
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
  MoveHeld(list->viewport(), press + QPoint(0, 10));
  EXPECT_EQ(form.DragThumbOffset(), QPointF(0, 0));
  // Losing the focus during the drag stops it.
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(list, &out);
  EXPECT_FALSE(form.IsDragDrop());
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, press);
  SetMainForm(nullptr);
}

TEST(ListBox, CutOutThumbnailIsHalfOpaqueWithADashedFrame) {
  struct Case {
    int itemSide;
    bool shrunk;
  };
  // The sides lie around the thumbnail size of 60: an item of 100 is large enough to cut a piece
  // from, one of 50 is not and goes in whole.
  for (const Case& c : {Case{100, false}, Case{50, true}}) {
    SCOPED_TRACE(c.itemSide);
    TLSListBox list;
    FillList(list, c.itemSide, c.itemSide, 1);
    list.item(0)->setBackground(QColor(255, 0, 0));
    list.show();
    list.SetThumbSize(QSize(60, 60));
    list.SetDragThumbOffset(QPoint(10, 10));
    // This format stores colours not multiplied by alpha, so half-opaque red still reads as red
    // 255.
    const QImage thumb = list.MakeDragThumb(list.item(0)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(thumb.size(), QSize(60, 60));
    const QColor inside = thumb.pixelColor(30, 45);
    EXPECT_NEAR(inside.alpha(), 128, 2);
    EXPECT_EQ(inside.red(), 255);
    EXPECT_EQ(thumb.pixelColor(0, 1).rgb(), QColor(0x41, 0xC7, 0xD6).rgb());
    // The frame is dashed: some pixels of its top row are not frame-coloured.
    int gaps = 0;
    // Each comparison adds 0 or 1, which makes the sum a count of pixels.
    for (int x = 0; x < 60; ++x) gaps += thumb.pixelColor(x, 0).rgb() != QColor(0x41, 0xC7, 0xD6).rgb();
    EXPECT_GT(gaps, 5);
    // Shrunk into the frame, the whole snapshot leaves a one-pixel transparent border
    // under the dashes; a cut-out fills the bitmap.
    int clear = 0;
    for (int x = 0; x < 60; ++x) clear += thumb.pixelColor(x, 0).alpha() == 0;
    EXPECT_EQ(clear > 0, c.shrunk);
  }

  TLSListBox list;
  FillList(list, 200, 40, 1);
  list.show();
  // With no thumbnail size set, the snapshot is the whole item.
  EXPECT_EQ(list.MakeDragThumb(list.item(0)).size(), QSize(200, 40));
}

TEST(ListBox, ContextMenuSelectsTheItemUnderTheMouseUnlessAlreadySelected) {
  TLSListBox list;
  FillList(list, 200, 40, 4);
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.show();
  auto rightClick = [&](QPoint at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &e);
  };
  // Rows 0 to 2 are selected. At 40 pixels a row, y 50 hits selected row 1, y 130 hits unselected
  // row 3, and y 250 lies below the last row, which ends at 160.
  for (int i = 0; i < 3; ++i) list.item(i)->setSelected(true);
  // A hit on a selected item keeps the whole selection and moves only the current row.
  rightClick(QPoint(10, 50));
  EXPECT_EQ(list.GetMultiCount(), 3);
  EXPECT_EQ(list.currentRow(), 1);
  rightClick(QPoint(10, 130));
  EXPECT_EQ(list.GetMultiCount(), 1);
  EXPECT_TRUE(list.item(3)->isSelected());
  EXPECT_EQ(list.currentRow(), 3);
  // Empty space clears both the selection and the current row.
  rightClick(QPoint(10, 250));
  EXPECT_EQ(list.GetMultiCount(), 0);
  EXPECT_EQ(list.currentRow(), -1);
}
