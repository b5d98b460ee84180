// The page tree's menu, the editor's rotation button and link flags, undo
// inside a closed group and the page's resize edge, each reached through the
// window's own events: a right click on the tree, clicks and moves on
// the view, keys to the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/project_tree.h"
#include "app/panels/simple_project_tree.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "core/link_area.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/shell_frame.h"
#include "editor/overlays/table_editor.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "modal_recorder.h"
#include "support/log_lines.h"
#include "properties/page_property_frame.h"
#include <QLabel>
#include <QPlainTextEdit>

#include "toolkit/radio_button.h"
#include "toolkit/small_controls.h"
#include "window_reach_fixture.h"

namespace tavlo::app {

// Adds input helpers on top of the fixture. Call Reveal before a click or a hover, since it may
// scroll and so make viewport points worked out earlier stale. Call FocusView before Key when the
// keys are meant for the canvas, because Key sends to whichever widget has the focus.
class WindowReachTest : public test::WindowReachFixture {
 protected:
  // Scrolls the page with the wheel, as a user does, until the item's point is
  // in view; the offscreen screen leaves the view narrow. Returns the point.
  QPoint Reveal(const QGraphicsItem* item, QPointF local) {
    // The limit stops the loop for a point that scrolling cannot reach.
    for (int turn = 0; turn < 100; ++turn) {
      // The previous turn's scrolling has to be finished before the point is measured again, or
      // the loop would act on an old position.
      test::DrainPostedEvents();
      const QPoint at = OnView(item, local);
      // The ten pixel margin keeps the returned point off the viewport's rim.
      const QRect inner = Viewport()->rect().adjusted(10, 10, -10, -10);
      if (inner.contains(at)) return at;
      // Sideways distance is dealt with first, the vertical one in later turns. In a viewport 300
      // wide the inner area ends at x = 289, so a point at x = 400 is across and further, and gets
      // a turn of -120 with Shift.
      const bool across = at.x() < inner.left() || at.x() > inner.right();
      const bool further = across ? at.x() > inner.right() : at.y() > inner.bottom();
      // A negative turn shows what lies further right or down.
      const QPoint turnBy(0, further ? -120 : 120);
      const QPoint centre = Viewport()->rect().center();
      // Shift makes the view scroll sideways. The 120 units are one notch of an ordinary wheel.
      QWheelEvent wheel(centre, Viewport()->mapToGlobal(centre), QPoint(), turnBy, Qt::NoButton,
                        across ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Viewport(), &wheel);
    }
    // Reached when the turns run out, so the point may still lie outside the view. Callers for
    // which that matters check it against the viewport's rectangle.
    return OnView(item, local);
  }
  // The pointer moved over the view as the window system delivers it: QTest's
  // widget form only places the cursor when no button is down.
  void MoveOver(QPoint atViewport, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes to the native window, which counts from the window's corner, so the viewport
    // point is converted first.
    QTest::mouseEvent(QTest::MouseMove, win->windowHandle(), Qt::NoButton, modifiers, Viewport()->mapTo(win, atViewport));
  }
  void FocusView() {
    View()->setFocus();
    // There are two levels of focus: the view must be Qt's focus widget, and within it the
    // selection frame's control must hold the focus for keys to reach the canvas.
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Follows the focus as a real key press would, and falls back to the window when no widget has
    // it.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
};

// -- the page tree's menu ------------------------------------------------------

TEST_F(WindowReachTest, TheTreeMenuExportsPagesToAFragmentFileAndImportsItBackUnderAPage) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           auto* p1 = static_cast<TFeskPage*>(NodeTitled(document, QStringLiteral("P1")));
                           // Gives P1 one Shape, by which the page's content is recognised in the
                           // exported file and again after the import.
                           test::SetControls(p1, test::ShapeControl(QStringLiteral("s"), 0, 10, 20));
                         }),
            nullptr);
  test::FragmentDialogs dialogs;
  win->ProjectManager()->SetDialogs(&dialogs);
  test::ModalRecorder modals;
  const QString file = QDir(folder).filePath(QStringLiteral("out/P1 fragment.tvlx"));
  dialogs.saveName = file;

  QMenu* menu = RightClickOn(TreeItem(QStringLiteral("P1")));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, win->ProjectsPopup()) << "the tree carries the window's menu";
  ASSERT_TRUE(ClickMenuItem(menu, "Mu_ExportFragment"));
  EXPECT_EQ(dialogs.proposed, QStringList{QStringLiteral("P1")}) << "the right-clicked page is the one chosen";
  ASSERT_TRUE(QFileInfo::exists(file)) << "Export page writes the fragment";
  // The success message may arrive as an alert of the factory or in a modal box; either one
  // counts.
  EXPECT_TRUE(factory.Alerts().join(u'|').contains(MessageStrs()[TFeskMessageID::msgProjectFragmentExportSuccess]) ||
              modals.shown.join(u'|').contains(MessageStrs()[TFeskMessageID::msgProjectFragmentExportSuccess]));
  {
    // The file is a fragment document holding that page with its component.
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray bytes = stored.readAll();
    TFeskDocument fragment;
    // The document is told that it is a fragment before it opens the bytes. The enclosing block
    // ends this check's file handle and document before the import reads the same file.
    fragment.SetDocumentType(TDocumentType::dtFragment);
    fragment.Open(bytes, TDocumentOpenMode::omRead, QStringLiteral("check"));
    const QList<TFeskPage*> pages = fragment.GetAllPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first()->Title(), QStringLiteral("P1"));
    pugi::xml_node control = pages.first()->GetPageDocument()->GetControlsData().first_child();
    EXPECT_STREQ(control.attribute("controlTypeID").value(), "Shape");
  }

  const int before = Document()->GetAllPages().size();
  TFeskAbstractNode* target = NodeTitled(Document(), QStringLiteral("P3"));
  ASSERT_NE(target, nullptr);
  // Set only now, once the export has been checked, so the import reads exactly the file written
  // above.
  dialogs.openName = file;
  menu = RightClickOn(TreeItem(QStringLiteral("P3")));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickMenuItem(menu, "Mu_ImportFragment")) << "Import page is offered";
  // One question must be asked, and it must name P3, the page that was right-clicked and will
  // receive the import.
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_TRUE(dialogs.asked.first().contains(QStringLiteral("P3"))) << dialogs.asked.first().toStdString();
  ASSERT_EQ(Document()->GetAllPages().size(), before + 1) << "Import page brings the page back";
  // Together with the total, which grew by one, this shows that the new page went under P3 and not
  // to the top level.
  ASSERT_EQ(target->AllNodeItems().size(), 1);
  auto* imported = static_cast<TFeskPage*>(target->AllNodeItems().first());
  EXPECT_EQ(imported->Title(), QStringLiteral("P1"));
  // Two pages now share the title P1, so only their IDs tell them apart. The import must not reuse
  // the original's.
  EXPECT_NE(imported->ID(), NodeTitled(Document(), QStringLiteral("P1"))->ID());
  TFeskTreeViewItem* item = Tree()->FindTreeViewItem(imported);
  ASSERT_NE(item, nullptr) << "the tree shows the imported page";
  EXPECT_EQ(item->parent(), TreeItem(QStringLiteral("P3")));
  pugi::xml_node control = imported->GetPageDocument()->GetControlsData().first_child();
  EXPECT_STREQ(control.attribute("controlTypeID").value(), "Shape");
}


