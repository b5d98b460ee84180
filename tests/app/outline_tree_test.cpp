#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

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
    previousTicks = platform::SetTickSource([this] { return now; });
  }
  void TearDown() override {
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
    QList<TOutlineTreeItem*> rows;
    for (const auto& child : parent->ChildNodes()) rows.prepend(child.get());
    return rows;
  }
  TOutlineTreeItem* RowOf(const char* id) const {
    TFeskComponent* com = Com(id);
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
    TUndoPage* page = win->FeskPageWorker()->GetUndoManager()->CurrentPage();
    return page != nullptr ? page->Header() : 0;
  }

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
  for (const Case& c : {Case{QString(), QStringLiteral("Button")}, Case{QStringLiteral("Button"), QStringLiteral("Button")}}) {
    Com("login")->SetCaption(c.caption);
    EXPECT_EQ(rows[2]->GetDisplayText(), c.shown) << c.caption.toStdString();
  }
  // A collapsed group has a dot but no rows until it is edited.
  Rows()->repaint();
  EXPECT_EQ(rows[0]->Count(), 0);
  EXPECT_FALSE(rows[0]->IsExpanded());
  EXPECT_FALSE(rows[0]->ExpandRect().isEmpty()) << "a group row has a dot";
  EXPECT_TRUE(rows[2]->ExpandRect().isEmpty()) << "a leaf row has none";
}

TEST_F(OutlineTreeTest, ClicksSelectOnTheCanvasAndCanvasSelectionMarksRows) {
  TFeskPageWorker* worker = Open();
  TFeskRootGroup* root = worker->GetRootGroup();
  Click(RowOf("login"));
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
  const QRectF dot = RowOf("grp")->ExpandRect();
  Click(RowOf("grp"), Qt::NoModifier, static_cast<int>(dot.center().x()));
  // The click is handled at once; posted work is flushed before looking.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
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
  for (const Case& c : {Case{300, false}, Case{2100, false}, Case{1000, true}}) {
    Tree()->EndEditName();
    Click(row);
    now += c.gap;
    Click(row);
    now += 5000;
    if (c.opens) {
      ASSERT_TRUE(WaitUntil([&] { return Tree()->NameEdit() != nullptr && Tree()->NameEdit()->isVisible(); }))
          << "the editor opens after a second click one second later";
    } else {
      EXPECT_EQ(Tree()->PendingRename(), nullptr) << c.gap;
      EXPECT_TRUE(Tree()->NameEdit() == nullptr || !Tree()->NameEdit()->isVisible()) << c.gap;
    }
  }
  QLineEdit* edit = Tree()->NameEdit();
  EXPECT_EQ(edit->selectedText(), QStringLiteral("Login")) << "all of the name is selected";
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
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

TEST_F(OutlineTreeTest, TheEyeHidesAndShowsButNotALockedComponent) {
  Open();
  TOutlineTreeItem* row = RowOf("pic");
  Click(row, Qt::NoModifier, 12);
  EXPECT_FALSE(Com("pic")->IsShow());
  Click(row, Qt::NoModifier, 12);
  EXPECT_TRUE(Com("pic")->IsShow());
  Com("pic")->SetIsLocked(true, false);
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
    for (const TDelayTimer* timer : Tree()->findChildren<TDelayTimer*>()) {
      if (timer->isActive()) return false;
    }
    return true;
  }));
  DoubleClick(group);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == worker->GetRootGroup(); }));
  EXPECT_FALSE(group->IsExpanded());
}

TEST_F(OutlineTreeTest, DraggingARowReordersWithOneUndoStep) {
  TFeskPageWorker* worker = Open();
  struct Case {
    int yInTop;  // where on the top row the drop lands
    int expected;
  };
  for (const Case& c : {Case{4, 2}, Case{20, 1}}) {
    // The bottom row is z 0 before each drag.
    if (Com("login")->ZOrder() != 0) worker->GetRootGroup()->MoveComToZOrder(Com("login"), 0);
    const int steps = UndoSteps();
    const QList<TOutlineTreeItem*> rows = Shown(Tree()->RootItem());
    ASSERT_EQ(rows.last()->ComData(), Com("login"));
    Rows()->repaint();
    const QPoint from = OnRow(rows.last());
    const QRectF top = Tree()->RowRectInViewport(rows.first());
    const QPoint to(from.x(), static_cast<int>(top.top()) + c.yInTop);
    QTest::mousePress(Rows(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 6; ++step) {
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
    QMouseEvent move(QEvent::MouseMove, at, Rows()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QApplication::sendEvent(Rows(), &move);
  }
  QTest::mouseRelease(Rows(), Qt::LeftButton, Qt::ControlModifier, to);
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
  Tree()->SetOutlineState(TOutlineState::otsSuppend);
  Tree()->Load(worker->GetRootGroup());
  EXPECT_TRUE(WaitUntil([&] { return log->lines.contains(QStringLiteral("TOutlineState.otsSuppend state.")); }));
  TLogger::GetInstance().RemoveAppender(QStringLiteral("outline-test"));
  EXPECT_EQ(Tree()->RootItem()->Count(), 0);
  Tree()->SetOutlineState(TOutlineState::otsWorking);
}

TEST_F(OutlineTreeTest, ARemovedComponentTakesItsRowAndSelection) {
  TFeskPageWorker* worker = Open();
  Click(RowOf("pic"));
  ASSERT_TRUE(WaitUntil([&] { return worker->GetRootGroup()->SelItems() == TFeskComList{Com("pic")}; }));
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  win->Actions()->Action("Act_DeleteCom")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return Tree()->RootItem()->Count() == 2; }));
  EXPECT_EQ(Tree()->SelCount(), 0);
  EXPECT_EQ(Titles(Tree()->RootItem()).size(), 2);
}

}  // namespace
}  // namespace tavlo::test
