// Link dragging onto the targets that need more than a page or a component:
// the link list's own drag buttons, folders and a hidden project tree.

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidgetItem>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <vector>

#include "app/link_drag_manager.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "app/panels/fesk_tree_view.h"
#include "app/panels/page_link_panel.h"
#include "editor/page_worker.h"
#include "app/panels/prop_panel_container.h"
#include "components/containers/content_panel.h"
#include "components/containers/stack_panel.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/outline_tree.h"
#include "editor/overlays/page_link_sniffer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "properties/prop_icon_navigate_bar.h"
#include "properties/prop_panels.h"
#include "toolkit/drag_target.h"
#include "toolkit/list_box.h"
#include "modal_recorder.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// One recorded drop on a component: the IDs of both ends, the name of the parameter the drop chose
// and its value. The source stays empty when the handler is called without one.
struct TargetEvent {
  QString source;
  QString target;
  QString param;
  QVariant value;
};

// Drags link handles with real window events, from the canvas bar or from the link list, and
// checks what the release did: a link set, a target reported to the recorder, a prompt, or
// nothing.
class LinkDragTargetsTest : public WindowReachFixture {
 protected:
  TFeskPageWorker* Open() {
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      SetControls(document->GetFirstPage(),
                  QStringLiteral(R"(<control controlID="btn" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)"));
    });
    // The scroll distances below are pixel differences passed on undivided, which is right only
    // while a page unit is one pixel.
    worker->SetScaleValue(1);
    TFeskComponent* btn = Com("btn");
    while (btn->Links()->Count() > 0) btn->Links()->Delete(0);
    TFeskLinkArea area;
    area.Coords = QRectF(0, 0, 80, 30);
    // The one link starts with an empty target, so a test can tell a drop that set it from one
    // that did not.
    btn->AddLink(QString(), &area);
    // The canvas is narrow beside the side panels: the page's corner goes near
    // the view's, with room for the panels inserted beside the button.
    const QPointF corner = OnView(btn, QPointF(0, 0));
    win->PageWorkContainer()->ScrollArea()->ScrollBy(static_cast<float>(20 - corner.x()),
                                                     static_cast<float>(40 - corner.y()));
    return worker;
  }
  TFeskLinkDragManager* Manager() const { return win->LinkDragManager(); }
  // Every drop on a component lands here instead of the command dialog.
  void RecordTargets() {
    // The handler writes into this fixture's events, so the fixture must outlive its use. Tests
    // that do not call this keep the window's own handling.
    Manager()->OnInteractiveTargetSelect = [this](QObject*, TFeskComponent* source, const QVariant& value,
                                                  const QString& param, const QString& target, TInteractiveEntry*) {
      events.push_back({source != nullptr ? source->ID() : QString(), target, param, value});
    };
  }
  // A component dropped from the library through the window's own drag.
  template <typename T>
  T* Insert(const char* type, QPointF at) {
    auto* list = win->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
    // The row is added for this drag and stays in the list afterwards. Its data carries the type
    // under the key ID, and the drag refers to it by list and row number, so it must be in the
    // list before the drag object is made.
    auto* item = new QListWidgetItem(QString::fromLatin1(type), list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("ID"), QString::fromLatin1(type)}});
    const TDragObject drag{list, list->row(item)};
    TFeskRootGroup* root = win->FeskPageWorker()->GetRootGroup();
    const qsizetype before = root->Items().size();
    // The drop point is given in page coordinates and goes through scene, view and viewport to the
    // screen, since the drag calls take global positions.
    const QPointF global = Viewport()->mapToGlobal(QPointF(View()->mapFromScene(root->mapToScene(at))));
    // The three calls keep the order of a real drag: begin with the data, move over the canvas,
    // release there.
    win->FMBeginDragDrop(list, QPixmap(8, 8), 1, drag.Data);
    win->DragMouseMove(global);
    win->DragMouseUp(global);
    EXPECT_EQ(root->Items().size(), before + 1) << type;
    // A dropped component is appended, so the last item is the new one. The result is null if
    // nothing was added or the type differs; callers assert it.
    auto* com = root->Items().size() > before ? qobject_cast<T*>(root->Items().last()) : nullptr;
    EXPECT_NE(com, nullptr) << type;
    return com;
  }
  // Clicks the button on the canvas and waits for its one bar.
  TFeskLinkDragButton* SelectButton() {
    TFeskComponent* btn = Com("btn");
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(btn, QPointF(40, 15)));
    TFeskPageWorker* worker = win->FeskPageWorker();
    // Waits for visibility as well as for the count, because a bar can exist while it is still
    // hidden.
    EXPECT_TRUE(WaitUntil([&] {
      return worker->LinkDragButtonbarList().size() == 1 && worker->LinkDragButtonbarList().first()->isVisible();
    }));
    return worker->LinkDragButtonbarList().isEmpty() ? nullptr : worker->LinkDragButtonbarList().first()->DragBtn();
  }
  QPoint InWindow(const QGraphicsItem* item, QPointF local) const { return Viewport()->mapTo(win, OnView(item, local)); }
  // A press at the window point, moves through the others, the release at the last.
  void Drag(QPoint from, const QList<QPoint>& path) {
    // The pointer is moved onto the handle before the press. The path must hold at least one
    // point, since its last one is the drop. A failed assertion in here returns from this method
    // only, and the calling test goes on.
    QTest::mouseMove(win->windowHandle(), from);
    QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_NE(Manager()->LinkSniffer(), nullptr) << "the drag starts";
    ASSERT_TRUE(Manager()->LinkSniffer()->isVisible());
    for (const QPoint& p : path) QTest::mouseMove(win->windowHandle(), p);
    // The sniffer covers the window from its corner: it has taken the last move.
    EXPECT_TRUE(WaitUntil([&] { return Manager()->LinkSniffer()->AnchorPos().toPoint() == path.last(); }));
    // Runs while the button is still down, the only moment at which the candidate under the
    // pointer or a preview can be checked.
    if (onLastMove) onLastMove();
    QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, path.last());
    EXPECT_FALSE(Manager()->LinkSniffer()->isVisible()) << "the release ends it";
  }
  // Meant for comparing before and after a drop; a missing undo page counts as 0.
  int UndoSteps() const {
    TUndoPage* page = win->FeskPageWorker()->GetUndoManager()->CurrentPage();
    return page != nullptr ? page->Header() : 0;
  }
  QPoint TreeRowInWindow(const QString& title) const {
    const QRect r = Tree()->visualItemRect(TreeItem(title));
    return Tree()->viewport()->mapTo(win, r.center());
  }

  // Filled by RecordTargets and cleared by the tests before a drag whose events they count.
  std::vector<TargetEvent> events;
  // Stays set for every later Drag until it is replaced or cleared, so whatever it captures by
  // reference must still exist then.
  std::function<void()> onLastMove;
};