// -- the editor's rotation button and link flags ----------------------------------

// Gives the project and every page the size; the fixture's pages are far larger.
void WindowReachPageSize(TFeskDocument* document, QSize size) {
  // Sets the project default, each page's default and each page's own size, so that no larger
  // value is left in any of the three.
  document->ProjectParam().Params.FDefaultPageSize = size;
  for (TFeskPage* page : document->GetAllPages()) {
    page->GetPageDocument()->SetDefaultPageSize(size);
    page->GetPageDocument()->SetPageSize(size);
  }
}

// An empty page turns at the first click and back at the second. A page with a component stays as
// it is and raises an alert, so that case ends after one click.
TEST_F(WindowReachTest, TheRotationButtonTurnsAnEmptyPhonePageAndRefusesAPageWithComponents) {
  struct Case {
    bool withComponent;
    TFeskScreenOrientation afterClick;
  };
  for (const Case& c : {Case{false, TFeskScreenOrientation::MoLandscape}, Case{true, TFeskScreenOrientation::MoPortrait}}) {
    SCOPED_TRACE(c.withComponent);
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtMobile, [&](TFeskDocument* document) {
      WindowReachPageSize(document, QSize(375, 667));
      test::SetControls(document->GetFirstPage(),
                        c.withComponent ? test::ShapeControl(QStringLiteral("s"), 0, 10, 10) : QString());
    });
    ASSERT_NE(worker, nullptr);
    ASSERT_EQ(worker->GetScreenOrientation(), TFeskScreenOrientation::MoPortrait);
    ASSERT_EQ(worker->GetContentSize(), QSizeF(375, 667));
    // The button is fetched and brought into view anew for each click, since turning the page
    // changes the layout. The asserts inside leave only the lambda.
    const auto clickButton = [&] {
      TControl* button = worker->RotateButton();
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->isVisible());
      const QPoint at = Reveal(button, QPointF(button->Width() / 2, button->Height() / 2));
      ASSERT_TRUE(Viewport()->rect().contains(at)) << at.x() << "," << at.y();
      QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // In place before the first click, so that an alert raised by it is recorded.
    test::ModalRecorder modals;
    clickButton();
    if (c.withComponent) {
      // The alert is awaited first. Checking the orientation at once could pass merely because the
      // click had not been handled yet.
      ASSERT_TRUE(test::WaitUntil([&] { return !modals.shown.isEmpty(); })) << "the click is refused with an alert";
      EXPECT_TRUE(modals.shown.first().contains(MessageStrs()[TFeskMessageID::msgMainRotateToLandscape]))
          << modals.shown.first().toStdString();
      EXPECT_EQ(worker->GetScreenOrientation(), TFeskScreenOrientation::MoPortrait);
      EXPECT_EQ(worker->GetContentSize(), QSizeF(375, 667));
      continue;
    }
    EXPECT_EQ(worker->GetScreenOrientation(), c.afterClick);
    // Turning swaps the sides, 375 x 667 becoming 667 x 375, in the worker's content and in the
    // stored page alike.
    EXPECT_EQ(worker->GetContentSize(), QSizeF(667, 375));
    EXPECT_EQ(worker->GetPageDocument()->GetPageSize(), QSize(667, 375)) << "the page keeps its new size";
    // A button left disabled after the turn would swallow the second click.
    EXPECT_TRUE(worker->RotateButton()->isEnabled()) << "the button is on again once the page turned";
    clickButton();
    EXPECT_EQ(worker->GetScreenOrientation(), TFeskScreenOrientation::MoPortrait) << "a second click turns it back";
    EXPECT_EQ(worker->GetContentSize(), QSizeF(375, 667));
    // Covers both clicks: an empty page must turn there and back without an alert.
    EXPECT_TRUE(modals.shown.isEmpty());
  }
}

