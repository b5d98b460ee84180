// The combo box from the library in the real window: its list dropped down by
// clicks in preview, rows chosen, the wheel, typing, and editing its rows by a
// double click in the editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <optional>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/composite_combo_box.h"
#include "components/web/item_list_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "interactions/preview/preview_controller.h"
#include "support/manual_timeline.h"
#include "support/test_environment.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// One row per line, indexes 0 to 3. The same text is compared again after preview to show that the
// document's rows are unchanged.
const QString kComboRows = QStringLiteral("Apple\nBanana\nCherry\nDate");

// Places a combo box in the editor, starts preview on a hand-driven timeline and clicks through
// the window. The box is found again by its ID instead of by a pointer kept across the switch.
class ComboBoxWindowTest : public PreviewReachFixture {
 protected:
  // Preview has to end while the window still exists, so it comes before the window's own
  // tear-down.
  void TearDown() override {
    EndPreview();
    WindowReachFixture::TearDown();
  }

  // A 700 x 600 web page with a combo box from the library at `at`, its rows
  // Apple, Banana, Cherry and Date; its ID is kept in comboID.
  TCompositeComboBox* PlaceCombo(QPointF at, bool canInput = false) {
    // The page size is set while the document is being prepared, before the combo box is placed.
    // Tests near the bottom edge depend on the height of 600.
    if (OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
          document->GetFirstPage()->GetPageDocument()->SetPageSize(QSize(700, 600));
        }) == nullptr) {
      return nullptr;
    }
    auto* box = qobject_cast<TCompositeComboBox*>(
        app::TMainManager(*win).InsertComponentFromLibrary(QStringLiteral("CompositeComboBox"), true, QPointF()));
    // Null tells the caller that the insertion failed, gave another type or made a box without a
    // list. Callers assert on it before going on.
    if (box == nullptr || box->DropDown() == nullptr) return nullptr;
    box->SetPosition(at);
    box->SetCanInput(canInput);
    auto* list = qobject_cast<TFeskList*>(box->DropDown());
    // The rows come first, because index 0 can be selected only once a row exists.
    list->SetMultilineText(kComboRows);
    list->SetSelectedIndex(0);
    comboID = box->ID();
    win->activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
    return box;
  }
  // Looks the box up in the current root group on each call. Call it again after preview starts or
  // ends, and do not reuse a pointer from before.
  TCompositeComboBox* Combo() const {
    return qobject_cast<TCompositeComboBox*>(win->FeskPageWorker()->GetRootGroup()->GetComByID(comboID, true));
  }
  TFeskList* ListOf(TCompositeComboBox* box) const { return qobject_cast<TFeskList*>(box->DropDown()); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Returns void because the ASSERT macros inside need it.
  void StartPreview() {
    GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
    // The manual timeline is in place before F5, so what preview schedules waits for Advance().
    // That is what lets a test tell "not yet" from "one millisecond later".
    timeline.emplace();
    QTest::keyClick(win->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    ASSERT_NE(win->PreviewController(), nullptr);
    timeline->Advance(1000);
    ASSERT_TRUE(win->PreviewController()->isVisible());
    ASSERT_NE(Combo(), nullptr);
    ASSERT_TRUE(Combo()->IsPreview());
  }
  // A click through the window at a point of the item.
  void ClickAt(const QGraphicsItem* item, QPointF local) {
    // Goes from the item to the view's viewport and then to the window. Sending the click to the
    // window handle leaves it to Qt to find the widget under the point, as with a real click.
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Viewport()->mapTo(win, OnView(item, local)));
  }
  // The middle of the list's row.
  static QPointF RowCentre(TFeskList* list, int row) {
    // Half a row is added to reach the middle: with rows 20 high, row 2 gives 2.5 * 20 = 50.
    return QPointF(list->Width() / 2, (row + 0.5) * list->ItemHeight()->Value);
  }
  // The list's rectangle on the page.
  QRectF ListOnPage(TCompositeComboBox* box) const {
    // The list's parent is the box while closed and the root group while open. Mapping to the root
    // gives page coordinates that can be compared with the box's in either state.
    return Root()->mapRectFromItem(box->DropDown(), box->DropDown()->LocalRect());
  }
  QRectF ComboOnPage(TCompositeComboBox* box) const { return Root()->mapRectFromItem(box, QRectF(QPointF(), box->Size())); }

  QString comboID;
};