TEST_F(LinkDragTargetsTest, ALinkListButtonDroppedOnATreePageSetsTheLinkAsOneUndoStep) {
  Open();
  // The link list shows the links of the selected component, so the button is selected before the
  // tab is opened.
  ASSERT_NE(SelectButton(), nullptr);
  app::TFeskPropPanelContainer* side = win->PropPanelContainer();
  QTest::mouseClick(side->SwitchBar()->Rect_PageLink, Qt::LeftButton);
  app::TLinkListBox* list = side->LinkListBox();
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->LinkDragButtonItems().size() == 1; }));
  TFeskLinkDragButton* button = list->LinkDragButtonItems().first();
  EXPECT_EQ(button->Link(), Com("btn")->Links()->Items(0)) << "the row's button carries the row's link";
  EXPECT_EQ(button->Width(), 20.0f);

  // The button paints at the row's left; the caption starts right of it.
  QImage shot(list->viewport()->size(), QImage::Format_ARGB32);
  list->viewport()->render(&shot);
  const QPoint centre = list->DragButtonRect(0).center();
  // Compares a pixel beside the centre with one on the bottom edge in the same column. Had no
  // handle been painted, both would show the same background.
  EXPECT_NE(shot.pixel(centre + QPoint(1, 1)), shot.pixel(QPoint(centre.x() + 1, list->DragButtonRect(0).bottom())))
      << "a drawn handle";

  const QPoint from = list->viewport()->mapTo(win, centre);
  const QPoint page = TreeRowInWindow(QStringLiteral("P2"));
  // Taken before the drag, so the check afterwards counts only the steps the drop added.
  const int steps = UndoSteps();
  onLastMove = [&] {
    EXPECT_NE(Manager()->LinkSniffer()->ActiveItem(), nullptr) << "the page row is the candidate";
    EXPECT_NEAR(Manager()->LinkSniffer()->StartPos().x(), from.x(), 1) << "the curve starts at the button";
    EXPECT_NEAR(Manager()->LinkSniffer()->StartPos().y(), from.y(), 1);
  };
  // The first point is a short move off the handle, the second the row of the page.
  Drag(from, {from + QPoint(30, 0), page});
  const QString p2 = NodeTitled(Document(), QStringLiteral("P2"))->ID();
  EXPECT_EQ(Com("btn")->Links()->Items(0)->TargetPageID(), p2);
  // The drop sets the title along with the target, and the step count below shows that both belong
  // to one undo step.
  EXPECT_EQ(Com("btn")->Links()->Items(0)->Title, QStringLiteral("P2"));
  EXPECT_EQ(UndoSteps(), steps + 1);

  // The list is remade for the new selection and its button hooked again.
  ASSERT_TRUE(WaitUntil([&] { return list->LinkDragButtonItems().size() == 1; }));
  win->FeskPageWorker()->GetUndoManager()->Undo();
  // The link is looked up again at each poll, not held by pointer across the undo.
  EXPECT_TRUE(WaitUntil([&] { return Com("btn")->Links()->Items(0)->TargetPageID().isEmpty(); })) << "undo takes it back";
}