TEST_F(WindowReachTest, CtrlClickOnALinkFlagOpensTheLinkedPage) {
  // The option is set before the page opens, so the flags are switched on from the first display.
  GetAppOption().Worker().IsShowComLinkFlag = true;
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    test::SetControls(document->GetFirstPage(), test::ShapeControl(QStringLiteral("s"), 0, 40, 40, 120, 60));
  });
  ASSERT_NE(worker, nullptr);
  TFeskPage* shown = worker->GetCurrentPage();
  TFeskPage* target = nullptr;
  for (TFeskPage* page : Document()->GetAllPages()) {
    // Any page except the shown one will do as the target; the loop ends with the last such page.
    if (page != shown) target = page;
  }
  ASSERT_NE(target, nullptr);
  TFeskComponent* com = Com("s");
  ASSERT_NE(com, nullptr);
  TFeskLinkArea area;
  // The area is in the component's own coordinates and covers the whole 120 x 60 shape.
  area.Coords = QRectF(0, 0, 120, 60);
  const __TFeskLink* link = com->AddLink(target->ID(), &area);
  ASSERT_NE(link, nullptr);
  // The flag's rectangle is also relative to the component, so its centre is mapped to the
  // viewport before the mouse uses it.
  const QPoint flag = OnView(com, TFeskComponent::GetLinkFlagRect(link).center());

  // A plain click selects the component first, and the hover and the Ctrl click then act on a
  // selected one.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QPointF(20, 20)));
  ASSERT_EQ(worker->GetActiveGroup()->SelItems(), TFeskComList{com});
  MoveOver(flag, Qt::ControlModifier);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor) << "Ctrl over the flag shows the hand";
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, flag);
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == target; })) << "the linked page opens";
  EXPECT_EQ(Tree()->GetCurrentOpenPage(), target) << "and the tree follows";
}