TEST_F(ComboBoxWindowTest, AClickDropsTheListDownAndARowClickChoosesItAMillisecondLater) {
  ASSERT_NE(PlaceCombo(QPointF(40, 40)), nullptr);
  StartPreview();
  TCompositeComboBox* box = Combo();
  TFeskList* list = ListOf(box);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Apple"));

  ClickAt(box, QPointF(30, box->BaseHeight() / 2));
  ASSERT_TRUE(box->IsOpen());
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->parentItem(), Root()) << "the list lies over the page";
  const QRectF combo = ComboOnPage(box);
  const QRectF dropped = ListOnPage(box);
  EXPECT_EQ(dropped.topLeft(), QPointF(combo.left(), combo.bottom())) << "under the input";
  EXPECT_EQ(dropped.width(), combo.width());
  // Four rows plus 2: with rows 24 high the list would be 4 * 24 + 2 = 98.
  EXPECT_EQ(dropped.height(), 4 * list->ItemHeight()->Value + 2) << "as high as its rows";
  const QImage shot = Viewport()->grab().toImage();
  shot.save(OutputFolder() + QStringLiteral("/combo_open_list.png"));

  ClickAt(list, RowCentre(list, 2));
  EXPECT_TRUE(box->IsOpen()) << "the list stays until the millisecond has passed";
  // The choice takes effect on the timeline, so the row click alone leaves the list open.
  // Advancing by exactly one millisecond closes it and hands it back to the box.
  timeline->Advance(1);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->parentItem(), box);
  EXPECT_EQ(list->SelectedIndex(), 2);
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Cherry"));

  // A second click on an open combo box closes it; the wheel anywhere closes it too.
  ClickAt(box, QPointF(30, box->BaseHeight() / 2));
  ASSERT_TRUE(box->IsOpen());
  ClickAt(box, QPointF(30, box->BaseHeight() / 2));
  EXPECT_FALSE(box->IsOpen());
  ClickAt(box, QPointF(30, box->BaseHeight() / 2));
  ASSERT_TRUE(box->IsOpen());
  const QPoint away = OnView(Root(), QPointF(500, 400));
  // An angle delta of -120 is one notch of a usual mouse wheel, turned towards the user. The text
  // is still "Cherry" afterwards, so the wheel closes the list without changing the row.
  QWheelEvent wheel(away, Viewport()->mapToGlobal(away), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(), &wheel);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Cherry"));
}

TEST_F(ComboBoxWindowTest, NearThePageBottomTheListOpensUpwards) {
  // With the page 600 high, only 40 units lie below the top of the box at 560, too little for the
  // input and four rows.
  ASSERT_NE(PlaceCombo(QPointF(40, 560)), nullptr);
  StartPreview();
  TCompositeComboBox* box = Combo();
  ClickAt(box, QPointF(30, box->BaseHeight() / 2));
  ASSERT_TRUE(box->IsOpen());
  const QRectF combo = ComboOnPage(box);
  const QRectF dropped = ListOnPage(box);
  // The list's lower edge must meet the box's upper edge, the mirror image of the downward case.
  EXPECT_EQ(dropped.bottomLeft(), combo.topLeft()) << "above the input";
  Viewport()->grab().toImage().save(OutputFolder() + QStringLiteral("/combo_open_upwards.png"));
}