TEST_F(LinkDragTargetsTest, AFolderOrAHiddenTreeTakesNoLinkAndThePromptFollowsTheSetting) {
  Open();
  // The row positions are read once, before any setting changes, so the hidden tree case aims at
  // the very place where the page's row was.
  const QPoint folder = TreeRowInWindow(QStringLiteral("F"));
  const QPoint page = TreeRowInWindow(QStringLiteral("P2"));
  const QString before = Com("btn")->GetLinkListXMLStr();
  // One round of the test: where to drop, the two settings in force and how many prompts must
  // appear.
  struct Case {
    const char* what;
    QPoint to;
    bool panelVisible;
    bool prompt;
    int shown;
  };
  for (const Case& c : {Case{"a folder, prompt on", folder, true, true, 1}, Case{"a folder, prompt off", folder, true, false, 0},
                        Case{"a page of a hidden tree", page, false, true, 1}}) {
    SCOPED_TRACE(c.what);
    GetAppOption().Worker().IsDisplayBadLinkFrm = c.prompt;
    Manager()->SetProjectPanelVisible(c.panelVisible);
    // The button is selected and fetched anew in each round, so no pointer to it is kept across a
    // drag.
    TFeskLinkDragButton* button = SelectButton();
    ASSERT_NE(button, nullptr);
    // Must exist before the drag, because the release can raise the prompt. A new recorder per
    // round starts its count at zero.
    ModalRecorder modals;
    // The first point is 5 below the middle of the folder's row, so in the folder cases the
    // pointer makes a second move to reach its target.
    Drag(InWindow(button, QPointF(6, 6)), {folder + QPoint(0, 5), c.to});
    EXPECT_EQ(Com("btn")->GetLinkListXMLStr(), before) << "no link is set";
    ASSERT_EQ(modals.shown.size(), c.shown);
    if (c.shown > 0) {
      EXPECT_TRUE(modals.shown.first().contains(QStringLiteral("No target is selected."))) << modals.shown.first().toStdString();
    }
  }
  // Both settings were changed in the loop and are set again for whatever runs next.
  Manager()->SetProjectPanelVisible(true);
  GetAppOption().Worker().IsDisplayBadLinkFrm = true;
}