// -- undo inside a group that is not open --------------------------------------------

TEST_F(WindowReachTest, UndoOfTextTypedInAGroupShowsTheGroupOpenWithItsFrameAndKeepsRedo) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    // The label sits at the group's origin and the shape 200 to its right, both relative to the
    // group at (100, 100).
    test::SetControls(
        document->GetFirstPage(),
        test::GroupControl(QStringLiteral("g"), 0, 100, 100,
                           QStringLiteral(R"(<control controlID="t" controlTypeID="Label" x="0" y="0" w="120" h="30" zOrder="0"/>)") +
                               test::ShapeControl(QStringLiteral("d"), 1, 200, 0)));
  });
  ASSERT_NE(worker, nullptr);
  TFeskPage* page = worker->GetCurrentPage();
  auto* group = qobject_cast<TFeskGroup*>(Com("g"));
  auto* label = qobject_cast<TFeskTextComponent*>(Com("t"));
  ASSERT_TRUE(group != nullptr && label != nullptr);
  const QString original = label->MultilineText();

  // Into the group with a double click, then into the label's text the same way.
  // The label sizes itself to its text.
  const QPoint onLabel = Reveal(label, QPointF(label->Width() / 2, label->Height() / 2));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  ASSERT_EQ(worker->GetActiveGroup()->SelItems(), TFeskComList{group}) << "a click selects the group";
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  // The release is sent separately, so that the button is up again before the next click.
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetActiveGroup() == group; })) << "a double click opens the group";
  // With the group open, the same click now selects the label, which the next double click opens
  // for typing.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  ASSERT_EQ(group->SelItems(), TFeskComList{label});
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
  ASSERT_TRUE(test::WaitUntil([&] { return worker->TextInputer() != nullptr && worker->TextInputer()->isVisible(); }))
      << "a double click on the label opens its text";
  // The typed keys go to the focus widget, so a missing one has to stop the test here.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed"));

  // A press on the page outside the group closes the group; leaving the page
  // and coming back keeps the typed text and finds the group closed.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Reveal(worker->Content(), QPointF(50, 450)));
  TFeskPage* other = nullptr;
  for (TFeskPage* candidate : Document()->GetAllPages()) {
    if (candidate != page) other = candidate;
  }
  ASSERT_NE(other, nullptr);
  test::ProjectTreeFixture::Click(Tree(), Tree()->FindTreeViewItem(other));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == other; }));
  test::ProjectTreeFixture::Click(Tree(), Tree()->FindTreeViewItem(page));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == page; }));
  // The components are looked up again after the page change, and the earlier pointers are not
  // used beyond this point.
  group = qobject_cast<TFeskGroup*>(Com("g"));
  label = qobject_cast<TFeskTextComponent*>(Com("t"));
  ASSERT_TRUE(group != nullptr && label != nullptr);
  ASSERT_NE(label->MultilineText(), original) << "the typed text was kept";
  const QString typed = label->MultilineText();
  // Undo can only be shown to open the group if the group is closed beforehand.
  ASSERT_FALSE(group->IsEditing());

  // Ctrl+Z until the text is back: the step that changed it selects the label
  // inside its group.
  TUndoPage* steps = worker->GetUndoManager()->CurrentPage();
  // Count is the number of recorded steps and Header the position among them. Undo should move
  // only Header: with two steps and one press, Count stays 2 and Header goes from 2 to 1.
  const int count = steps->Count();
  const int header = steps->Header();
  // The last click was in the page tree, so the focus has to return to the canvas before Ctrl+Z.
  FocusView();
  int presses = 0;
  // The text may need more than one step to come back. Three presses are the limit, so an undo
  // that has no effect ends in a failure and not in an endless loop.
  while (label->MultilineText() != original && presses < 3) {
    ASSERT_TRUE(Offered("Act_Undo"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    ++presses;
  }
  ASSERT_EQ(label->MultilineText(), original) << "the text is taken back";
  EXPECT_EQ(worker->GetActiveGroup(), group) << "the group it was typed in is open";
  EXPECT_TRUE(group->IsEditing());
  EXPECT_EQ(group->SelItems(), TFeskComList{label});
  EXPECT_TRUE(worker->EditGroupMaskLayer() != nullptr && worker->EditGroupMaskLayer()->isVisible())
      << "with the group's frame";
  EXPECT_TRUE(worker->GetSelFrame()->AsControl()->isVisible());
  EXPECT_EQ(steps->Count(), count) << "undoing records no step: redo stays";
  EXPECT_EQ(steps->Header(), header - presses);

  // Exactly as many redos as undos, which must bring back the text, and Header to its starting
  // value.
  for (int i = 0; i < presses; ++i) {
    ASSERT_TRUE(Offered("Act_Redo"));
    Key(Qt::Key_Y, Qt::ControlModifier);
  }
  EXPECT_EQ(label->MultilineText(), typed) << "and redo types it again";
  EXPECT_EQ(steps->Count(), count);
  EXPECT_EQ(steps->Header(), header);
}

// -- the page's resize edges --------------------------------------------------------

TEST_F(WindowReachTest, ThePagesResizeEdgesShowTheResizeCursors) {
  struct Probe {
    const char* where;
    QPointF at;
    Qt::CursorShape shape;
  };
  for (TFeskPlatform platform : {TFeskPlatform::MtDesktop, TFeskPlatform::MtMobile}) {
    SCOPED_TRACE(static_cast<int>(platform));
    TFeskPageWorker* worker = OpenInWindow(platform, [](TFeskDocument* document) {
      WindowReachPageSize(document, QSize(375, 300));
      test::SetControls(document->GetFirstPage(), QString());
    });
    ASSERT_NE(worker, nullptr);
    // The probes use left and top as the page's offset within the worker, and width and height as
    // the thickness of the strips on the right and at the bottom. With a strip of 20, the bottom
    // probe lies 10 above the worker's lower side.
    const QRectF pad = worker->ShellFrame()->FramePadding();
    const QSizeF page = worker->GetContentSize();
    const qreal w = worker->Width(), h = worker->Height();
    std::vector<Probe> probes = {
        {"inside the page", QPointF(pad.left() + page.width() / 2, pad.top() + page.height() / 2), Qt::ArrowCursor},
        {"bottom edge", QPointF(pad.left() + page.width() / 2, h - pad.height() / 2), Qt::SizeVerCursor},
    };
    // The right edge and the corner are probed on a desktop page only; for the phone page just the
    // bottom edge is checked.
    if (platform == TFeskPlatform::MtDesktop) {
      probes.push_back({"right edge", QPointF(w - pad.width() / 2, pad.top() + page.height() / 2), Qt::SizeHorCursor});
      // One unit inside the worker's far corner, so that the point still belongs to it.
      probes.push_back({"corner", QPointF(w - 1, h - 1), Qt::SizeFDiagCursor});
    }
    for (const Probe& probe : probes) {
      SCOPED_TRACE(probe.where);
      // Each probe is revealed just before its hover, since bringing one into view may scroll the
      // others away.
      const QPoint at = Reveal(worker, probe.at);
      ASSERT_TRUE(Viewport()->rect().contains(at)) << at.x() << "," << at.y();
      MoveOver(at);
      // Waits for the cursor, because the move is delivered through the window and need not have
      // taken effect yet.
      EXPECT_TRUE(test::WaitUntil([&] { return Viewport()->cursor().shape() == probe.shape; }))
          << Viewport()->cursor().shape();
    }
  }
}

// Dragging the page's bottom edge down shows the new height in the side panel.
TEST_F(WindowReachTest, DraggingThePageEdgeRefreshesTheSidePanelsPageSize) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtDesktop, [](TFeskDocument* document) {
    WindowReachPageSize(document, QSize(375, 300));
    test::SetControls(document->GetFirstPage(), QString());
  });
  ASSERT_NE(worker, nullptr);
  TFeskPropPanelContainer* panel = win->PropPanelContainer();
  ASSERT_NE(panel, nullptr);
  // Nothing is selected, so the side panel should turn to the page's properties. Its frame can be
  // read only once that panel exists.
  ASSERT_TRUE(test::WaitUntil([&] { return panel->IsPageView() && panel->PagePropertyPanel() != nullptr; }));
  TFrame_PageProperty* frame = panel->PagePropertyPanel()->Content();
  // The panel must show the starting height of 300 first, or the later match would not prove a
  // refresh.
  ASSERT_TRUE(test::WaitUntil([&] { return frame->Spn_H->value() == 300; })) << frame->Spn_H->value();

  const QRectF pad = worker->ShellFrame()->FramePadding();
  const QPoint edge = Reveal(worker, QPointF(pad.left() + 100, worker->Height() - pad.height() / 2));
  MoveOver(edge);
  // The resize cursor confirms that the pointer is on the edge before the button goes down.
  ASSERT_TRUE(test::WaitUntil([&] { return Viewport()->cursor().shape() == Qt::SizeVerCursor; }));
  const QPoint at = Viewport()->mapTo(win, edge);
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, {}, at);
  // Four moves of 20 carry the pointer 80 down, in steps as a real drag does, and the release
  // happens at the last position.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(win->windowHandle(), at + QPoint(0, 20 * step));
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, {}, at + QPoint(0, 80));

  const int height = qRound(worker->GetContentSize().height());
  // Only growth is required, not a fixed amount. The stored page and the panel are then compared
  // with the height actually reached.
  ASSERT_GT(height, 300) << "the drag makes the page taller";
  EXPECT_EQ(worker->GetCurrentPage()->GetPageDocument()->GetPageSize().height(), height);
  EXPECT_EQ(qRound(frame->Spn_H->value()), height);
}

