/*
 * Drives the outline tree inside a real window with mouse and key events and checks that its rows
 * and the page's components stay in step. The fixture opens a page with a button, an image and a
 * group of three, and waits until the three top rows exist. Tests find rows through their
 * component and click at points worked out from the row's rectangle. Selection, order and lock
 * changes may reach the other side later, so they are mostly awaited, while time between clicks
 * comes from a counter that the tests move by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "components/base/component_commands.h"
#include "core/undo_manager.h"
#include "editor/overlays/outline_tree.h"
#include "foundation/logger.h"
#include "platform/tick_count.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// A page with a Button "Login" (z 0), an Image (z 1) and a group of three (z 2).
QString OutlinePage() {
  return QStringLiteral(
             R"(<control controlID="login" controlTypeID="Button" x="20" y="20" w="100" h="30" zOrder="0">)"
             R"(<caption>Login</caption></control>)"
             R"(<control controlID="pic" controlTypeID="Image" x="20" y="80" w="100" h="60" zOrder="1"/>)") +
         GroupControl(QStringLiteral("grp"), 2, 200, 20,
                      ShapeControl(QStringLiteral("s0"), 0, 0, 0) + ShapeControl(QStringLiteral("s1"), 1, 0, 80) +
                          ShapeControl(QStringLiteral("s2"), 2, 0, 160));
}

// Keeps every message, unfiltered, so a test looks for the exact line it expects and ignores the
// others.
class LogLinesOutline final : public TAppender {
 public:
  QStringList lines;

 protected:
  void DoAppend(const TLoggingEvent* event) override { lines << event->Msg(); }
};

class OutlineTreeTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    // The tick source reads the fixture's counter on each call, so adding to the counter is enough
    // to let time pass, with no real waiting.
    previousTicks = platform::SetTickSource([this] { return now; });
  }
  void TearDown() override {
    // The installed source captures this fixture. It is replaced by the earlier one first, so that
    // the base teardown and later tests don't read a counter that is going away.
    platform::SetTickSource(previousTicks);
    WindowReachFixture::TearDown();
  }

  TFeskPageWorker* Open() {
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), OutlinePage());
    });
    EXPECT_TRUE(WaitUntil([&] { return Tree()->RootItem()->Count() == 3; })) << "the rows load after the page";
    return worker;
  }
  TOutlineTreeView* Tree() const { return win->OutlineTree(); }
  QWidget* Rows() const { return Tree()->ContentScollBox()->viewport(); }
  // The rows of a row as shown, top first.
  static QList<TOutlineTreeItem*> Shown(TOutlineTreeItem* parent) {
    // Child rows are kept from back to front, while the tree shows the front-most on top.
    // Prepending turns them round: z 0, 1, 2 becomes 2, 1, 0.
    QList<TOutlineTreeItem*> rows;
    for (const auto& child : parent->ChildNodes()) rows.prepend(child.get());
    return rows;
  }
  TOutlineTreeItem* RowOf(const char* id) const {
    TFeskComponent* com = Com(id);
    // Searches depth first by component, not by title, so it still works after a rename. The
    // result is null while a row hasn't been made, as with the members of a group that was never
    // entered. A wait can therefore call RowOf again and again until the row turns up.
    std::function<TOutlineTreeItem*(TOutlineTreeItem*)> find = [&](TOutlineTreeItem* row) -> TOutlineTreeItem* {
      for (const auto& child : row->ChildNodes()) {
        if (child->ComData() == com) return child.get();
        if (TOutlineTreeItem* found = find(child.get())) return found;
      }
      return nullptr;
    };
    return find(Tree()->RootItem());
  }
  // A point of the row's title text, or x pixels from the row's left.
  QPoint OnRow(TOutlineTreeItem* row, int x = -1) const {
    const QRectF r = Tree()->RowRectInViewport(row);
    // The default point moves right by 20 pixels for each level, so it stays on the title of
    // nested rows: level 0 gives 68 and level 1 gives 88. A caller that passes x aims at the eye
    // or the dot instead.
    if (x < 0) x = 24 + row->Leave() * 20 + 4 + 40;
    return QPoint(static_cast<int>(r.left()) + x, static_cast<int>(r.center().y()));
  }
  void Click(TOutlineTreeItem* row, Qt::KeyboardModifiers mods = Qt::NoModifier, int x = -1) {
    Rows()->repaint();
    QTest::mouseClick(Rows(), Qt::LeftButton, mods, OnRow(row, x));
  }
  void DoubleClick(TOutlineTreeItem* row) {
    Rows()->repaint();
    QTest::mouseDClick(Rows(), Qt::LeftButton, Qt::NoModifier, OnRow(row));
  }
  QStringList Titles(TOutlineTreeItem* parent) const {
    QStringList titles;
    for (TOutlineTreeItem* row : Shown(parent)) titles << row->GetDisplayText();
    return titles;
  }

  // Commands applied on the current page's undo stack.
  int UndoSteps() const {
    // Without a current undo page the count is 0, so a test can compare the value before and after
    // an action in either case.
    TUndoPage* page = win->FeskPageWorker()->GetUndoManager()->CurrentPage();
    return page != nullptr ? page->Header() : 0;
  }

  // Starts well above 0, so that the tests don't touch the case of a click at time 0 by accident;
  // one test sets that case up on purpose.
  quint32 now = 100000;
  platform::TickSource previousTicks;
};

TEST_F(OutlineTreeTest, RowsShowTheFrontMostFirstWithCaptionAndKind) {
  Open();
  const QList<TOutlineTreeItem*> rows = Shown(Tree()->RootItem());
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->ComData(), Com("grp")) << "z-order 2 is the top row";
  EXPECT_EQ(rows[2]->ComData(), Com("login"));
  EXPECT_EQ(rows[2]->GetDisplayText(), QStringLiteral("Login (Button)"));
  // An empty caption, and a caption equal to the kind, show the kind alone.
  struct Case {
    QString caption;
    QString shown;
  };
  // The usual form is the caption followed by the kind in brackets. Without this rule a caption of
  // "Button" would read "Button (Button)", and an empty one would leave just the brackets after a
  // blank.
  for (const Case& c : {Case{QString(), QStringLiteral("Button")}, Case{QStringLiteral("Button"), QStringLiteral("Button")}}) {
    Com("login")->SetCaption(c.caption);
    EXPECT_EQ(rows[2]->GetDisplayText(), c.shown) << c.caption.toStdString();
  }
  // A collapsed group has a dot but no rows until it is edited.
  Rows()->repaint();
  // The page holds three members for this group, yet the row has no children: they are made on
  // entering the group, so a count of 0 doesn't mean an empty group.
  EXPECT_EQ(rows[0]->Count(), 0);
  EXPECT_FALSE(rows[0]->IsExpanded());
  EXPECT_FALSE(rows[0]->ExpandRect().isEmpty()) << "a group row has a dot";
  EXPECT_TRUE(rows[2]->ExpandRect().isEmpty()) << "a leaf row has none";
}

TEST_F(OutlineTreeTest, ClicksSelectOnTheCanvasAndCanvasSelectionMarksRows) {
  TFeskPageWorker* worker = Open();
  TFeskRootGroup* root = worker->GetRootGroup();
  Click(RowOf("login"));
  // The canvas selection is awaited first; the row's mark is read only after the canvas has taken
  // the click.
  ASSERT_TRUE(WaitUntil([&] { return root->SelItems() == TFeskComList{Com("login")}; }));
  EXPECT_TRUE(RowOf("login")->IsSelected());
  Click(RowOf("pic"), Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return root->SelItems().size() == 2; })) << "Ctrl+click adds";
  EXPECT_TRUE(RowOf("pic")->IsSelected() && RowOf("login")->IsSelected());
  Click(RowOf("login"), Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return root->SelItems() == TFeskComList{Com("pic")}; })) << "Ctrl+click removes";
  EXPECT_FALSE(RowOf("login")->IsSelected());
  // The group's dot selects nothing.
  Rows()->repaint();
  // The dot's rectangle is measured from the row's left edge, which is also how Click and OnRow
  // count x, so its centre can be passed on as it is.
  const QRectF dot = RowOf("grp")->ExpandRect();
  Click(RowOf("grp"), Qt::NoModifier, static_cast<int>(dot.center().x()));
  // The click is handled at once; posted work is flushed before looking.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // Nothing can be awaited when nothing should happen, so the selection is compared with the one
  // left by the Ctrl+click above.
  EXPECT_EQ(root->SelItems(), TFeskComList{Com("pic")});
  // A click on the canvas marks the rows.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("login"), QPointF(50, 15)));
  ASSERT_TRUE(WaitUntil([&] { return RowOf("login")->IsSelected() && !RowOf("pic")->IsSelected(); }));
  EXPECT_EQ(Tree()->SelCount(), 1);
}

TEST_F(OutlineTreeTest, SlowSecondClickRenamesAndOtherIntervalsDoNot) {
  Open();
  TOutlineTreeItem* row = RowOf("login");
  struct Case {
    quint32 gap;
    bool opens;
  };
  // A second click after 300 is too quick and after 2100 too late; 1000 lies between and opens the
  // editor. The opening case comes last because the rest of the test goes on with the open editor.
  for (const Case& c : {Case{300, false}, Case{2100, false}, Case{1000, true}}) {
    Tree()->EndEditName();
    Click(row);
    now += c.gap;
    Click(row);
    // Moves the clock far on, so that the first click of the next case can't pair up with the last
    // click of this one and count as a slow second click.
    now += 5000;
    if (c.opens) {
      ASSERT_TRUE(WaitUntil([&] { return Tree()->NameEdit() != nullptr && Tree()->NameEdit()->isVisible(); }))
          << "the editor opens after a second click one second later";
    } else {
      // No rename may even be pending. Looking only at the editor could pass too early, since it
      // opens some time after the click.
      EXPECT_EQ(Tree()->PendingRename(), nullptr) << c.gap;
      EXPECT_TRUE(Tree()->NameEdit() == nullptr || !Tree()->NameEdit()->isVisible()) << c.gap;
    }
  }
  QLineEdit* edit = Tree()->NameEdit();
  // The editor holds the caption alone; the kind in brackets belongs to the row's display text and
  // isn't edited.
  EXPECT_EQ(edit->selectedText(), QStringLiteral("Login")) << "all of the name is selected";
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  // The count is taken after the editor has opened and before typing, so the later comparison
  // covers the typing and the Return that accepts the name.
  const int steps = UndoSteps();
  QTest::keyClicks(edit, QStringLiteral("Hero"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Com("login")->Caption(), QStringLiteral("Hero"));
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(row->GetDisplayText(), QStringLiteral("Hero (Button)"));
  EXPECT_EQ(UndoSteps(), steps) << "a rename from the outline records no undo step";
  // An empty name clears the caption; the row shows the kind again.
  ASSERT_TRUE(Tree()->StartEditSelectedName());
  edit->clear();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Com("login")->Caption(), QString());
  EXPECT_EQ(row->GetDisplayText(), QStringLiteral("Button"));
}

TEST_F(OutlineTreeTest, TheSlowSecondClickRenamesWhenTheFirstCameAtTheClocksStart) {
  Open();
  // The program's clock reads 0 at its first use, which may be this click.
  now = 0;
  // This click is stamped 0, which must be kept as a real time. If 0 were read as "no earlier
  // click", the click at 1000 would count as a first one and no editor would open.
  Click(RowOf("login"));
  now += 1000;
  Click(RowOf("login"));
  EXPECT_TRUE(WaitUntil([&] { return Tree()->NameEdit() != nullptr && Tree()->NameEdit()->isVisible(); }));
}

TEST_F(OutlineTreeTest, TheEyeHidesAndShowsButNotALockedComponent) {
  Open();
  TOutlineTreeItem* row = RowOf("pic");
  // At 12 pixels from the left the click meets the eye and not the title, so it switches the
  // component's visibility. The next identical click switches it back.
  Click(row, Qt::NoModifier, 12);
  EXPECT_FALSE(Com("pic")->IsShow());
  Click(row, Qt::NoModifier, 12);
  EXPECT_TRUE(Com("pic")->IsShow());
  Com("pic")->SetIsLocked(true, false);
  // The lock is set on the component, and the row learns of it later. Clicking sooner could still
  // meet an unlocked row and hide the image.
  ASSERT_TRUE(WaitUntil([&] { return row->IsLocked(); })) << "the row follows the lock";
  Click(row, Qt::NoModifier, 12);
  EXPECT_TRUE(Com("pic")->IsShow()) << "the eye of a locked row does nothing";
}

TEST_F(OutlineTreeTest, DoubleClicksEnterAndLeaveAGroup) {
  TFeskPageWorker* worker = Open();
  TOutlineTreeItem* group = RowOf("grp");
  DoubleClick(group);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == Com("grp"); }));
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_EQ(group->Count(), 3) << "its rows are made when it is edited";
  EXPECT_EQ(Shown(group).first()->ComData(), Com("s2"));
  // Entering scrolls the tree a moment later: the second double click waits for it.
  ASSERT_TRUE(WaitUntil([&] {
    // An active timer of the tree means that a scroll may still come. The second double click is
    // aimed at the row's present place, which a scroll would move away from under the pointer.
    for (const TDelayTimer* timer : Tree()->findChildren<TDelayTimer*>()) {
      if (timer->isActive()) return false;
    }
    return true;
  }));
  DoubleClick(group);
  // Leaving the group makes the root group active again, and the row closes.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == worker->GetRootGroup(); }));
  EXPECT_FALSE(group->IsExpanded());
}

TEST_F(OutlineTreeTest, DraggingARowReordersWithOneUndoStep) {
  TFeskPageWorker* worker = Open();
  struct Case {
    int yInTop;  // where on the top row the drop lands
    int expected;
  };
  // Where the drop lands on the top row decides the side. With the button lifted out, the image is
  // z 0 and the group z 1. A drop at 4 puts the button in front of the group, at z 2; a drop at 20
  // puts it just behind, at z 1.
  for (const Case& c : {Case{4, 2}, Case{20, 1}}) {
    // The bottom row is z 0 before each drag.
    if (Com("login")->ZOrder() != 0) worker->GetRootGroup()->MoveComToZOrder(Com("login"), 0);
    // Counted after the button has been put back to z 0, so that this preparation isn't taken for
    // a step of the drag.
    const int steps = UndoSteps();
    const QList<TOutlineTreeItem*> rows = Shown(Tree()->RootItem());
    ASSERT_EQ(rows.last()->ComData(), Com("login"));
    Rows()->repaint();
    const QPoint from = OnRow(rows.last());
    const QRectF top = Tree()->RowRectInViewport(rows.first());
    const QPoint to(from.x(), static_cast<int>(top.top()) + c.yInTop);
    QTest::mousePress(Rows(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 6; ++step) {
      // The pointer travels in six parts, as a drag has to be seen moving before it starts.
      // Multiplying before dividing makes the sixth point exactly the target.
      QTest::mouseMove(Rows(), from + (to - from) * step / 6);
    }
    QTest::mouseRelease(Rows(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Com("login")->ZOrder(), c.expected) << c.yInTop;
    EXPECT_EQ(UndoSteps(), steps + 1) << "one undo step";
    EXPECT_EQ(Shown(Tree()->RootItem()).size(), 3);
  }
}

TEST_F(OutlineTreeTest, CtrlHeldStartsNoDrag) {
  TFeskPageWorker* worker = Open();
  const QList<TOutlineTreeItem*> rows = Shown(Tree()->RootItem());
  Rows()->repaint();
  const QPoint from = OnRow(rows.last());
  const QPoint to = OnRow(rows.first());
  QTest::mousePress(Rows(), Qt::LeftButton, Qt::ControlModifier, from);
  for (int step = 1; step <= 6; ++step) {
    // QTest's moves carry no keys: the move holds Ctrl as the window's would.
    const QPoint at = from + (to - from) * step / 6;
    // The button is given as NoButton with the left one held, which is how Qt describes a move
    // during a press; the modifier is the part this test needs.
    QMouseEvent move(QEvent::MouseMove, at, Rows()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(Rows(), &move);
  }
  QTest::mouseRelease(Rows(), Qt::LeftButton, Qt::ControlModifier, to);
  // The pointer took the same way as in a reordering drag, so an unchanged z-order shows that Ctrl
  // alone kept the drag from starting.
  EXPECT_EQ(Com("login")->ZOrder(), 0);
  EXPECT_FALSE(win->IsDragDrop());
  (void)worker;
}

TEST_F(OutlineTreeTest, ClearStopsRowsAndASuspendedLoadLogs) {
  TFeskPageWorker* worker = Open();
  Tree()->Clear();
  // A component added before the next load makes no row.
  worker->GetRootGroup()->NotificationComsAdd({Com("login")});
  EXPECT_EQ(Tree()->RootItem()->Count(), 0);
  auto log = std::make_shared<LogLinesOutline>();
  log->SetName(QStringLiteral("outline-test"));
  TLogger::GetInstance().AddAppender(log);
  // In this state a load leaves a log line and makes no rows. The appender is in place before the
  // load, since the line would otherwise be missed.
  Tree()->SetOutlineState(TOutlineState::otsSuppend);
  Tree()->Load(worker->GetRootGroup());
  EXPECT_TRUE(WaitUntil([&] { return log->lines.contains(QStringLiteral("TOutlineState.otsSuppend state.")); }));
  TLogger::GetInstance().RemoveAppender(QStringLiteral("outline-test"));
  EXPECT_EQ(Tree()->RootItem()->Count(), 0);
  // The state is set back so that the tree isn't left suspended when the window is closed.
  Tree()->SetOutlineState(TOutlineState::otsWorking);
}

TEST_F(OutlineTreeTest, ARemovedComponentTakesItsRowAndSelection) {
  TFeskPageWorker* worker = Open();
  Click(RowOf("pic"));
  // The image has to be the selected component before the delete action is triggered, as the
  // action works on the selection.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetRootGroup()->SelItems() == TFeskComList{Com("pic")}; }));
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  win->Actions()->Action("Act_DeleteCom")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Tree()->RootItem()->Count() == 2; }));
  // Without this check a deleted component could stay behind in the tree's own selection while its
  // row is gone.
  EXPECT_EQ(Tree()->SelCount(), 0);
  EXPECT_EQ(Titles(Tree()->RootItem()).size(), 2);
}

TEST_F(OutlineTreeTest, SelectedRowsShareOneOutlineAndTheEyeShowsTheState) {
  TFeskPageWorker* worker = Open();
  Click(RowOf("login"));
  Click(RowOf("pic"), Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetRootGroup()->SelItems().size() == 2; }));
  // Each call repaints and renders the rows afresh onto white, so a picture shows the state at the
  // time of the call.
  const auto shot = [&] {
    Rows()->repaint();
    QImage image(Rows()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    Rows()->render(&image);
    return image;
  };
  // A point of a row, in the viewport, from the row's own coordinates.
  const auto at = [&](TOutlineTreeItem* row, QPointF local) {
    return (Tree()->RowRectInViewport(row).topLeft() + local).toPoint();
  };
  QImage image = shot();
  TOutlineTreeItem* upper = RowOf("pic");   // shown above the button's row
  TOutlineTreeItem* lower = RowOf("login");
  TOutlineTreeItem* other = RowOf("grp");
  const QRectF title = lower->TitleRect();
  // The point is 4 pixels in from the title's right end, away from the outline at the edge. The
  // same point is read in an unselected row, so the two pixels differ only by the selection's
  // fill.
  const QPointF inside(title.right() - 4, title.center().y());
  const QRgb plain = image.pixel(at(other, inside));
  const QRgb filled = image.pixel(at(lower, inside));
  // 0x40 of 0x41C7D6 over the plain row.
  const auto blend = [](int over, int under) { return (over * 0x40 + under * (0xFF - 0x40)) / 0xFF; };
  // On a white row, red becomes (65 * 64 + 255 * 191) / 255 = 207. The tolerance of 3 leaves room
  // for the painter's own rounding.
  EXPECT_NEAR(qRed(filled), blend(0x41, qRed(plain)), 3);
  EXPECT_NEAR(qGreen(filled), blend(0xC7, qGreen(plain)), 3);
  EXPECT_NEAR(qBlue(filled), blend(0xD6, qBlue(plain)), 3);
  const QRgb stroke = 0xFF41C7D6;
  const int x = static_cast<int>(title.center().x());
  EXPECT_EQ(image.pixel(at(upper, QPointF(x, 0))), stroke) << "the outline's top";
  EXPECT_EQ(image.pixel(at(lower, QPointF(x, Tree()->RowRectInViewport(lower).height() - 1))), stroke) << "the outline's bottom";
  // The two selected rows touch, so a line at the bottom of the upper or the top of the lower row
  // would mean that each had been outlined by itself.
  EXPECT_NE(image.pixel(at(upper, QPointF(x, Tree()->RowRectInViewport(upper).height() - 1))), stroke) << "no line between the two rows";
  EXPECT_NE(image.pixel(at(lower, QPointF(x, 0))), stroke);
  EXPECT_EQ(image.pixel(at(lower, QPointF(title.left(), title.center().y()))), stroke) << "the left side";

  // The eye: drawn for a shown component, an empty square for a hidden one,
  // struck through for a component whose group is hidden, greyed when locked.
  const auto eye = [&](TOutlineTreeItem* row) {
    // Takes a new picture for each call and cuts out 16 by 16 pixels from the row's eye, so the
    // calls below see a change of state without a separate repaint.
    const QImage all = shot();
    return all.copy(QRect(at(row, row->VisibleRect().topLeft()), QSize(16, 16)));
  };
  const auto count = [](const QImage& pic, const std::function<bool(QRgb)>& test) {
    int n = 0;
    for (int py = 0; py < pic.height(); ++py) {
      for (int px = 0; px < pic.width(); ++px) n += test(pic.pixel(px, py)) ? 1 : 0;
    }
    return n;
  };
  // Dark needs all three channels below 112. Grey takes red from 161 to 191 with blue at most 7
  // away, so that neither the dark eye nor a white ground is counted.
  const auto dark = [](QRgb c) { return qRed(c) < 0x70 && qGreen(c) < 0x70 && qBlue(c) < 0x70; };
  const auto red = [](QRgb c) { return qRed(c) > 0xC0 && qGreen(c) < 0x90 && qBlue(c) < 0x90; };
  const auto grey = [](QRgb c) { return qRed(c) > 0xA0 && qRed(c) < 0xC0 && qAbs(qRed(c) - qBlue(c)) < 8; };
  EXPECT_GT(count(eye(other), dark), 10) << "an open eye";
  EXPECT_EQ(count(eye(other), red), 0);
  Com("pic")->SetIsShow(false);
  EXPECT_EQ(count(eye(upper), dark), 0) << "a hidden component shows no eye";
  Com("pic")->SetIsShow(true);
  Com("pic")->SetIsLocked(true, false);
  // The row has to have taken over the lock before its eye is drawn, or the picture would still
  // show the dark eye.
  ASSERT_TRUE(WaitUntil([&] { return upper->IsLocked(); }));
  const QImage locked = eye(upper);
  EXPECT_EQ(count(locked, dark), 0) << "a locked component's eye is greyed";
  EXPECT_GT(count(locked, grey), 5);
  // Unlocked again before the group is entered, so the image's lock plays no part in the rest.
  Com("pic")->SetIsLocked(false, false);
  // Inside the entered group, its members' eyes follow the hidden group.
  DoubleClick(other);
  // The member rows are made when the group is entered, so the wait also asks for the row of s0,
  // which is used right below.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == Com("grp") && RowOf("s0") != nullptr; }));
  Com("grp")->SetIsShow(false);
  // Only the group was hidden. The member counts as not shown through its parent, and this is the
  // state that the struck-through eye stands for.
  ASSERT_FALSE(Com("s0")->IsShowInParent());
  EXPECT_GT(count(eye(RowOf("s0")), red), 5) << "struck through";
}

TEST_F(OutlineTreeTest, F2OnTheCanvasRenamesTheSelectionAndAnotherRowClosesTheEditor) {
  TFeskPageWorker* worker = Open();
  // The point (50, 15) is the middle of the button, which is 100 wide and 30 high.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("login"), QPointF(50, 15)));
  ASSERT_TRUE(WaitUntil([&] { return worker->GetRootGroup()->SelItems() == TFeskComList{Com("login")}; }));
  View()->setFocus();
  // The key is sent to the canvas and not to the tree, so the canvas must really hold the focus
  // for this to match a user's F2.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  QTest::keyClick(View(), Qt::Key_F2);
  ASSERT_TRUE(WaitUntil([&] { return Tree()->NameEdit() != nullptr && Tree()->NameEdit()->isVisible(); }))
      << "F2 on the canvas opens the selected row's name";
  EXPECT_EQ(Tree()->NameEdit()->selectedText(), QStringLiteral("Login"));
  // One click has two effects that are awaited apart: the name editor closes, and the selection
  // moves to the image.
  Click(RowOf("pic"));
  EXPECT_TRUE(WaitUntil([&] { return !Tree()->NameEdit()->isVisible(); })) << "a click on another row closes it";
  EXPECT_TRUE(WaitUntil([&] { return worker->GetRootGroup()->SelItems() == TFeskComList{Com("pic")}; }));
}

}  // namespace
}  // namespace tavlo::test