TEST_F(LinkDragTargetsTest, ALinkDroppedOnAPanelsChildChoosesThatChildAndNothingElseOfThePanel) {
  Open();
  RecordTargets();
  // The button reaches from 20 to 100, so panels placed at x = 130 stay clear of it.
  auto* stack = Insert<TFeskStackPanel>("StackPanel", QPointF(130, 10));
  auto* content = Insert<TFeskContentPanel>("ContentPanel", QPointF(130, 230));
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(content, nullptr);
  stack->SetItemCount(3);
  ASSERT_EQ(stack->Items().size(), 3);
  // A second layer, as the panel's assist bar adds it.
  content->SetValue(TFeskComAssistActionKind::asAdd, QVariant());
  ASSERT_GE(content->GetItemCount(), 2);
  // The miss beside the squares is aimed 150 below the panel's corner and must still fall inside
  // the panel.
  ASSERT_GT(stack->Height(), 160.0f) << "room below the squares";
  // With two layers the rows take up 10 to 30 and 40 to 60, and this gives 10 + 60 + 10 = 80,
  // which is 20 below the last row.
  const int belowRows = 10 + 30 * content->GetItemCount() + 10;
  ASSERT_GT(content->Height(), belowRows + 10.0f) << "room below the rows";
  ASSERT_NE(SelectButton(), nullptr);
  app::TFeskPropPanelContainer* side = win->PropPanelContainer();
  QTest::mouseClick(side->SwitchBar()->Rect_PageLink, Qt::LeftButton);
  app::TLinkListBox* list = side->LinkListBox();
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->LinkDragButtonItems().size() == 1; }));
  ASSERT_NE(list->LinkDragButtonItems().first()->Entry(), nullptr) << "the row's button carries the button's entry";
  // Worked out at each use, because the list can be remade after a drop.
  const auto from = [&] { return list->viewport()->mapTo(win, list->DragButtonRect(0).center()); };

  // The drop points are computed once from these corners, so the canvas must not scroll while the
  // cases run.
  const QPoint stackCorner = InWindow(stack, QPointF(0, 0));
  const QList<QRectF> squares = stack->ChildLaySniffRects();
  // For the second row the helper gives 10 + 30 + 10 = 50, the middle of the stretch from 40 to
  // 60.
  const QPoint contentCorner = InWindow(content, QPointF(0, 0));
  // The content panel's rows are 20 high every 30 from 10 below its corner.
  const auto contentRow = [&](int i) { return contentCorner + QPoint(20, 10 + 30 * i + 10); };
  struct Case {
    const char* what;
    QPoint to;
    bool applied;
    int index;
  };
  // Hits and misses on the same panels. The index of -1 in a miss is a filler, since the loop goes
  // on before it would be compared.
  const Case cases[] = {
      {"the stack panel's second square", stackCorner + squares[1].center().toPoint(), true, 1},
      {"the stack panel's first square", stackCorner + squares[0].center().toPoint(), true, 0},
      {"the stack panel beside its squares", stackCorner + QPoint(static_cast<int>(squares[0].left()), 150), false, -1},
      {"the content panel's second row", contentRow(1), true, 1},
      {"the content panel below its rows", contentCorner + QPoint(20, belowRows), false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A drop in the previous round may have the list remade, so its button has to be there again
    // before the next press.
    ASSERT_TRUE(WaitUntil([&] { return list->LinkDragButtonItems().size() == 1; }));
    events.clear();
    ModalRecorder modals;
    // The panel shows another child while the pointer is over a square, so the index is kept to
    // check that it returns after the release.
    const int shownBefore = stack->GetItemIndex();
    onLastMove = [&] {
      EXPECT_NE(Manager()->LinkSniffer()->ActiveItem(), nullptr) << "the panel is the candidate";
      if (c.to == stackCorner + squares[1].center().toPoint()) {
        EXPECT_EQ(stack->GetItemIndex(), 1) << "the square's panel previews";
      }
    };
    // Comes in through a point 3 pixels short of the target on both axes, so the last move is made
    // over the panel itself.
    Drag(from(), {from() + QPoint(30, 0), c.to - QPoint(3, 3), c.to});
    EXPECT_TRUE(modals.shown.isEmpty()) << "a candidate asks nothing: " << modals.shown.join(u'/').toStdString();
    EXPECT_EQ(stack->GetItemIndex(), shownBefore) << "the preview ends with the drag";
    // A miss inside a panel reports no target, yet the check above expects no prompt either,
    // because the panel as a whole was a candidate.
    if (!c.applied) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, QStringLiteral("btn"));
    EXPECT_EQ(events[0].param, QStringLiteral("SelecedIndex"));
    EXPECT_EQ(events[0].value, QVariant(c.index));
  }
  // The lambda captured variables of the loop by reference, and these are gone now, so it must not
  // run in the next drag.
  onLastMove = nullptr;

  // A panel reached through its outline row takes its first child.
  TOutlineTreeView* outline = win->OutlineTree();
  TOutlineTreeItem* row = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    // Only the root's direct children are searched, which is enough for a panel dropped straight
    // on the page. The row is matched by its component, not by its caption.
    for (const auto& child : outline->RootItem()->ChildNodes()) {
      if (child->ComData() == stack) row = child.get();
    }
    return row != nullptr && outline->isVisible();
  }));
  const QRectF rowRect = outline->RowRectInViewport(row);
  // The point lies 70 from the row's left edge at mid height, mapped from the outline's viewport
  // to the window.
  const QPoint onRow = outline->ContentScollBox()->viewport()->mapTo(
      win, QPoint(static_cast<int>(rowRect.left()) + 70, static_cast<int>(rowRect.center().y())));
  events.clear();
  ModalRecorder modals;
  Drag(from(), {from() + QPoint(0, 30), onRow});
  EXPECT_TRUE(modals.shown.isEmpty());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, stack->ID());
  EXPECT_EQ(events[0].param, QStringLiteral("SelecedIndex"));
  // The pointer was over no square, so there is no child to choose from the position and index 0
  // is reported.
  EXPECT_EQ(events[0].value, QVariant(0));
}