// With nothing selected the side panel shows the page style: "Apply to:" and
// its two choices stand apart, and only the remark prompt's text starts an edit.
TEST_F(WindowReachTest, ThePageStylePanelsChoicesStandApartAndOnlyTheRemarkPromptStartsAnEdit) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
              test::SetControls(document->GetFirstPage(), QString());
            }),
            nullptr);
  TFeskPropPanelContainer* panel = win->PropPanelContainer();
  ASSERT_TRUE(test::WaitUntil([&] { return panel->IsPageView() && panel->PagePropertyPanel() != nullptr; }));
  TFrame_PageProperty* frame = panel->PagePropertyPanel()->Content();
  ASSERT_TRUE(test::WaitUntil([&] { return frame->Rbt_Current->isVisible(); }));
  // Uses the size hint and not the current width: a control squeezed by the layout would otherwise
  // look as if its text fitted.
  const auto textEnd = [](const QWidget* w) { return w->x() + w->sizeHint().width(); };
  // The three checks form a chain: the label ends before the first choice, the first choice before
  // the second, and the second within its parent.
  EXPECT_LE(textEnd(frame->findChild<QLabel*>(QStringLiteral("Lbl_ApplyTo"))), frame->Rbt_Current->x());
  EXPECT_LE(textEnd(frame->Rbt_Current), frame->Rbt_All->x());
  EXPECT_LE(textEnd(frame->Rbt_All), frame->Rbt_All->parentWidget()->width());

  ASSERT_TRUE(frame->Lbl_RemarkPlaceholder->isVisible());
  QWidget* memo = frame->Mem_Remark->viewport();
  const int textHeight = frame->Lbl_RemarkPlaceholder->fontMetrics().height();
  // The first click lands three text heights down, so the memo must be taller than that for the
  // click to be inside it.
  ASSERT_GT(memo->height(), textHeight * 3);
  // Well below the prompt, then on it.
  QTest::mouseClick(memo, Qt::LeftButton, {}, QPoint(memo->width() / 2, textHeight * 3));
  // A click on the empty part must leave the memo read-only; otherwise the second click would
  // prove nothing.
  EXPECT_TRUE(frame->Mem_Remark->isReadOnly());
  // The click is sent to the memo's viewport, so the middle of the prompt's first line is
  // converted through global coordinates into the viewport's.
  const QPoint prompt = memo->mapFromGlobal(frame->Lbl_RemarkPlaceholder->mapToGlobal(
      QPoint(frame->Lbl_RemarkPlaceholder->width() / 2, textHeight / 2)));
  QTest::mouseClick(memo, Qt::LeftButton, {}, prompt);
  EXPECT_FALSE(frame->Mem_Remark->isReadOnly());
}

