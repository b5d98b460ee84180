/*
 * Checks the page history on its own and then a plain tree control, fed with synthetic mouse
 * events and direct calls. The fixture creates a project without a display of its own and puts a
 * tree of fixed size into the main form; the tests add items for the project's nodes and read the
 * tree's state after each step. Items are added parent first, and the layout must be current
 * before a row's position is used. Time for click detection comes from a clock the test supplies,
 * while the rename timer runs in real time.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "support/test_environment.h"
#include "app/panels/fesk_tree_view.h"
#include "app/panels/page_navigation.h"
#include "project_tree_fixture.h"

namespace tavlo::test {
namespace {

TEST(PageNavigation, KeepsBackAndForwardListsAsTheTreeUsesThem) {
  TPageNavigation history;
  EXPECT_FALSE(history.CanPrevious());
  EXPECT_EQ(history.GetPreviousPageID(), QString());
  EXPECT_TRUE(history.PreviousPageList().isEmpty());

  // One entry more than the list holds: the 51st pushes out the oldest, so "1" is gone and the
  // list runs from "2" to "51".
  for (int i = 1; i <= 51; ++i) history.SetLastOpenPage(QString::number(i));
  ASSERT_EQ(history.PreviousPageList().size(), 50);
  EXPECT_EQ(history.PreviousPageList().first(), QStringLiteral("2"));
  EXPECT_EQ(history.PreviousPageList().last(), QStringLiteral("51"));

  TPageNavigation repeated;
  for (const char* id : {"A", "B", "A"}) repeated.SetLastOpenPage(QString::fromLatin1(id));
  // Repeated visits are kept as separate entries. With false, one entry goes, and it is the
  // latest: A, B, A becomes A, B. RemovePage below clears the ID from both directions and however
  // often it occurs, so A, B, A becomes B.
  repeated.RemovePreviousPage(QStringLiteral("A"), false);
  EXPECT_EQ(repeated.PreviousPageList(), QStringList({"A", "B"}));
  repeated.SetLastOpenPage(QStringLiteral("A"));
  repeated.SetNextOpenPage(QStringLiteral("A"));
  repeated.RemovePage(QStringLiteral("A"));
  EXPECT_EQ(repeated.PreviousPageList(), QStringList({"B"}));
  EXPECT_FALSE(repeated.CanNext());

  // An empty ID is never stored, so going back can never stay enabled doing nothing.
  TPageNavigation empty;
  empty.SetLastOpenPage(QString());
  empty.SetNextOpenPage(QString());
  EXPECT_FALSE(empty.CanPrevious());
  EXPECT_FALSE(empty.CanNext());
}

// A bare tree control over nodes of a new project, inside a main form.
class TreeViewTest : public ProjectTreeFixture {
 protected:
  // The empty display factory is registered before the project is created, so that the tree made
  // here is the one under test. Its size is fixed because several tests work with pixel positions.
  void SetUp() override {
    ProjectTreeFixture::SetUp();
    RegisterProjectDisplayFactory({});
    manager = NewManager();
    ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(400, 800))));
    document = manager->GetDocument();
    tree = new TFeskTreeView(form.get());
    tree->setGeometry(0, 0, 300, 400);
    tree->show();
  }

  // Deleting the tree here also takes it out of the form's children, so the form does not delete
  // it a second time later.
  void TearDown() override {
    delete tree;  // before the nodes it shows
    ProjectTreeFixture::TearDown();
  }

  // The caption is worked out by an explicit call. The parent is expanded because Qt gives an item
  // under a collapsed parent no rectangle, and Center would then yield a useless point. The tree
  // owns the new item.
  TFeskTreeViewItem* Add(TFeskTreeViewItem* parent, TFeskAbstractNode* node) {
    auto* item = new TFeskTreeViewItem(tree, parent, node);
    item->CalcShowText();
    if (parent != nullptr) parent->setExpanded(true);
    return item;
  }

  QPoint Center(TFeskTreeViewItem* item) const { return tree->visualItemRect(item).center(); }

  // The two button arguments differ by event: a move passes NoButton with the left button still
  // held, a release passes the left button with none held. The event is handled before the call
  // returns.
  void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, p, tree->viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &event);
  }

  TFeskDocument* document = nullptr;
  TFeskTreeView* tree = nullptr;
};

TEST_F(TreeViewTest, SecondSlowClickRenamesUnlessTooFastOrCancelled) {
  TFeskMainModule* main = document->GetMainModule();
  TFeskTreeViewItem* root = Add(nullptr, main);
  TFeskTreeViewItem* item = Add(root, document->GetFirstPage());
  // Permission is granted here, so the timing of the clicks alone decides whether a rename starts.
  item->OnItemBeforeRename = [](TFeskTreeViewItem*, bool& can) { can = true; };
  QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000);
  tree->SetClock([&] { return now; });
  auto clickAt = [&](int ms) {
    // The clock is set before the press, since the lambda given to the tree reads this variable
    // whenever the tree asks for the time.
    now = QDateTime::fromMSecsSinceEpoch(1'000'000 + ms);
    Send(QEvent::MouseButtonPress, Center(item), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Center(item), Qt::LeftButton, Qt::NoButton);
  };
  clickAt(0);
  clickAt(300);  // too fast: counts as a new first click
  EXPECT_FALSE(tree->SlowDoubleClickTimer().isActive());
  clickAt(1300);  // 1,000 ms after the remembered click
  EXPECT_TRUE(tree->SlowDoubleClickTimer().isActive());
  EXPECT_EQ(tree->SlowDoubleClickTimer().interval(), 400);
  // This click comes 200 ms after the one that started the timer, before its 400 ms are over, so
  // the pending rename is dropped.
  clickAt(1500);  // a third click within the window cancels
  EXPECT_FALSE(tree->SlowDoubleClickTimer().isActive());
  EXPECT_FALSE(item->IsEditStatus());

  clickAt(5000);
  // After the cancelled rename, 5000 counts as a first click and 6000, again 1,000 ms later, as
  // the second. The wait below is in real time, because the timer does not follow the supplied
  // clock.
  clickAt(6000);
  ASSERT_TRUE(tree->SlowDoubleClickTimer().isActive());
  ASSERT_TRUE(WaitUntil([&] { return item->IsEditStatus(); }));
  EXPECT_EQ(tree->EditingItem(), item);
}

TEST_F(TreeViewTest, PressKeepsAGroupForDraggingButSelectsAnOtherItemAlone) {
  TFeskTreeViewItem* root = Add(nullptr, document->GetMainModule());
  TFeskTreeViewItemList pages;
  for (int i = 0; i < 4; ++i) pages << Add(root, document->AddPage(document->GetMainModule(), QString()));
  tree->SelectItems({pages[0], pages[1], pages[2]});
  Send(QEvent::MouseButtonPress, Center(pages[1]), Qt::LeftButton, Qt::LeftButton);
  // Checked between press and release: at this point a drag may still follow, so pressing a member
  // of the group must not reduce the selection to that item.
  EXPECT_EQ(tree->MultiSelected().size(), 3);
  Send(QEvent::MouseButtonRelease, Center(pages[1]), Qt::LeftButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, Center(pages[3]), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(tree->MultiSelected(), TFeskTreeViewItemList({pages[3]}));
}

TEST_F(TreeViewTest, DragStartsPastTheThresholdAndForAtMostAHundredItems) {
  tree->SetAllowDrag(true);
  TFeskTreeViewItem* root = Add(nullptr, document->GetMainModule());
  TFeskTreeViewItemList pages;
  // One page more than a drag may carry, so the same list serves for the largest allowed selection
  // and for the first one refused.
  for (int i = 0; i < 101; ++i) pages << Add(root, document->AddPage(document->GetMainModule(), QString()));
  // Runs one complete gesture and reports whether the form entered a drag. A drag that did start
  // is ended through the form before the button is released, so the next case begins without one
  // in progress.
  auto dragStarts = [&](const TFeskTreeViewItemList& selection, QPoint move) {
    tree->SelectItems(selection);
    const QPoint press = Center(selection.first());
    Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, press + move, Qt::NoButton, Qt::LeftButton);
    const bool started = form->IsDragDrop();
    if (started) form->DragMouseUp(tree->viewport()->mapToGlobal(press + move).toPointF());
    Send(QEvent::MouseButtonRelease, press + move, Qt::LeftButton, Qt::NoButton);
    return started;
  };
  struct Case {
    QPoint move;
    bool starts;
  };
  // The threshold is not symmetric: 4 pixels to the right or down start a drag, 4 to the left or
  // up do not. At 3 none of the directions starts one, at 5 each of them does.
  for (const Case& c : {Case{{3, 0}, false}, Case{{-3, 0}, false}, Case{{0, 3}, false}, Case{{0, -3}, false},
                        Case{{5, 0}, true}, Case{{-5, 0}, true}, Case{{0, 5}, true}, Case{{0, -5}, true},
                        Case{{4, 0}, true}, Case{{0, 4}, true}, Case{{-4, 0}, false}, Case{{0, -4}, false}}) {
    EXPECT_EQ(dragStarts({pages[5]}, c.move), c.starts) << c.move.x() << "," << c.move.y();
  }
  EXPECT_TRUE(dragStarts(pages.mid(0, 100), {0, 8}));
  EXPECT_EQ(tree->DragList().size(), 100);
  EXPECT_FALSE(dragStarts(pages, {0, 8}));
}

TEST_F(TreeViewTest, DropPositionFollowsThePointerColumn) {
  TFeskMainModule* main = document->GetMainModule();
  // The pages of the new project are removed so that the rows are known exactly: the root, A, A1,
  // A2 and B.
  main->RemoveAllNode(true);
  TFeskModule* a = document->AddModule(main, QStringLiteral("A"));
  TFeskTreeViewItem* root = Add(nullptr, main);
  TFeskTreeViewItem* itemA = Add(root, a);
  TFeskTreeViewItem* a1 = Add(itemA, document->AddPage(a, QStringLiteral("A1")));
  TFeskTreeViewItem* a2 = Add(itemA, document->AddPage(a, QStringLiteral("A2")));
  Add(root, document->AddPage(main, QStringLiteral("B")));
  // Qt lays out a tree lazily, so the layout is forced before row rectangles are read.
  tree->doItemsLayout();
  ASSERT_EQ(tree->indentation(), 16);
  struct Case {
    const char* name;
    TFeskTreeViewItem* over;
    bool upperHalf;
    int x;
    TDragMarker marker;
    TFeskTreeViewItem* dest;
    TFeskTreeViewItem* parent;
  };
  // With a step of 16, x / 16 puts 60, 40, 20 and 5 in columns 3, 2, 1 and 0, while the root, A
  // and A1 have depths 0, 1 and 2. A column deeper than the item means into it, an equal one after
  // it, a smaller one after the ancestor at that depth. In the third row the item above is A, of
  // depth 1, so column 2 enters A.
  const std::vector<Case> cases = {
      {"right of the indent step: into the item", a1, false, 60, TDragMarker::DmEnter, a1, a1},
      {"within the indent step: after the item", a1, false, 40, TDragMarker::DmAfter, a1, itemA},
      {"upper half refers to the item above", a1, true, 40, TDragMarker::DmEnter, itemA, itemA},
      {"left edge: after the ancestor in that column", a2, false, 20, TDragMarker::DmAfter, itemA, root},
      {"far left: after the top item", a2, false, 5, TDragMarker::DmAfter, root, root},
  };
  TDragObject own;
  // The tree is named as the source of the drag, and the operation expected for a drag within the
  // same tree is a move.
  own.Source = tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect r = tree->visualItemRect(c.over);
    const QPointF p(c.x, c.upperHalf ? r.top() + 3 : r.bottom() - 3);
    TDragOperation op = TDragOperation::None;
    tree->DragOver(own, p, op);
    tree->DragOver(own, p, op);  // a second move over the same item recomputes
    EXPECT_EQ(op, TDragOperation::Move);
    EXPECT_EQ(tree->DragData().DragMarker, c.marker);
    EXPECT_EQ(tree->DragData().DestItem, c.dest);
    EXPECT_EQ(tree->DragData().ParentItem, c.parent);
    EXPECT_TRUE(tree->IsShowDragPromptLine());
    tree->DragLeave();
    EXPECT_FALSE(tree->IsShowDragPromptLine());
  }
  // The plain tree refuses drops: nothing moves.
  TDragOperation op = TDragOperation::None;
  tree->DragOver(own, QPointF(60, tree->visualItemRect(a1).bottom() - 3), op);
  // The drop also clears the drag data, which is why no target remains although DragOver ran just
  // before.
  tree->DragDrop(own, QPointF(60, tree->visualItemRect(a1).bottom() - 3));
  EXPECT_EQ(a1->parent(), itemA);
  EXPECT_EQ(tree->DragData().DestItem, nullptr);
}

TEST_F(TreeViewTest, AutoScrollMovesThirtyInTheEdgeBands) {
  TFeskTreeViewItem* root = Add(nullptr, document->GetMainModule());
  // Enough rows to let the bar stand at 300 with room for 30 either way. In a shorter range it
  // would be clamped and the measured difference would be wrong.
  for (int i = 0; i < 80; ++i) Add(root, document->AddPage(document->GetMainModule(), QString()));
  tree->doItemsLayout();
  QScrollBar* bar = tree->verticalScrollBar();
  const int h = tree->viewport()->height();
  struct Case {
    double y;
    int delta;
  };
  // The upper band ends between 23 and 25, the lower one begins between 37 and 35 pixels above the
  // bottom edge. A pointer below the viewport, at h + 5, does not scroll.
  for (const Case& c : {Case{10, -30}, Case{23, -30}, Case{25, 0}, Case{h - 37.0, 0}, Case{h - 35.0, 30},
                        Case{h - 2.0, 30}, Case{h + 5.0, 0}}) {
    bar->setValue(300);
    tree->ContentSlide(QPointF(50, c.y));
    EXPECT_EQ(bar->value() - 300, c.delta) << c.y;
  }
  EXPECT_EQ(tree->ContentSlideTimer().interval(), 100);
  tree->OpenSlideMode();
  EXPECT_TRUE(tree->ContentSlideTimer().isActive());
  tree->CloseSlideMode();
  EXPECT_FALSE(tree->ContentSlideTimer().isActive());
}

TEST_F(TreeViewTest, FolderCaptionsCountShownLivePages) {
  TFeskMainModule* main = document->GetMainModule();
  TFeskModule* f = document->AddModule(main, QStringLiteral("F"));
  for (const char* title : {"P1", "P2", "P3"}) document->AddPage(f, QString::fromLatin1(title));
  document->AddPage(f, QStringLiteral("Hidden"))->SetIsShowNode(false);
  document->AddPage(f, QStringLiteral("Deleted"))->SetIsDeleted(true);
  TFeskModule* gone = document->AddModule(f, QStringLiteral("Gone"));
  document->AddPage(gone, QStringLiteral("Below"));
  gone->SetIsDeleted(true);
  TFeskModule* empty = document->AddModule(f, QStringLiteral("S"));
  TFeskTreeViewItem* root = Add(nullptr, main);
  TFeskTreeViewItem* item = Add(root, f);
  struct Case {
    bool preview;
    bool showAll;
    QString caption;
  };
  // P1, P2 and P3 count in each case. Hidden is added outside preview, or in preview when all
  // nodes are shown, giving 4 instead of 3. Deleted is left out throughout, and so is Below, whose
  // folder is deleted.
  for (const Case& c : {Case{false, false, "F (4)"}, Case{true, false, "F (3)"}, Case{true, true, "F (4)"}}) {
    tree->SetIsPreview(c.preview);
    item->SetIsShowAllNode(c.showAll);
    // The caption is stored text, so it has to be worked out again after either setting changes.
    item->CalcShowText();
    EXPECT_EQ(item->text(0), c.caption);
  }
  TFeskTreeViewItem* emptyItem = Add(item, empty);
  // A folder without pages shows its bare title, not a count of zero.
  EXPECT_EQ(emptyItem->text(0), QStringLiteral("S"));
}

TEST_F(TreeViewTest, FreedOpenItemLeavesNoTraces) {
  TFeskTreeViewItem* root = Add(nullptr, document->GetMainModule());
  TFeskTreeViewItem* page = Add(root, document->GetFirstPage());
  tree->SetOpenItem(page);
  ASSERT_EQ(tree->OpenItem(), page);
  EXPECT_EQ(page->IconType(), TTreeIconType::titWhiteSelected);
  EXPECT_TRUE(page->IsBoldStatus());
  tree->SetClipboardList({page}, TClipboardType::CtCut);
  EXPECT_TRUE(page->IsCutStatus());
  // The tree holds plain pointers to its items for the open item, the selection, the last click
  // and the clipboard. Deleting an item directly must clear them, or the tree would later use
  // freed memory. With its sole entry gone, the clipboard also drops its cut state.
  delete page;
  EXPECT_EQ(tree->OpenItem(), nullptr);
  EXPECT_TRUE(tree->MultiSelected().isEmpty());
  EXPECT_EQ(tree->CurrentClickItem(), nullptr);
  EXPECT_EQ(tree->ClipboardType(), TClipboardType::CtNone);
  EXPECT_TRUE(tree->ClipboardList().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