TEST_F(ComboBoxWindowTest, WithTypingAllowedTheTypedWordRenamesTheSelectedRowUntilPreviewEnds) {
  ASSERT_NE(PlaceCombo(QPointF(40, 40), true), nullptr);
  StartPreview();
  TCompositeComboBox* box = Combo();
  TFeskList* list = ListOf(box);
  // A press inside the text area starts typing, while the presses near the right edge further down
  // open the list instead. The two points must stay in those separate zones.
  ClickAt(box, QPointF(32, 3));
  ASSERT_TRUE(box->IsInput());
  EXPECT_FALSE(box->IsOpen()) << "a press that starts typing does not open the list";
  ASSERT_NE(box->Edit(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return box->Edit()->hasFocus(); }));
  EXPECT_EQ(box->Edit()->text(), QStringLiteral("Apple")) << "the input's text moves into the edit box";
  EXPECT_EQ(box->Input()->MultilineText(), QString());
  // Five backspaces remove the five letters of "Apple" one by one, so the caret has to be at the
  // end of the text when typing starts.
  for (int i = 0; i < 5; ++i) QTest::keyClick(win->windowHandle(), Qt::Key_Backspace, Qt::NoModifier);
  for (const char key : {'K', 'i', 'w', 'i'}) QTest::keyClick(win->windowHandle(), key, Qt::NoModifier);
  QTest::keyClick(win->windowHandle(), Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(box->IsInput());
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Kiwi"));
  // Return renames only the selected row, at index 0. The other three rows keep their text and
  // order.
  EXPECT_EQ(list->Items(), QStringList({QStringLiteral("Kiwi"), QStringLiteral("Banana"), QStringLiteral("Cherry"),
                                        QStringLiteral("Date")}));

  // The typed text is kept when the list opens and closes again.
  ClickAt(box, QPointF(box->Width() - 10, box->BaseHeight() / 2));
  ASSERT_TRUE(box->IsOpen());
  EXPECT_EQ(list->Items().value(0), QStringLiteral("Kiwi"));
  ClickAt(box, QPointF(box->Width() - 10, box->BaseHeight() / 2));
  ASSERT_FALSE(box->IsOpen());
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Kiwi"));

  // Typing again, ended by a press elsewhere on the page.
  ClickAt(box, QPointF(32, 3));
  ASSERT_TRUE(box->IsInput());
  ASSERT_TRUE(WaitUntil([&] { return box->Edit()->hasFocus(); }));
  EXPECT_EQ(box->Edit()->text(), QStringLiteral("Kiwi"));
  // The input's rectangle is brought from the scene into view coordinates to be compared with the
  // edit box's geometry.
  const QRect input = View()->mapFromScene(box->Input()->mapRectToScene(box->Input()->LocalRect())).boundingRect();
  EXPECT_TRUE(input.contains(box->Edit()->geometry())) << "the edit box lies over the input";
  // Nothing is deleted this time, so the letter is appended: "Kiwi" becomes "Kiwis". The press at
  // (60, 200) below then commits it without Return.
  QTest::keyClick(win->windowHandle(), 's', Qt::NoModifier);
  win->grab().save(OutputFolder() + QStringLiteral("/combo_typing.png"));
  ClickAt(Root(), QPointF(60, 200));
  EXPECT_FALSE(box->IsInput());
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(box->Input()->MultilineText(), QStringLiteral("Kiwis"));
  EXPECT_EQ(list->Items().value(0), QStringLiteral("Kiwis"));

  // Preview ends while typing runs: nothing typed reaches the page.
  ClickAt(box, QPointF(32, 3));
  // Edit() is tested for null before its focus is read, so the wait can also cover the time before
  // the edit box exists.
  ASSERT_TRUE(WaitUntil([&] { return box->Edit() != nullptr && box->Edit()->hasFocus(); }));
  QTest::keyClick(win->windowHandle(), 'x', Qt::NoModifier);
  QTest::keyClick(win->windowHandle(), Qt::Key_Escape, Qt::NoModifier);
  // Preview closes on the timeline too, so time has to move on before the controller is gone.
  timeline->Advance(20);
  ASSERT_EQ(win->PreviewController(), nullptr);
  // Fetched again by ID, because from here on the checks concern the page in the editor. Its rows
  // and text are those set by PlaceCombo, not "Kiwis".
  ASSERT_NE(Combo(), nullptr);
  EXPECT_EQ(ListOf(Combo())->MultilineText(), kComboRows) << "rows typed in preview are not kept";
  EXPECT_EQ(Combo()->Input()->MultilineText(), QStringLiteral("Apple"));
}

TEST_F(ComboBoxWindowTest, ADoubleClickInTheEditorShowsTheListForEditing) {
  struct Case {
    qreal y;
    TPopupDirection direction;
  };
  for (const Case& c : {Case{40, TPopupDirection::pdDown}}) {
    SCOPED_TRACE(c.y);
    TCompositeComboBox* box = PlaceCombo(QPointF(40, c.y));
    ASSERT_NE(box, nullptr);
    TFeskPageWorker* worker = win->FeskPageWorker();
    // The whole page in view.
    worker->SetScaleValue(0.5f);
    TFeskList* list = ListOf(box);
    const QPointF placed = box->Position();
    const QPoint at = OnView(box, QPointF(30, box->BaseHeight() / 2));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == box; })) << "edited like a group";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(box->PopupDirection(), c.direction);
    // While edited, the box grows to hold its list: a base height of 30 and a list of 98 would
    // give 128. It must shrink back to the base height when editing ends.
    EXPECT_EQ(box->Height(), box->BaseHeight() + list->Height());
    const QRectF input = Root()->mapRectFromItem(box->Input(), box->Input()->LocalRect());
    EXPECT_EQ(input.topLeft(), placed) << "the input stays where it was";
    const QRectF shown = ListOnPage(box);
    if (c.direction == TPopupDirection::pdDown) {
      EXPECT_EQ(shown.top(), input.bottom());
    } else {
      EXPECT_EQ(shown.bottom(), input.top());
    }
    // The selection may follow a little after the group becomes active, so it has its own wait.
    ASSERT_TRUE(WaitUntil([&] { return box->SelItems() == TFeskComList{list}; })) << "the list is selected";

    // The keys go to whichever widget has the focus, so the selection frame is given it first.
    // focusWidget() is asked again for the second Escape in case the first one moved the focus.
    worker->GetSelFrame()->AsControl()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Once the root group is active again, the list must be hidden and the box back at its saved
    // position.
    ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == Root(); }));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->Position(), placed) << "back in its place";
    EXPECT_EQ(box->Height(), box->BaseHeight());
  }
}

}  // namespace
}  // namespace tavlo::test