// -- a table typed into, given a row and undone -------------------------------------

// The side panel follows every table edit; a row it cannot build used to fail
// the undo of the table's snapshot, which then emptied the history.
TEST_F(WindowReachTest, TableCellsTypedAndARowInsertedByItsMenuAreUndoneStepByStep) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {});
  ASSERT_NE(worker, nullptr);
  auto* table = qobject_cast<TFeskTable*>(
      worker->GetRootGroup()->CreateNewCom(QStringLiteral("Table"), QPointF(60, 60), false, QString()));
  ASSERT_NE(table, nullptr);
  // Opened before the edits, so that an error logged while typing, inserting or undoing is caught
  // at the end.
  test::ScopedLogLines log(QStringLiteral("table_window"));
  const auto cellText = [&](int r, int c) { return table->Facade()->GetCell(r, c)->Text(); };
  const auto rows = [&] { return table->Facade()->TableGrid()->RowCount(); };
  ASSERT_EQ(rows(), 3);
  const QString secondBefore = cellText(0, 1);

  const QPointF firstCell = table->Facade()->GetCell(0, 0)->GetArea().center();
  const QPoint onCell = Reveal(table, firstCell);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
  // The first click may only select the table as a whole. A second one is sent just in that case,
  // since another click in cell mode is not needed.
  if (table->IsSelectTable()) QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
  ASSERT_FALSE(table->IsSelectTable()) << "a click on a cell of the selected table enters cell mode";
  // Each key to whatever has the focus: the first letter opens the cell's editor.
  const auto type = [&](const char* text) {
    // The focus widget is asked for again for each character, because a key may move the focus to
    // the cell's editor.
    for (const char* c = text; *c != 0; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
  };
  type("Q1");
  // Tab carries the typing from cell (0, 0) to (0, 1), and Ctrl+Return ends the edit, so that both
  // texts are stored before they are read.
  Key(Qt::Key_Tab);
  type("Q2");
  Key(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(cellText(0, 0), QStringLiteral("Q1"));
  ASSERT_EQ(cellText(0, 1), QStringLiteral("Q2"));

  // A right press on the header of row 2 opens the row menu; its third entry
  // inserts a row below.
  auto* frame = qobject_cast<TFeskSelectFrame*>(worker->GetSelFrame()->AsControl());
  ASSERT_NE(frame, nullptr);
  table_views::TTableEditor* overlay = frame->TableEditor();
  ASSERT_NE(overlay, nullptr);
  // The header lies left of the table's own area, hence the negative x.
  const QPoint onHeader = OnView(table, QPointF(-28, 45));
  QTest::mousePress(Viewport(), Qt::RightButton, Qt::NoModifier, onHeader);
  QMenu* menu = overlay->PopupMenu();
  ASSERT_TRUE(test::WaitUntil([&] { return menu->isVisible(); })) << "the row menu opens";
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return !menu->isVisible(); }));
  // The release completes the right press only after the menu has closed, so it cannot interfere
  // with the menu.
  QTest::mouseRelease(Viewport(), Qt::RightButton, Qt::NoModifier, onHeader);
  ASSERT_EQ(rows(), 4);

  // The cell editor and the menu have had the focus, so it goes back to the canvas for the
  // shortcuts.
  FocusView();
  ASSERT_TRUE(Offered("Act_Undo"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  // Steps come back newest first: the row, going from 4 to 3, then Q2. Q1 must survive both undos,
  // which shows that the two cells were recorded as separate steps.
  EXPECT_EQ(rows(), 3) << "the first undo takes the row back";
  ASSERT_TRUE(Offered("Act_Undo")) << "and leaves the earlier steps";
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cellText(0, 1), secondBefore) << "the second takes Q2 back";
  EXPECT_EQ(cellText(0, 0), QStringLiteral("Q1"));
  EXPECT_TRUE(log.ErrorsBesidesServiceCalls().isEmpty()) << log.ErrorsBesidesServiceCalls().join(u'\n').toStdString();
}

