/*
 * Drives the real main window with projects built for each test and opened from disk, and checks
 * containers, clip markers, page links and saving through mouse, wheel and key input. OpenInWindow
 * comes first in a test, because it sets the window and path that the other helpers read. The test
 * then drops or looks up components, acts on them in view coordinates and polls where the window
 * answers late. Tests of saving close the project and open the same file again, so what they check
 * comes from the stored file and not from objects in memory.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QCursor>
#include <QGraphicsView>
#include <QTest>
#include <QWheelEvent>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "app/link_drag_manager.h"
#include "app/panels/fesk_tree_view.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/project_tree.h"
#include "app/panels/prop_panel_container.h"
#include "components/containers/content_panel.h"
#include "components/containers/image_carousel.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_area.h"
#include "components/containers/scroll_view.h"
#include "components/containers/stack_panel.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/overlays/page_link_sniffer.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "core/page_links.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "main_window_project_fixture.h"
#include "properties/prop_icon_navigate_bar.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "toolkit/list_box.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

// Builds the stored form of a scroll view with its two parts. The IDs of the parts derive from the
// view's: "sv" gives "svc" for the content and "svb" for the border. Both parts start at the
// view's own size, so there is nothing to scroll until the content grows. Each arg call fills
// every occurrence of its marker, which is why %1, %4 and %5 can repeat.
QString ScrollViewControl(const QString& id, int x, int y, int w, int h) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="ScrollView" x="%2" y="%3" w="%4" h="%5" zOrder="0">)"
                        R"(<groupChildrenDescriptors>)"
                        R"(<control controlID="%1c" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="%4" h="%5" )"
                        R"(zOrder="0"><alias>contentPanel</alias></control>)"
                        R"(<control controlID="%1b" controlTypeID="Border" x="0" y="0" w="%4" h="%5" zOrder="1">)"
                        R"(<borderVisible>True</borderVisible><alias>borderLayer</alias></control>)"
                        R"(</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h);
}

// The real window with a project opened from its file.
class ContainerWindowTest : public MainWindowProjectFixture {
 protected:
  // morePages: titles of further pages of the main module, empty ones.
  TFeskPageWorker* OpenInWindow(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb,
                               int pageHeight = 0, const QStringList& morePages = {}) {
    // The counter gives every project a name of its own, containers1, containers2 and so on, so a
    // test does not meet the file of an earlier one.
    win = &ShownWindow();
    win->activateWindow();
    static int made = 0;
    path = MakeProject(QStringLiteral("containers%1").arg(++made), platform, [&](TFeskDocument* document) {
      for (const QString& title : morePages) document->AddPage(document->GetMainModule(), title);
      SetControls(document->GetFirstPage(), controls);
      TFeskPageDocument* page = document->GetFirstPage()->GetPageDocument();
      // As wide as the project's phone screen.
      if (pageHeight > 0) page->SetPageSize(QSize(360, pageHeight));
    });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    return win->FeskPageWorker();
  }
  // Closes the project and loads it from the same path. Components and pages must be looked up
  // again afterwards, as the callers do by index, ID or title.
  TFeskPageWorker* Reopen() {
    EXPECT_TRUE(win->CloseProject(false));
    win->OpenProjectFromFile(path, true);
    return win->FeskPageWorker();
  }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QWidget* Viewport() const { return View()->viewport(); }
  // Goes from item to scene to viewport coordinates. The result holds only for the current scroll
  // position, so it has to be computed again after the page has scrolled.
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Sends what a user's double click produces: a full click, then the double click event in place
  // of the second press, then the release that ends it.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Turns the wheel at a viewport point; 120 is one notch up, -120 one notch down. The cursor is
  // moved as well, so code that asks QCursor for the position sees the same spot as the event
  // carries.
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCursor::setPos(Viewport()->mapToGlobal(at));
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(++turns);  // each turn its own, as the window system stamps them
    QApplication::sendEvent(Viewport(), &wheel);
  }
  // Asks for an update in every poll, so an action that becomes available late is still noticed.
  // Gives false when the wait runs out.
  bool Offered(const char* name) const {
    return WaitUntil([&] {
      win->RequestActionsUpdate();
      return win->Actions()->Action(name)->isEnabled();
    });
  }
  // Keys go to the focused widget as they would from a keyboard, so tests that type a letter set
  // the focus first. The window is the fallback when nothing has it.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // A library row of the type in the basic list, dragged and dropped onto the page.
  TFeskComponent* DropFromLibrary(const QString& typeID, QPointF contentPoint) {
    auto* list = win->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
    auto* item = new QListWidgetItem(typeID, list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("ID"), typeID}});
    // The count taken before the drop tells a new component from an old one: if nothing was added
    // the result is null, and the caller's qobject_cast passes that null on to its ASSERT.
    const int before = static_cast<int>(Root()->Items().size());
    // The drag data names the row by its index, so the item must already be in the list.
    // Constructing it with the list as parent took care of that.
    win->FMBeginDragDrop(list, QPixmap(8, 8), 1, TDragObject{list, list->row(item)}.Data);
    DropOnCanvas(win, contentPoint);
    return Root()->Items().size() > before ? Root()->Items().last() : nullptr;
  }

  // Both are set by OpenInWindow; the helpers above dereference win without a check.
  TFrm_Main* win = nullptr;
  QString path;
  // Counts wheel turns over the test, so timestamps only rise.
  quint64 turns = 0;
};

TEST_F(ContainerWindowTest, APanelAndAScrollViewFromTheLibrarySaveAndComeBack) {
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  auto* panel = qobject_cast<TFeskPanel*>(DropFromLibrary(QStringLiteral("Panel"), QPointF(20, 20)));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->BorderLayer(), nullptr);
  auto* view = qobject_cast<TFeskScrollView*>(DropFromLibrary(QStringLiteral("ScrollView"), QPointF(20, 300)));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->ContentPanelCom(), nullptr);
  TRange thickness(3, 1, 16, 1);
  panel->SetThickness(&thickness);
  view->SetCanVertScroll(false);
  // The shortcut of a disabled action does nothing, so the test waits until saving is offered
  // before it presses Ctrl+S.
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);

  ASSERT_NE(Reopen(), nullptr);
  ASSERT_EQ(Root()->Items().size(), 2);
  auto* panelAgain = qobject_cast<TFeskPanel*>(Root()->Items()[0]);
  auto* viewAgain = qobject_cast<TFeskScrollView*>(Root()->Items()[1]);
  ASSERT_TRUE(panelAgain != nullptr && viewAgain != nullptr);
  EXPECT_EQ(panelAgain->Thickness()->Value, 3);
  EXPECT_EQ(panelAgain->BorderLayer()->TypeID(), QStringLiteral("Border"));
  EXPECT_FALSE(viewAgain->CanVertScroll());
  ASSERT_NE(viewAgain->ContentPanelCom(), nullptr);
  // The order of the children has to survive as well: the border stays last, after the content
  // panel.
  EXPECT_EQ(viewAgain->BorderLayer(), viewAgain->Items().last());
}

TEST_F(ContainerWindowTest, ADoubleClickEntersTheContentWhoseWheelThenScrollsIt) {
  // The shape at y = 1200 gives the page something far below the scroll view, for the wheel to
  // move towards.
  TFeskPageWorker* worker = OpenInWindow(ScrollViewControl(QStringLiteral("sv"), 20, 20, 300, 200) +
                                         QStringLiteral(R"(<control controlID="far" controlTypeID="Shape" x="20" )"
                                                        R"(y="1200" w="50" h="50" zOrder="1"/>)"));
  ASSERT_NE(worker, nullptr);
  auto* view = qobject_cast<TFeskScrollView*>(Root()->GetComByID(QStringLiteral("sv"), false));
  ASSERT_NE(view, nullptr);
  TFeskScrollViewPanelContent* content = view->ContentPanelCom();
  const QPoint inside = OnView(view, QPointF(150, 100));

  // Not edited: the wheel scrolls the page.
  const QSizeF pageBefore = worker->ScrollArea()->GetPosValue();
  Wheel(inside, -120);
  EXPECT_EQ(content->Position(), QPointF(0, 0));
  EXPECT_NE(worker->ScrollArea()->GetPosValue(), pageBefore);
  // Undoes the turn above. The point is computed again because the view has moved with the page.
  Wheel(OnView(view, QPointF(150, 100)), 120);

  const QPoint at = OnView(view, QPointF(150, 100));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{view}) << "a click selects the view";
  DoubleClick(at);
  // Entering is polled for, since the active group need not change within the event itself. The
  // content panel becomes active, not the scroll view around it.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == content; })) << "a double click enters its content";
  ASSERT_NE(worker->ScrollViewController(), nullptr);
  EXPECT_TRUE(worker->ScrollViewController()->Visible());

  // A Button typed into the content makes it taller than the window.
  GetAppOption().IsUseSingleLetterShortcut = true;
  // The letter key acts through the cursor's position and the focus, so both are set first: the
  // cursor over the content, the focus on the selection frame.
  QCursor::setPos(Viewport()->mapToGlobal(OnView(view, QPointF(40, 150))));
  View()->setFocus();
  worker->GetSelFrame()->AsControl()->setFocus();
  Key(Qt::Key_B);
  ASSERT_EQ(content->Items().size(), 1);
  TFeskComponent* button = content->Items().first();
  button->SetPosition(QPointF(10, 400));
  // SetPosition is followed by this call so that the content takes account of its child's new
  // place. With the button at y = 400 in a view 200 high, the content must end up taller than the
  // view.
  content->doChildComMoved(button);
  ASSERT_GT(content->Height(), view->Height());

  const QSizeF pageNow = worker->ScrollArea()->GetPosValue();
  Wheel(OnView(view, QPointF(150, 100)), -120);
  // One notch moves the content by 60. The same distance shows with opposite signs: the content's
  // y falls to -60 while the scroll bar's value rises to 60.
  EXPECT_EQ(content->GetY(), -60);
  EXPECT_EQ(worker->ScrollArea()->GetPosValue(), pageNow) << "the page stays";
  EXPECT_EQ(worker->ScrollViewController()->GetVScrollValue(), 60);

  // Escape twice leaves the view; the wheel is the page's again.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), Root());
  EXPECT_FALSE(worker->ScrollViewController()->Visible());
  // Beyond the active group and the controller, the flag that holds the wheel back from the page
  // must be down again.
  EXPECT_FALSE(GetRootUI().GetManager().StopMainMouseWheel());
}

TEST_F(ContainerWindowTest, DraggingAClipMarkerOfATallPhonePageSetsThePagesClipAreaOnRelease) {
  // The page is 360 x 2000 against a screen of 360 x 640, so it is tall enough to have clip
  // markers.
  TFeskPageWorker* worker = OpenInWindow(QString(), TFeskPlatform::MtMobile, 2000);
  ASSERT_NE(worker, nullptr);
  // Wide enough for the page and the marker strip at its right edge.
  win->resize(1800, 900);
  ASSERT_TRUE(WaitUntil([&] { return Viewport()->width() > 600; }));
  TClipScrollWorker* clip = win->ScrollClipManager()->ClipScrollWorker();
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->IsCtrlPointVisible()) << "a page taller than the screen shows its markers";
  ASSERT_EQ(clip->ProjectDefaultSize(), QSize(360, 640));
  TFeskPageDocument* page = worker->GetCurrentPage()->GetPageDocument();
  // Kept to show below that the drag leaves the stored area alone until the button is released.
  const QRectF before = page->GetClipArea();
  TClipScrollControlPoint* top = clip->TopCtrlPoint();
  // The narrow offscreen view is scrolled with the wheel until the marker shows.
  for (int turn = 0; turn < 40 && !Viewport()->rect().adjusted(5, 5, -5, -5).contains(OnView(top, QPointF(10, 90)));
       ++turn) {
    // The marker's place is read again in each turn, because the last turn moved it. Sideways
    // comes first: a marker beyond the right edge gives further = true and a turn of -120 with
    // Shift, which scrolls across; one left of the edge gives +120. Only when it stands within the
    // width is the page scrolled up or down. The loop wants the point (10, 90) in sight, just past
    // the drag's end at (10, 86), and gives up after 40 turns.
    const QPoint at = OnView(top, QPointF(10, 6));
    const bool across = at.x() < 5 || at.x() > Viewport()->width() - 5;
    const bool further = across ? at.x() > Viewport()->width() - 5 : at.y() > Viewport()->height() - 5;
    Wheel(Viewport()->rect().center(), further ? -120 : 120, across ? Qt::ShiftModifier : Qt::NoModifier);
  }
  // The distance is taken in the marker's own coordinates, 6 to 86, so whatever scale the view
  // has, the drag covers 80 units of the page. That is the 80 expected as the new top.
  const QPoint from = OnView(top, QPointF(10, 6));
  const QPoint to = OnView(top, QPointF(10, 6 + 80));
  ASSERT_TRUE(Viewport()->rect().contains(from) && Viewport()->rect().contains(to)) << from.x() << "," << from.y() << " " << to.x() << "," << to.y() << " vp " << Viewport()->width() << "x" << Viewport()->height();
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
  // The move names the left button as held, which makes it part of a drag and not a hover.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), Viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Viewport(), &move);
  EXPECT_EQ(page->GetClipArea(), before) << "nothing is stored during the drag";
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(page->GetClipArea().top(), 80);
  // Only the top marker was dragged, so the lower edge stays at the page's full height.
  EXPECT_EQ(page->GetClipArea().bottom(), 2000);
  EXPECT_TRUE(worker->GetCurrentPage()->IsModified());
}

// The clip markers belong to editing: a page picture that reaches over the
// strip they stand in, right of the page, goes without them, and the page
// shows them again afterwards.
TEST_F(ContainerWindowTest, ATallPhonePagesPictureLeavesItsClipMarkersOut) {
  // A shape beyond the page's right edge widens the picture over the strip.
  TFeskPageWorker* worker = OpenInWindow(ShapeControl(QStringLiteral("beyond"), 0, 400, 100, 60, 40),
                                         TFeskPlatform::MtMobile, 2000);
  ASSERT_NE(worker, nullptr);
  TClipScrollWorker* clip = win->ScrollClipManager()->ClipScrollWorker();
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->IsCtrlPointVisible());
  // The markers' tag colour, solid along its outline and faint inside.
  const auto markerPixels = [](const QImage& image) {
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        // Counts pixels where red clearly leads: by more than 40 over green and more than 50 over
        // blue. White and grey have differences of 0 and do not count; (255, 200, 190) has 55 and
        // 65 and does. Transparent pixels are skipped, whatever colour they hold.
        if (qAlpha(c) > 0 && qRed(c) - qGreen(c) > 40 && qRed(c) - qBlue(c) > 50) ++found;
      }
    }
    return found;
  };
  // The control measurement: drawn directly with these options, the picture does show the markers.
  // Without it, a count of 0 further down could also mean that the picture never reached their
  // strip.
  TExportOptions options;
  options.SetUseType(TFeskImageUseType::UsHtml);
  options.IsIncludeDeviceShell = true;
  options.IsIncludeOverBoundsComs = true;
  ASSERT_GT(markerPixels(SnapBitmapWithExport(worker, options)), 0) << "the picture's area holds the markers";

  // Asks for the same extent as the options above, over-bounds components included, but through
  // the page cache, which is the way that must leave the markers out.
  TFeskPageCacheQueryParameter query(worker->GetCurrentPage());
  query.FIsExportHtml = true;
  query.FIncludeOverBoundsCom = true;
  const std::unique_ptr<TFeskPageCache> picture = GetCacheManager()->FindPageCache(query, true);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(markerPixels(picture->GetSnapBitmap()), 0);
  EXPECT_TRUE(clip->IsCtrlPointVisible()) << "the markers are back on the page";
  // Drawing directly once more proves that the markers are painted again, beyond the visibility
  // flag checked above.
  EXPECT_GT(markerPixels(SnapBitmapWithExport(worker, options)), 0);
}

// A stack panel of five panels as a page stores them, clicked, entered with a
// double click, filled with a letter key and left with Escape.
TEST_F(ContainerWindowTest, AStackPanelIsEnteredByADoubleClickAndFilledOnlyInItsCurrentPanel) {
  QString panels;
  for (int i = 0; i < 5; ++i) {
    // The five panels k0 to k4 share one place and fill the stack, so a click at any point inside
    // it falls on the same spot of each.
    QString panel = ScrollViewControl(QStringLiteral("k%1").arg(i), 0, 0, 400, 300);
    panel.replace(QStringLiteral(R"(zOrder="0">)"), QStringLiteral(R"(zOrder="%1">)").arg(i));
    panels += panel;
  }
  TFeskPageWorker* worker = OpenInWindow(
      QStringLiteral(R"(<control controlID="st" controlTypeID="StackPanel" x="20" y="20" w="400" h="300" zOrder="0">)"
                     R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
          .arg(panels));
  ASSERT_NE(worker, nullptr);
  auto* stack = qobject_cast<TFeskStackPanel*>(Root()->GetComByID(QStringLiteral("st"), false));
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->GetItemCount(), 5);
  auto* current = qobject_cast<TFeskScrollView*>(stack->VisibleItem());
  ASSERT_NE(current, nullptr);
  // The last panel is the current one when the page opens, so indexes 0 to 3 are the others
  // checked at the end.
  ASSERT_EQ(current, stack->Items().last());

  const QPoint at = OnView(stack, QPointF(100, 100));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{stack}) << "a click selects the stack panel";
  DoubleClick(at);
  // One double click passes through two levels here, the stack panel and its current scroll view,
  // and ends in the content.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == current->ContentPanelCom(); }))
      << "a double click enters the current panel's content";

  GetAppOption().IsUseSingleLetterShortcut = true;
  QCursor::setPos(Viewport()->mapToGlobal(at));
  View()->setFocus();
  worker->GetSelFrame()->AsControl()->setFocus();
  Key(Qt::Key_A);
  ASSERT_EQ(current->ContentPanelCom()->Items().size(), 1);
  EXPECT_EQ(current->ContentPanelCom()->Items().first()->TypeID(), QStringLiteral("Label"));
  // The panels lie on top of each other, so a label put into the wrong one would not be noticed by
  // its position; each content is checked by itself.
  for (int i = 0; i < 4; ++i) {
    auto* other = qobject_cast<TFeskScrollView*>(stack->Items()[i]);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->ContentPanelCom()->Items().isEmpty()) << i;
  }
  // Three Escapes where a single scroll view takes two, because the stack panel adds a level.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), Root());
}

// The page titled so in the window's project.
TFeskPage* WindowPageTitled(TFrm_Main* win, const QString& title) {
  // Gives the first page with the title, or null. The pointer belongs to the open document, so it
  // is fetched anew after the project has been reopened.
  for (TFeskPage* page : win->ProjectManager()->GetDocument()->GetAllPages()) {
    if (page->Title() == title) return page;
  }
  return nullptr;
}

// The side panel's row of the property, where it shows.
TPropLayout* ShownPropertyRow(TFrm_Main* win, const QString& name) {
  // Several panels may have a row of the same name, so hidden ones are passed over. Null means
  // that no such row is visible yet.
  for (TFeskPropPanelBase* panel : win->PropPanelContainer()->findChildren<TFeskPropPanelBase*>()) {
    TPropLayout* row = panel->FindRow(name);
    if (row != nullptr && row->isVisible()) return row;
  }
  return nullptr;
}

// A content panel dropped from the library is selected at once; its link bars
// follow a moment later, and the delay is spent on that selection.
TEST_F(ContainerWindowTest, ADroppedContentPanelShowsItsLinkBarsAMomentAfterItsSelection) {
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  auto* panel = qobject_cast<TFeskContentPanel*>(DropFromLibrary(QStringLiteral("ContentPanel"), QPointF(20, 20)));
  ASSERT_NE(panel, nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  // Checked without waiting: the drop itself has to select the panel and use up the delay flag.
  // Only the bars, which come later, are polled for.
  EXPECT_EQ(Root()->SelItems(), TFeskComList{panel});
  EXPECT_FALSE(worker->IsDelayDisplayLinkDragBtn()) << "the selection took the delay";
  ASSERT_TRUE(WaitUntil([&] { return !worker->LinkDragButtonbarList().isEmpty(); }));
}

// A content panel of five layers: the third picked in the "Selection" row,
// P5 given to it from the link tab; saved and opened again.
TEST_F(ContainerWindowTest, TheLayerPickedInTheSelectionRowTakesThePageGivenOnTheLinkTab) {
  ASSERT_NE(OpenInWindow(QString(), TFeskPlatform::MtWeb, 0, {QStringLiteral("P4"), QStringLiteral("P5")}), nullptr);
  auto* panel = qobject_cast<TFeskContentPanel*>(DropFromLibrary(QStringLiteral("ContentPanel"), QPointF(20, 20)));
  ASSERT_NE(panel, nullptr);
  while (panel->GetItemCount() < 5) panel->AppendPanel();
  // The ID is kept as a plain string because it has to find the panel again after the project was
  // closed.
  const QString id = panel->ID();
  app::TFeskPropPanelContainer* side = win->PropPanelContainer();
  // Selected afresh, so the side panel lists the layers made above.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Root(), QPointF(700, 500)));
  ASSERT_TRUE(WaitUntil([&] { return side->CurrentComList().isEmpty(); }));
  // The delay of one double click interval plus 10 ms separates this click from the one before.
  // Taken together they could count as a double click, which enters a container instead of
  // selecting it.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(panel, QPointF(150, 100)),
                    QApplication::doubleClickInterval() + 10);
  ASSERT_TRUE(WaitUntil([&] { return side->CurrentComList() == QList<TFeskComponent*>{panel}; }));

  TPropLayout* selection = ShownPropertyRow(win, QStringLiteral("SelectedIndex"));
  ASSERT_NE(selection, nullptr) << "the selection row shows";
  auto* box = qobject_cast<QComboBox*>(selection->Editor());
  ASSERT_NE(box, nullptr);
  // Entry 0 stands for no layer, so an entry's number is one above its layer's index: entry 3
  // reads "Layer 3" and selects index 2.
  ASSERT_EQ(box->count(), 6) << "none and the five layers";
  EXPECT_EQ(box->itemText(3), QStringLiteral("Layer 3"));
  // Picked through the open list as a user would. A choice made there also emits the combo box's
  // activated signal, which setCurrentIndex does not.
  box->showPopup();
  QAbstractItemView* choices = box->view();
  ASSERT_TRUE(WaitUntil([&] { return choices->isVisible(); }));
  QTest::mouseClick(choices->viewport(), Qt::LeftButton, Qt::NoModifier,
                    choices->visualRect(choices->model()->index(3, 0)).center());
  ASSERT_TRUE(WaitUntil([&] { return panel->GetSelectedIndex() == 2; }));
  EXPECT_EQ(panel->SelectedItem(), panel->Items()[2]);

  // The link tab offers no target bar for a content panel: its link list's
  // handle is dragged onto P5 in the project tree.
  TFeskPage* p5 = WindowPageTitled(win, QStringLiteral("P5"));
  ASSERT_NE(p5, nullptr);
  QTest::mouseClick(side->SwitchBar()->Rect_PageLink, Qt::LeftButton);
  app::TLinkListBox* list = side->LinkListBox();
  // Exactly one handle must be offered, for the picked layer; the drag below takes it by index 0.
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->LinkDragButtonItems().size() == 1; }));
  auto* tree = dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display());
  ASSERT_NE(tree, nullptr);
  TFeskTreeViewItem* row = tree->FindTreeViewItem(p5);
  ASSERT_NE(row, nullptr);
  // Both points are in window coordinates and the events go to the window handle, because the drag
  // begins in one widget and ends in another.
  const QPoint from = list->viewport()->mapTo(win, list->DragButtonRect(0).center());
  const QPoint to = tree->viewport()->mapTo(win, tree->visualItemRect(row).center());
  QTest::mouseMove(win->windowHandle(), from);
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_NE(win->LinkDragManager()->LinkSniffer(), nullptr) << "the drag starts";
  // A short move first, then the jump to the target, so the drag is under way before it reaches
  // the tree.
  QTest::mouseMove(win->windowHandle(), from + QPoint(30, 0));
  QTest::mouseMove(win->windowHandle(), to);
  // The release must wait until the sniffer has caught up with the pointer; released earlier, the
  // link could be dropped at a position it had before.
  ASSERT_TRUE(WaitUntil([&] { return win->LinkDragManager()->LinkSniffer()->AnchorPos().toPoint() == to; }));
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_NE(panel->Layer(2)->ViewPortLink(), nullptr);
  EXPECT_EQ(panel->Layer(2)->ViewPortLink()->TargetPageID(), p5->ID());
  // Giving the page also renames the layer after it, in place of its "Layer 3".
  EXPECT_EQ(panel->Layer(2)->Alias(), QStringLiteral("P5"));

  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_NE(Reopen(), nullptr);
  auto* again = qobject_cast<TFeskContentPanel*>(Root()->GetComByID(id, false));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->GetItemCount(), 5);
  EXPECT_EQ(again->GetSelectedIndex(), 2);
  // The earlier pointer came from the document that was closed, so the page is looked up in the
  // new one before its ID is compared.
  p5 = WindowPageTitled(win, QStringLiteral("P5"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    __TFeskLink* link = again->Layer(i)->ViewPortLink();
    if (i == 2) {
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(link->TargetPageID(), p5->ID());
      EXPECT_TRUE(link->IsApplyIncludePage);
      EXPECT_EQ(again->Layer(i)->Alias(), QStringLiteral("P5"));
    } else {
      // A layer counts as unlinked in two forms, with no link object at all or with one whose
      // target is empty. Its alias is then still the default, "Layer 1" for index 0.
      EXPECT_TRUE(link == nullptr || link->TargetPageID().isEmpty());
      EXPECT_EQ(again->Layer(i)->Alias(), QStringLiteral("Layer %1").arg(i + 1));
    }
  }
}

// A picture file of one colour, 40 x 30.
QString CarouselPictureFile(const QString& folder, const QString& name, QColor color) {
  // One flat colour lets any single pixel identify the picture later. The folder must exist, since
  // saving does not create it.
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(color);
  const QString file = QDir(folder).filePath(name);
  EXPECT_TRUE(image.save(file));
  return file;
}

// The carousel keeps copies of the picked files while it is edited; saved,
// with those copies and the files gone, the project shows its pictures again.
TEST_F(ContainerWindowTest, ACarouselShowsItsPicturesAfterItsTemporaryCopiesAreGone) {
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  auto* carousel = qobject_cast<TFeskImageCarousel*>(DropFromLibrary(QStringLiteral("ImageCarousel"), QPointF(20, 20)));
  ASSERT_NE(carousel, nullptr);
  const QString id = carousel->ID();
  // The source files get a folder of their own, so that they can be removed in one step after
  // saving.
  const QString picked = QDir(folder).filePath(QStringLiteral("picked"));
  ASSERT_TRUE(QDir().mkpath(picked));
  carousel->SetImageList({CarouselPictureFile(picked, QStringLiteral("red.png"), Qt::red),
                          CarouselPictureFile(picked, QStringLiteral("blue.png"), Qt::blue)});
  ASSERT_EQ(carousel->GetItemCount(), 2);
  // The paths of the copies are noted while the carousel is still there to name them.
  const QStringList copies = carousel->ImageURLs();
  ASSERT_EQ(copies.size(), 2);
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);
  // The page losing its modified mark shows that the save has gone through. Only then is the
  // project closed and are the pictures deleted.
  ASSERT_TRUE(WaitUntil([&] { return !win->FeskPageWorker()->GetCurrentPage()->IsModified(); }));
  EXPECT_TRUE(win->CloseProject(false));
  for (const QString& copy : copies) {
    // Closing may already have cleared a copy away, which is fine. One that is still there must be
    // removable, or the reopened project could read it.
    if (QFileInfo::exists(copy)) {
      EXPECT_TRUE(QFile::remove(copy)) << copy.toStdString();
    }
  }
  ASSERT_TRUE(QDir(picked).removeRecursively());

  win->OpenProjectFromFile(path, true);
  auto* again = qobject_cast<TFeskImageCarousel*>(Root()->GetComByID(id, false));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->GetItemCount(), 2);
  const QList<QColor> colours{Qt::red, Qt::blue};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QImage* bitmap = again->Picture(i)->Bitmap();
    ASSERT_NE(bitmap, nullptr) << again->Picture(i)->URL().toStdString();
    // The colours are compared by index, so the order of the pictures has to survive too.
    EXPECT_EQ(bitmap->pixelColor(5, 5), colours[i]);
  }
}

}  // namespace
}  // namespace tavlo::test