TEST_F(LinkDragTargetsTest, AContentPanelsLinkTakesNoComponentButStillAPage) {
  Open();
  RecordTargets();
  auto* content = Insert<TFeskContentPanel>("ContentPanel", QPointF(130, 10));
  ASSERT_NE(content, nullptr);
  GetAppOption().Worker().IsDisplayBadLinkFrm = true;
  // The placed panel is the single selection: its bar comes a moment later,
  // and the link tab offers it no link editing.
  TFeskPageWorker* worker = win->FeskPageWorker();
  // Waits for the bar each time it is asked, so each drag starts from the bar that exists at that
  // moment. It returns null when none appears, and the callers assert that.
  const auto bar = [&]() -> TFeskLinkDragButton* {
    if (!WaitUntil([&] {
          return !worker->LinkDragButtonbarList().isEmpty() && worker->LinkDragButtonbarList().first()->isVisible();
        })) {
      return nullptr;
    }
    return worker->LinkDragButtonbarList().first()->DragBtn();
  };
  ASSERT_NE(bar(), nullptr);
  app::TFeskPropPanelContainer* side = win->PropPanelContainer();
  QTest::mouseClick(side->SwitchBar()->Rect_PageLink, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return side->PageLinkPanel()->isVisible(); }));
  EXPECT_FALSE(side->PageLinkPanel()->LinkSetBar()->isEnabled());
  EXPECT_FALSE(side->PageLinkPanel()->Toolbar()->isEnabled());
  EXPECT_FALSE(side->PageLinkPanel()->LinkPropPanel()->isVisible());

  // Taken before the failed drop, to show that it leaves the panel's links as they were.
  const QString before = content->GetLinkListXMLStr();
  {
    // This recorder ends with the block, so the prompt it catches is not counted by the one for
    // the second drag.
    ModalRecorder modals;
    TFeskLinkDragButton* button = bar();
    ASSERT_NE(button, nullptr);
    // The drop is aimed at the middle of the button, a component that is a possible target by
    // position, so the refusal comes from the source being a content panel.
    const QPoint onButton = InWindow(Com("btn"), QPointF(40, 15));
    onLastMove = [&] { EXPECT_EQ(Manager()->LinkSniffer()->ActiveItem(), nullptr) << "no component is a candidate"; };
    Drag(InWindow(button, QPointF(6, 6)), {InWindow(button, QPointF(6, 6)) + QPoint(0, 30), onButton});
    // The next drag does have a candidate, the page row, and the check for a null item would fail
    // there.
    onLastMove = nullptr;
    EXPECT_TRUE(events.empty()) << "no interaction target";
    EXPECT_EQ(content->GetLinkListXMLStr(), before);
    // The prompt is waited for, not read at once, as it may come up after the release has been
    // handled.
    ASSERT_TRUE(WaitUntil([&] { return modals.shown.size() == 1; })) << "the no-target prompt is shown and answered";
    EXPECT_TRUE(modals.shown.first().contains(QStringLiteral("No target is selected."))) << modals.shown.first().toStdString();
  }
  // The project tree still takes the link.
  TFeskLinkDragButton* button = bar();
  ASSERT_NE(button, nullptr);
  ModalRecorder modals;
  const QPoint from = InWindow(button, QPointF(6, 6));
  Drag(from, {from + QPoint(0, 30), TreeRowInWindow(QStringLiteral("P2"))});
  EXPECT_TRUE(modals.shown.isEmpty());
  const QString p2 = NodeTitled(Document(), QStringLiteral("P2"))->ID();
  // Makes sure there is a link before the first one is read.
  ASSERT_GT(content->Links()->Count(), 0);
  EXPECT_EQ(content->Links()->Items(0)->TargetPageID(), p2);
}

}  // namespace
}  // namespace tavlo::test