// These keys belong to the same actions that delete, copy, paste and select components. In cell
// mode they must act on cells, so the test also checks that the table stays and that no component
// is added.
TEST_F(WindowReachTest, CellModeKeysToTheWindowMoveDeleteCopyPasteAndSelectAllCells) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {});
  ASSERT_NE(worker, nullptr);
  auto* table = qobject_cast<TFeskTable*>(
      worker->GetRootGroup()->CreateNewCom(QStringLiteral("Table"), QPointF(60, 60), false, QString()));
  ASSERT_NE(table, nullptr);
  const auto cell = [&](int r, int c) { return table->Facade()->GetCell(r, c); };
  const auto selected = [&] { return table->GetSelectorService()->SelectedCells(); };
  const QString firstText = cell(0, 0)->Text();
  // Both cells need text at the start: the first so that the copy can be recognised, the second so
  // that Delete has something to remove.
  ASSERT_FALSE(firstText.isEmpty());
  ASSERT_FALSE(cell(0, 1)->Text().isEmpty());

  const QPoint onCell = Reveal(table, cell(0, 0)->GetArea().center());
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
  // As the first click may select the whole table, a second one enters cell mode when needed.
  if (table->IsSelectTable()) QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
  ASSERT_FALSE(table->IsSelectTable());
  FocusView();

  Key(Qt::Key_Right);
  EXPECT_EQ(selected(), QList<TCellWrapper*>{cell(0, 1)}) << "an arrow moves the cell selection";
  // The keys are the actions' shortcuts, once the idle pass offers them.
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  Key(Qt::Key_Delete);
  EXPECT_TRUE(cell(0, 1)->Text().isEmpty()) << "Delete empties the cell";
  EXPECT_TRUE(worker->GetRootGroup()->Items().contains(table)) << "and keeps the table";
  // Goes back to (0, 0), whose text is still there, copies it and moves down to (1, 0) for the
  // paste.
  Key(Qt::Key_Left);
  ASSERT_TRUE(Offered("Act_CopyCom"));
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_Down);
  ASSERT_EQ(selected(), QList<TCellWrapper*>{cell(1, 0)});
  ASSERT_TRUE(Offered("Act_PasteCom"));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cell(1, 0)->Text(), firstText) << "Ctrl+C and Ctrl+V copy cells";
  // The table is still the only item, so the paste went into the cell and not onto the page.
  EXPECT_EQ(worker->GetRootGroup()->Items().size(), 1) << "no component was pasted";
  ASSERT_TRUE(Offered("Act_SelAllCom"));
  Key(Qt::Key_A, Qt::ControlModifier);
  // The new table has three rows of three cells, hence 9. Cell mode must survive the command.
  EXPECT_EQ(selected().size(), 9) << "Ctrl+A selects every cell";
  EXPECT_FALSE(table->IsSelectTable());
}

}  // namespace tavlo::app
