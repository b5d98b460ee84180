/*
 * Checks that the page, the worker around it and the shell frame keep matching sizes however a
 * change arrives. A size comes in either as a page size through SetContentSize() or as a shell
 * size through RefreshSize() and the sizer's drags; the frame's margins are added or taken off,
 * and content, root group, worker and shell frame follow. The worker takes whole pixels while the
 * page may keep a fraction. The shell's pictures arrive later through the event loop, so tests
 * that depend on them wait before they compare. A sizer drag needs the sizer shown first, then
 * press, move and release in that order.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager.h"
#include "document/page_tree.h"
#include "editor/overlays/shell_frame.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "editor/worker_params.h"
#include "support/english_texts.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "foundation/errors.h"
#include "page_worker_test_support.h"
#include "standalone_page_test_support.h"

namespace tavlo {
namespace {

using O = TFeskScreenOrientation;
using P = TFeskPlatform;
using test::PageWorkerHarness;

// On phones and pads the default size is the device's own and the smallest the page may become.
// The web and desktop tests pass {0, 0}.
TFeskProjectParams Params(P platform, QSize defaultSize) {
  TFeskProjectParams params = test::ProjectParamsFor(platform);
  params.FDefaultPageSize = defaultSize;
  return params;
}

// A page worker showing a page of its own (not in a project), laid out as the
// page load does.
struct Editor {
  // Worker and shell frame are both given the page before its size is applied, and the worker is
  // shown last, so a test starts with a finished layout.
  Editor(P platform, QSize defaultSize, QSize pageSize, O orientation = O::MoPortrait, QSize area = {800, 600})
      : h(Params(platform, defaultSize), area), stored(platform, defaultSize, pageSize, orientation) {
    w().SetCurrentPage(&page);
    w().ShellFrame()->SetCurrentPage(&page);
    w().ApplyPageSizeOnLoad(pageSize);
    h.Container().ShowWorker();
  }
  TFeskPageWorker& w() { return h.Worker(); }
  TFeskPageDocument* doc() { return page.GetPageDocument(); }
  // The rectangle holds margins, not an area: x and y are the left and top margin, width and
  // height the right and bottom one. right() and bottom() are therefore the sums of both sides. On
  // the desktop the margins are 8, 30, 8 and 8, so right() is 16 and bottom() is 38.
  QRectF pad() { return w().ShellFrame()->FramePadding(); }
  // The shell size that holds a page of the given size.
  QPointF ShellFor(QSizeF pageSize) { return QPointF(pageSize.width() + pad().right(), pageSize.height() + pad().bottom()); }
  TPageWorkerSizer* sizer() { return w().PageWorkerSizer(); }
  // Until the editor has the shell frame's size (in whole pixels).
  bool WaitForShell() {
    // Keeps the event loop running while it polls, so that the shell's late update can arrive.
    // Gives false after 30 seconds, which is why callers wrap it in ASSERT_TRUE.
    return QTest::qWaitFor(
        [this] {
          // Read anew on each pass, since the shell's size itself changes while waiting. The
          // worker rounds to whole pixels, so the shell's size is rounded the same way before
          // comparing.
          const QSizeF shell = w().ShellFrame()->ShellSize();
          return w().Size() == QSizeF(std::nearbyint(shell.width()), std::nearbyint(shell.height()));
        },
        30000);
  }
  QGraphicsScene* scene() { return h.ScrollArea().Scene(); }

  PageWorkerHarness h;
  test::StandalonePage stored;
  // Refers into stored and so has to be declared after it, because members are initialised in the
  // order of declaration.
  TFeskPage& page = stored.page;
};

TEST(PageSize, OneZeroSideIsRefusedBothZeroTakesTheShellFramesSizes) {
  Editor e(P::MtDesktop, {0, 0}, {1024, 768});
  // A refusal must leave nothing half done: page and worker keep their sizes, and after the loop
  // the content must still reject a direct change, so the throw has not left it open.
  for (QSizeF bad : {QSizeF(0, 300), QSizeF(300, 0)}) {
    try {
      e.w().SetContentSize(bad, false);
      ADD_FAILURE() << "taken: " << bad.width() << " x " << bad.height();
    } catch (const Exception& ex) {
      EXPECT_EQ(ex.Message(), "Invalid page size.");
    }
    EXPECT_EQ(e.w().GetContentSize(), QSizeF(1024, 768));
    EXPECT_EQ(e.w().Size(), QSizeF(1040, 806));
  }
  // The content stays refused afterwards.
  EXPECT_THROW(e.w().Content()->SetWidth(10), Exception);

  // With both sides zero nothing is refused: the page takes the shell frame's content size and the
  // worker its full size.
  e.w().SetContentSize(QSizeF(0, 0), false);
  EXPECT_EQ(e.w().GetContentSize(), e.w().ShellFrame()->ContentSize());
  EXPECT_EQ(e.w().Size(), e.w().ShellFrame()->ShellSize());
}

TEST(PageSize, ShellChangeRightAfterALoadLeavesThePageUnmodified) {
  test::RecordingProjectFactory factory;
  // Dialogs and events are handed to the manager by address, so they are declared before it and
  // outlive it.
  test::FakeProjectManagerDialogs dialogs;
  test::FakeProjectEvents events;
  const TFeskProjectParams params = Params(P::MtMobile, {375, 667});
  TProjectManager manager;
  manager.SetDialogs(&dialogs);
  manager.Events()->RegisterEvents(&events);
  ASSERT_TRUE(manager.CreateNew(nullptr, nullptr, params));
  TFeskDocument* document = manager.GetDocument();
  TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("Phone"));
  TFeskPageDocument* doc = page->GetPageDocument();
  doc->SetFeskPlatform(P::MtMobile);
  doc->SetDefaultPageSize(QSize(375, 667));
  doc->SetPageSize(QSize(375, 667));
  // Clears whatever the setters above may have marked, so the page goes into the load unmodified.
  page->SetIsModified(false);

  PageWorkerHarness h(params);
  TFeskPageWorker& w = h.Worker();
  // Whatever changes the content marks the page, as the main window does.
  QList<TPageWorkerStatus> statuses;
  // The status is noted before the page is marked, so it is the one the worker had when it raised
  // the event. As this handler asks for the mark at each property change, a page that ends up
  // unmodified shows that the worker itself keeps a mere shell change from counting as an edit.
  w.OnContentChanged = [&](QObject*, TPageContentChangedType type) {
    if (type != TPageContentChangedType::CcContentPropChanged) return;
    statuses.append(w.GetWorkerStatus());
    w.SetCurrentPageIsModified(true);
  };
  int shellChanges = 0;
  w.OnShellFrameChanged = [&](QObject*) { ++shellChanges; };
  ASSERT_TRUE(w.LoadPage(page, false, false));
  // Flag and list are reset after the load, so what is checked below comes from the shell's late
  // update alone.
  page->SetIsModified(false);
  statuses.clear();

  // The load gave the shell frame the page's face; its pictures follow a
  // moment later and the editor is laid out again to the new shell.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shellChanges == 1; }, 30000));
  ASSERT_FALSE(statuses.isEmpty());
  // The first shell change after a load is still laid out as part of loading. The status must be
  // back to normal once it is done, as checked two lines on.
  EXPECT_EQ(statuses.first(), TPageWorkerStatus::WsLoadingPage);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(w.GetWorkerStatus(), TPageWorkerStatus::WsNormal);
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_TRUE(document->GetCanUpdate());
  const QSizeF shell = w.ShellFrame()->ShellSize();
  EXPECT_EQ(w.Size(), QSizeF(std::nearbyint(shell.width()), std::nearbyint(shell.height())));
  EXPECT_EQ(w.ShellFrame()->Size(), w.Size());

  // Later shell changes re-lay the page without marking it either.
  statuses.clear();
  w.SetShellOS(TShellOS::SoIOS);
  EXPECT_EQ(w.GetShellOS(), TShellOS::SoIOS);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shellChanges == 2; }, 30000));
  EXPECT_FALSE(statuses.isEmpty());
  // This time the worker is not loading, yet the page must stay unmodified all the same.
  EXPECT_EQ(statuses.first(), TPageWorkerStatus::WsNormal);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(w.ShellFrame()->Size(), w.Size());
  w.SetShellDrawMode(TShellDrawMode::SmNone);
  EXPECT_EQ(w.GetShellDrawMode(), TShellDrawMode::SmNone);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shellChanges == 3; }, 30000));
  // Without a drawn shell the width is the page's 375 and the height 667 + 10 + 10 = 687.
  EXPECT_EQ(w.Size(), QSizeF(375, 687));  // 10 above and below the page
  EXPECT_FALSE(page->IsModified());
  // Called while statuses and shellChanges still exist. Both are declared after h and would be
  // destroyed before it, and the worker's handlers hold references to them.
  h.ResetWorker();
}

TEST(PageSize, ContentRefusesDirectSizeChangesWithTheProgramsTexts) {
  Editor e(P::MtWeb, {0, 0}, {800, 600});
  TFeskPageWorkerContent* content = e.w().Content();
  try {
    content->SetWidth(10);
    ADD_FAILURE();
  } catch (const Exception& ex) {
    // The text for the width has two spaces after the comma and the one for the height a single
    // space. Both are compared exactly.
    EXPECT_EQ(ex.Message(), "Can not change content Size directly,  you should do this via contentSize property.");
  }
  try {
    content->SetHeight(10);
    ADD_FAILURE();
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), "Can not change content Size directly, you should do this via contentSize property.");
  }
  // The width is the current one and only the height differs, which is enough to be refused.
  EXPECT_THROW(content->SetSize(QSizeF(800, 10)), Exception);
  content->SetSize(QSizeF(800, 600));  // no change, nothing to refuse
  EXPECT_EQ(content->Size(), QSizeF(800, 600));

  // Its pictures: its own size at scale 1, or that size times a pair of factors.
  EXPECT_EQ(content->MakeScreenshotWithNotScenceScale().size(), QSize(800, 600));
  // The factors apply to each side separately: 800 * 0.5 = 400 and 600 * 0.25 = 150.
  EXPECT_EQ(content->MakeScreenshotScaleSize(QSizeF(0.5, 0.25)).size(), QSize(400, 150));
}

TEST(PageSize, DesktopPageSitsInTheWindowFrameAndTheShellFrameFollowsTheWorker) {
  Editor e(P::MtDesktop, {0, 0}, {1024, 768});
  TFeskPageWorker& w = e.w();
  // 1024 + 8 + 8 across and 768 + 30 + 8 down; the left and top margins are also the content's
  // position.
  EXPECT_EQ(w.Size(), QSizeF(1040, 806));
  EXPECT_EQ(w.Content()->Position(), QPointF(8, 30));
  EXPECT_EQ(w.GetContentSize(), QSizeF(1024, 768));
  EXPECT_EQ(w.GetRootGroup()->Size(), QSizeF(1024, 768));
  EXPECT_EQ(w.ShellFrame()->Size(), w.Size());
  // The worker writes the shell's size back into its project parameters, here on load and again
  // after the resize below.
  EXPECT_EQ(w.ProjectParams().PageShellSize, QSizeF(1040, 806));

  struct Change {
    float oldW, oldH, newW, newH;
  };
  QList<Change> changes;
  QList<TPageContentChangedType> contentChanges;
  int changing = 0;
  w.OnContentSizeChanging = [&](QObject* sender) {
    EXPECT_EQ(sender, &w);
    ++changing;
  };
  w.OnContentSizeChanged = [&](QObject*, float ow, float oh, float nw, float nh) { changes.append({ow, oh, nw, nh}); };
  w.OnContentChanged = [&](QObject*, TPageContentChangedType type) { contentChanges.append(type); };

  // The sizer hands in a shell size; the page is what is left in the frame.
  w.RefreshSize(QPointF(1240, 906));
  // RefreshSize() takes the outer size, so the page gets 1240 - 16 = 1224 by 906 - 38 = 868.
  EXPECT_EQ(w.Size(), QSizeF(1240, 906));
  EXPECT_EQ(w.GetContentSize(), QSizeF(1224, 868));
  EXPECT_EQ(w.ShellFrame()->Size(), QSizeF(1240, 906));
  EXPECT_EQ(w.ShellFrame()->ContentSize(), QSizeF(1224, 868));
  EXPECT_EQ(w.ProjectParams().PageShellSize, QSizeF(1240, 906));
  // One resize raises each event once, and the changed event carries the old page size first, then
  // the new one. These are page sizes, not shell sizes.
  EXPECT_EQ(changing, 1);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0].oldW, 1024);
  EXPECT_EQ(changes[0].oldH, 768);
  EXPECT_EQ(changes[0].newW, 1224);
  EXPECT_EQ(changes[0].newH, 868);
  EXPECT_EQ(contentChanges, QList<TPageContentChangedType>{TPageContentChangedType::CcContentPropChanged});

  // A fractional page: the editor takes whole pixels (halves to even).
  w.SetContentSize(QSizeF(1000.5, 700.5), false);
  // The page keeps its fraction; only the worker and the shell frame around it are rounded.
  EXPECT_EQ(w.GetContentSize(), QSizeF(1000.5, 700.5));
  EXPECT_EQ(w.Size(), QSizeF(1016, 738));  // 1016.5 -> 1016, 738.5 -> 738
  EXPECT_EQ(w.ShellFrame()->Size(), w.Size());
}

TEST(PageSize, DevicePageNeverSmallerThanTheDeviceInItsOrientation) {
  struct Case {
    const char* name;
    O orientation;
    QSizeF asked, page;
  };
  // Width and height are raised to the device's separately, not scaled together: 500 x 600 in
  // portrait keeps its width and becomes 500 x 667. In landscape the limits change places to 667 x
  // 375.
  const Case cases[] = {
      {"portrait, smaller", O::MoPortrait, {300, 500}, {375, 667}},
      {"portrait, larger", O::MoPortrait, {400, 900}, {400, 900}},
      {"portrait, wider only", O::MoPortrait, {500, 600}, {500, 667}},
      {"landscape, smaller", O::MoLandscape, {300, 200}, {667, 375}},
      {"landscape, larger", O::MoLandscape, {700, 400}, {700, 400}},
      {"landscape, taller only", O::MoLandscape, {600, 500}, {667, 500}},
  };
  for (const Case& c : cases) {
    const QSize stored = c.orientation == O::MoPortrait ? QSize(375, 667) : QSize(667, 375);
    // The default size is passed in portrait form for both orientations; the worker has to swap it
    // for landscape itself.
    Editor e(P::MtMobile, {375, 667}, stored, c.orientation);
    EXPECT_EQ(e.w().GetContentSize(), QSizeF(stored)) << c.name;
    // RefreshSize() expects a shell size, so the margins are added to the asked page size first.
    e.w().RefreshSize(e.ShellFor(c.asked));
    EXPECT_EQ(e.w().GetContentSize(), c.page) << c.name;
    EXPECT_EQ(e.w().GetRootGroup()->Size(), c.page) << c.name;
    EXPECT_EQ(e.w().ShellFrame()->Size(), e.w().Size()) << c.name;
  }
}

TEST(PageSize, OrientationTable) {
  Editor e(P::MtMobile, {375, 667}, {375, 667});
  struct Case {
    O orientation;
    QSizeF in, out;
  };
  // The sides are swapped only when they do not fit the orientation. A size already turned the
  // right way, a square and an empty size come back as they were.
  const Case cases[] = {
      {O::MoLandscape, {375, 667}, {667, 375}}, {O::MoLandscape, {667, 375}, {667, 375}},
      {O::MoPortrait, {375, 667}, {375, 667}},  {O::MoPortrait, {667, 375}, {375, 667}},
      {O::MoPortrait, {500, 500}, {500, 500}},  {O::MoLandscape, {500, 500}, {500, 500}},
      {O::MoPortrait, {0, 0}, {0, 0}},          {O::MoLandscape, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.w().ConvertMobilePageSizeByOrientation(c.orientation, c.in), c.out)
        << int(c.orientation) << " " << c.in.width() << " x " << c.in.height();
  }
}

TEST(PageSize, TurningAPhonePageStoresTheTurnedSizeAndAlwaysReportsTheOrientation) {
  Editor e(P::MtMobile, {375, 667}, {375, 667});
  QList<O> reported;
  e.w().OnOrientationChanged = [&](QObject*, O value) { reported.append(value); };

  e.w().SetScreenOrientation(O::MoPortrait);  // as it is: only the event
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(375, 667));
  EXPECT_EQ(e.doc()->GetPageSize(), QSize(375, 667));

  e.w().SetScreenOrientation(O::MoLandscape);
  EXPECT_EQ(e.w().GetScreenOrientation(), O::MoLandscape);
  // Document, page and the frame's orientation are right as soon as the call returns, without
  // waiting. Only the shell's own size comes later.
  EXPECT_EQ(e.doc()->GetScreenOrientation(), O::MoLandscape);
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(667, 375));
  EXPECT_EQ(e.doc()->GetPageSize(), QSize(667, 375));
  EXPECT_EQ(e.w().ShellFrame()->ScreenOrientation(), O::MoLandscape);
  // The turned device follows a moment later and re-lays the editor.
  ASSERT_TRUE(e.WaitForShell());
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(667, 375));
  // Two reports for one real turn: the first call asked for the orientation the page already had.
  EXPECT_EQ(reported, (QList<O>{O::MoPortrait, O::MoLandscape}));

  // A web page has no orientation to change.
  Editor web(P::MtWeb, {0, 0}, {1100, 900});
  QList<O> webReported;
  web.w().OnOrientationChanged = [&](QObject*, O value) { webReported.append(value); };
  web.w().SetScreenOrientation(O::MoLandscape);
  // The web page keeps its stored orientation and its size, but the event is raised with the value
  // that was asked for.
  EXPECT_EQ(web.doc()->GetScreenOrientation(), O::MoPortrait);
  EXPECT_EQ(web.w().GetContentSize(), QSizeF(1100, 900));
  EXPECT_EQ(webReported, QList<O>{O::MoLandscape});
}

TEST(PageSize, DeviceViewAreaUnder700HighKeepsItsAspect) {
  struct Case {
    const char* name;
    P platform;
    QSizeF given, kept;
  };
  // A height below 700 is raised to 700 and the width grows by the same factor: 1000 x 500 is
  // scaled by 1.4 to 1400 x 700, and 350 x 350 by 2. Pages other than device pages keep what they
  // are given.
  const Case cases[] = {
      {"phone", P::MtMobile, {1000, 500}, {1400, 700}},
      {"pad", P::MtPad, {350, 350}, {700, 700}},
      {"phone high enough", P::MtMobile, {1000, 800}, {1000, 800}},
      {"web", P::MtWeb, {1000, 500}, {1000, 500}},
      {"no width", P::MtMobile, {0, 500}, {640, 960}},
      {"no height", P::MtMobile, {500, 0}, {640, 960}},
  };
  for (const Case& c : cases) {
    PageWorkerHarness h(Params(c.platform, {375, 667}));
    // Sets a known size first. It is high enough to be kept as it is, so the rows with a zero side
    // can show that such a size is ignored and 640 x 960 stays.
    h.Worker().SetViewAreaSize(QSizeF(640, 960));
    h.Worker().SetViewAreaSize(c.given);
    EXPECT_EQ(h.Worker().ViewAreaSize(), c.kept) << c.name;
  }
}

TEST(PageSize, RotationButtonOnlyOnDevicesAboveOrBesideThePagesCorner) {
  // The tooltips are compared with English texts, so a message table is installed for this test
  // and dropped again at its end.
  InstallMessageStrs(test::BuiltInTable(2));
  for (P platform : {P::MtWeb, P::MtDesktop, P::MtCustom, P::MtBlank}) {
    Editor e(platform, {0, 0}, {800, 600});
    EXPECT_EQ(e.w().RotateButton(), nullptr) << int(platform);
    // Both setters are called although there is no button here, and must cope with that.
    e.w().SetRotateButtonVisible(true);
    e.w().SetRotateButtonEnabled(false);
  }
  for (P platform : {P::MtMobile, P::MtPad}) {
    Editor e(platform, {375, 667}, {375, 667});
    TControl* button = e.w().RotateButton();
    ASSERT_NE(button, nullptr) << int(platform);
    EXPECT_EQ(button->parentItem(), &e.w());
    EXPECT_TRUE(button->Visible());
    const QRectF pad = e.pad();
    // In portrait the button's right edge lines up with the page's right edge and its bottom lies
    // 10 above the page. pad.width() is the right margin and pad.top() the top one.
    EXPECT_EQ(button->Position(), QPointF(std::nearbyint(e.w().Width() - button->Width() - pad.width()),
                                          std::nearbyint(pad.top() - button->Height() - 10)));
    EXPECT_EQ(button->toolTip(), "Change to landscape");

    int clicks = 0;
    e.w().SetOnRotateScreen([&](QObject* sender) {
      EXPECT_EQ(sender, button) << "the button raises it";
      ++clicks;
    });
    QGraphicsView* view = e.h.ScrollArea().View();
    // From the button's centre through the scene to the viewport, so the click goes the way of a
    // real one and also shows that no other item covers the button.
    const QPoint at = view->mapFromScene(button->mapToScene(button->LocalRect().center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 1);

    e.w().SetScreenOrientation(O::MoLandscape);
    ASSERT_TRUE(e.WaitForShell());
    // The margins are read again because the turned shell has its own. In landscape the button
    // stands 10 to the right of the page, level with its top.
    const QRectF turned = e.pad();
    EXPECT_EQ(button->Position(),
              QPointF(std::nearbyint(e.w().Width() - turned.width() + 10), std::nearbyint(turned.top())));
    EXPECT_EQ(button->toolTip(), "Change to portrait");
  }
  test::ForgetInstalledTexts();
}

TEST(PageSize, SnapLinesLieHiddenOnTheContentOneScreenPixelWide) {
  PageWorkerHarness h(Params(P::MtWeb, {0, 0}));
  TFeskPageWorker& w = h.Worker();
  const QList<TSnapAlignLine*> lines = w.SnapAlignLines();
  // An ASSERT, as the loop below reads six entries by index.
  ASSERT_EQ(lines.size(), 6);
  const TAlphaColor snap = w.Params()->SnapAlignLineColor();
  // Three vertical lines, then three horizontal ones. The last of each three is the centre line,
  // which is always red and does not follow the parameter.
  const TAlphaColor expected[] = {snap, snap, 0xFFFF0000, snap, snap, 0xFFFF0000};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[i]->parentItem(), w.Content()) << i;
    EXPECT_FALSE(lines[i]->Visible()) << i;
    EXPECT_FALSE(lines[i]->HitTest()) << i;
    EXPECT_EQ(lines[i]->LineType(), i < 3 ? TLineType::Left : TLineType::Top) << i;
    EXPECT_EQ(lines[i]->Stroke().Color, expected[i]) << i;
    EXPECT_EQ(lines[i]->Stroke().Thickness, 1.0f) << i;
  }
  // Ties both ends of the list to the named members, so that a changed order would be noticed.
  EXPECT_EQ(lines[0], w.LeftSnapAlignLine);
  EXPECT_EQ(lines[5], w.MiddleAlignLine);

  // Lines that already exist must take the new colour at once, while the centre line keeps its
  // red.
  w.Params()->SetSnapAlignLineColor(0xFF00FF00);
  EXPECT_EQ(w.LeftSnapAlignLine->Stroke().Color, 0xFF00FF00u);
  EXPECT_EQ(w.BottomSnapAlignLine->Stroke().Color, 0xFF00FF00u);
  EXPECT_EQ(w.CenterSnapAlignLine->Stroke().Color, 0xFFFF0000u);

  // A vertical line of 100 runs down its left edge.
  w.LeftSnapAlignLine->SetSize(QSizeF(1, 100));
  // Drawn half its thickness inside its bounds: with a stroke of 1 the line lies at x = 0.5 and
  // runs from 0.5 to 100 - 0.5.
  EXPECT_EQ(w.LeftSnapAlignLine->LinePoints(), QLineF(0.5, 0.5, 0.5, 99.5));
}

// Delivers a mouse event to an item as the scene would, at a local point.
void SendMouse(QGraphicsScene* scene, QGraphicsItem* item, QEvent::Type type, QPointF local,
               Qt::KeyboardModifiers shift = {}) {
  // Follows Qt's rules for mouse events: a move names no button but has the left one held, and a
  // release names the left button with none held any more.
  QGraphicsSceneMouseEvent event(type);
  event.setPos(local);
  event.setScenePos(item->mapToScene(local));
  event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
  event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
  event.setModifiers(shift);
  // Goes to the item directly, without hit testing and without the mouse grab the scene sets up
  // for a press it delivers itself. Where a test sees a grabber after this, the item has taken the
  // mouse on its own.
  scene->sendEvent(item, &event);
}

// The modifiers passed in are those from before the key. QKeyEvent::modifiers() flips the flag of
// a modifier key itself, so a release of Ctrl sent with ControlModifier reads as Ctrl no longer
// held. The item receives the event without needing the focus.
void SendKey(QGraphicsScene* scene, QGraphicsItem* item, QEvent::Type type, int key, Qt::KeyboardModifiers shift) {
  QKeyEvent event(type, key, shift);
  scene->sendEvent(item, &event);
}

// Shows the sizer over the editor as the editor's mouse-down does.
void ShowSizer(Editor& e) { e.w().ShowPageWorkerSizer(); }

TEST(PageSizer, ResizeZoneIsTheMarginsOnDesktopAndTheBottomStripOnDevices) {
  Editor desktop(P::MtDesktop, {0, 0}, {400, 300});  // worker 416 x 338, page at (8, 30)
  struct Case {
    QPointF at;
    bool in;
  };
  // The page spans 8 to 408 across and 30 to 330 down. Points right of it or below it are in the
  // zone; the left margin at x = 4 and the top margin at y = 10 are not, although they too belong
  // to the frame.
  for (const Case& c : {Case{{412, 100}, true}, Case{{200, 334}, true}, Case{{412, 334}, true},
                        Case{{200, 100}, false}, Case{{4, 100}, false}, Case{{200, 10}, false}}) {
    EXPECT_EQ(desktop.w().IsMousePointInWorkerEdgeOnly(c.at), c.in) << c.at.x() << ", " << c.at.y();
  }
  Editor phone(P::MtMobile, {375, 667}, {375, 667});
  // The height of the padding rectangle is the bottom margin, which makes up the whole grip on a
  // phone. Its full width counts, from x = 5 to the last pixel, and two pixels above it the zone
  // ends.
  const qreal H = phone.w().Height(), strip = phone.pad().height();
  EXPECT_TRUE(phone.w().IsMousePointInWorkerEdgeOnly(QPointF(5, H - strip / 2)));
  EXPECT_TRUE(phone.w().IsMousePointInWorkerEdgeOnly(QPointF(phone.w().Width() - 1, H - 1)));
  EXPECT_FALSE(phone.w().IsMousePointInWorkerEdgeOnly(QPointF(5, H - strip - 2)));
  Editor web(P::MtWeb, {0, 0}, {400, 300});
  // A web page has no margin around it, so even its last pixel belongs to the page.
  EXPECT_FALSE(web.w().IsMousePointInWorkerEdgeOnly(QPointF(399, 299)));
}

TEST(PageSizer, DesktopGripsMoveTheRightEdgeTheBottomEdgeOrBoth) {
  struct Case {
    const char* name;
    QPointF press, release;
    QSizeF page;
  };
  // Worker 416 x 338 for a 400 x 300 page; the dragged edge lands on the pointer.
  const Case cases[] = {
      {"right edge", {412, 150}, {512, 250}, {496, 300}},
      {"bottom edge", {200, 334}, {300, 434}, {400, 396}},
      {"corner", {414, 336}, {514, 436}, {498, 398}},
  };
  for (const Case& c : cases) {
    // A new editor for each grip, so that each drag starts from the same 400 x 300 page.
    Editor e(P::MtDesktop, {0, 0}, {400, 300});
    ShowSizer(e);
    SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMousePress, c.press);
    // The sizer has to take the mouse itself on the press, or a drag that leaves its bounds would
    // be lost to it.
    EXPECT_EQ(e.scene()->mouseGrabberItem(), e.sizer()) << c.name;
    SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, c.release);
    // Pointer less margins: the right edge at 512 gives 512 - 16 = 496 and the bottom edge at 434
    // gives 434 - 38 = 396. An edge grip ignores the other direction, although the pointer moves
    // 100 both ways.
    EXPECT_EQ(e.w().GetContentSize(), c.page) << c.name;  // live
    EXPECT_EQ(e.sizer()->SizeLabelText(),
              QString("%1 * %2").arg(int(c.page.width())).arg(int(c.page.height())))
        << c.name;
    SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseRelease, c.release);
    EXPECT_EQ(e.w().GetContentSize(), c.page) << c.name;
    EXPECT_EQ(e.w().Size(), QSizeF(c.page.width() + 16, c.page.height() + 38)) << c.name;
    EXPECT_EQ(e.w().ShellFrame()->Size(), e.w().Size()) << c.name;
    // The release must both hide the sizer and give the mouse back, or it would go on taking the
    // input meant for the page.
    EXPECT_FALSE(e.sizer()->Visible()) << c.name;
    EXPECT_EQ(e.scene()->mouseGrabberItem(), nullptr) << c.name;
  }
}

TEST(PageSizer, APressInTheDesktopMarginStartsTheSizerAndTheDragResizesThePage) {
  Editor e(P::MtDesktop, {0, 0}, {400, 300});  // worker 416 x 338
  QGraphicsView* view = e.h.ScrollArea().View();
  // Maps through scene and view at each call, so a point given in the worker's coordinates stays
  // right even if a resize has moved the worker in between.
  auto at = [&](QPointF worker) { return view->mapFromScene(e.w().mapToScene(worker)); };
  // A press on the page itself leaves the sizer alone.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(QPointF(200, 150)));
  EXPECT_FALSE(e.sizer()->Visible());
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(400, 300));

  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(QPointF(412, 150)));
  EXPECT_TRUE(e.sizer()->Visible());
  // The sizer covers the whole worker, margins included, so its coordinates are the worker's.
  EXPECT_EQ(e.sizer()->Size(), QSizeF(416, 338));
  QTest::mouseMove(view->viewport(), at(QPointF(512, 200)));
  // The press was on the right edge, so the width becomes 512 - 16 = 496 and the height stays at
  // 300 although the pointer also went down by 50.
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(496, 300));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(QPointF(512, 200)));
  EXPECT_FALSE(e.sizer()->Visible());
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(496, 300));
  EXPECT_EQ(e.w().Size(), QSizeF(512, 338));
  EXPECT_EQ(e.w().ShellFrame()->Size(), QSizeF(512, 338));
}

TEST(PageSizer, PhoneOffersOnlyTheBottomGripAndKeepsTheDeviceSize) {
  // A view higher than the phone: the page follows the pointer directly.
  Editor e(P::MtMobile, {375, 667}, {375, 667}, O::MoPortrait, {1000, 1400});
  const QSizeF worker = e.w().Size();
  ShowSizer(e);
  // The bottom strip grows the page downwards.
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMousePress, QPointF(100, worker.height() - 2));
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(300, worker.height() + 98));
  // The pointer is 98 below the old bottom edge. Taking off the top and bottom margins gives the
  // page's height, cut to whole pixels. The sideways move to x = 300 leaves the width at 375.
  const qreal live = std::trunc(worker.height() + 98 - e.pad().bottom());
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(375, live));
  // The release lays the page out once more from the editor's whole pixels,
  // which may cost the page its last pixel.
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseRelease, QPointF(300, worker.height() + 98));
  EXPECT_EQ(e.w().GetContentSize().width(), 375);
  EXPECT_GE(e.w().GetContentSize().height(), live - 1);
  EXPECT_LE(e.w().GetContentSize().height(), live);
  // Dragging up stops at the device's height; the right margin is no grip.
  ShowSizer(e);
  // The height is read from the worker again because the first drag has changed it; the old value
  // would miss the strip.
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMousePress, QPointF(100, e.w().Height() - 2));
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(100, 300));
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseRelease, QPointF(100, 300));
  // The pointer at y = 300 asks for a page far lower than the device, and the height stops at 667.
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(375, 667));
  ShowSizer(e);
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMousePress, QPointF(e.w().Width() - 2, 300));
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(e.w().Width() + 200, 300));
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseRelease, QPointF(e.w().Width() + 200, 300));
  // Pressed on the right margin and dragged 200 outwards, the page keeps its width: no grip was
  // caught.
  EXPECT_EQ(e.w().GetContentSize(), QSizeF(375, 667));
}

TEST(PageSizer, HeldBelowTheViewThePageGrowsAndTheViewFollowsUntil5000) {
  // A desktop page taller than the 800 x 600 view.
  Editor e(P::MtDesktop, {0, 0}, {400, 4950});  // worker 416 x 4988
  TFeskPageWorkScrollArea& area = e.h.ScrollArea();
  ShowSizer(e);
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMousePress, QPointF(200, 4984));
  EXPECT_FALSE(e.sizer()->IsAutoGrowing());
  // Far below the view's bottom: the timer grows the page instead.
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(200, 4984.5), Qt::ControlModifier);
  EXPECT_TRUE(e.sizer()->IsAutoGrowing());
  EXPECT_TRUE(e.sizer()->CtrlPress());
  EXPECT_EQ(e.sizer()->AutoGrowTimer()->interval(), 50);
  // With the timer stopped each AutoGrowStep() below is a single known step. Left running, it
  // could add steps whenever events are handled.
  e.sizer()->AutoGrowTimer()->stop();  // the steps are driven by hand below
  // Lets go of Ctrl, which the move above had switched on through its modifiers.
  SendKey(e.scene(), e.sizer(), QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(e.sizer()->CtrlPress());

  const double before = area.VertScrollBar()->Value();
  e.sizer()->AutoGrowStep();  // 4984.5 + 10 < 5000
  // The kept pointer position goes from 4984.5 to 4994.5; less the 38 of the margins that is
  // 4956.5, cut to 4956.
  EXPECT_EQ(e.w().GetContentSize().height(), std::trunc(4994.5 - 38));
  // The view scrolls along by the same 10, but no further than the bar allows, which is its
  // maximum less the visible part.
  EXPECT_NEAR(area.VertScrollBar()->Value(), std::min(before + 10, area.VertScrollBar()->Max() -
                                                                       area.VertScrollBar()->ViewportSize()),
              0.01);
  const QSizeF grown = e.w().GetContentSize();
  e.sizer()->AutoGrowStep();  // 4994.5 + 10 reaches 5000: nothing
  EXPECT_EQ(e.w().GetContentSize(), grown);
  // The refused step, which would have led to 5004.5, must not move the kept position either, or
  // later steps would start from a wrong place.
  EXPECT_EQ(e.sizer()->MouseMovePos().y(), 4994.5);

  // Moving up stops the timer; the release ends sizing at the editor's size.
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(200, 4990));
  // Started again by hand because it was stopped above; otherwise the check after the next move
  // would hold without the sizer doing anything.
  e.sizer()->AutoGrowTimer()->start();
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseMove, QPointF(200, 4980));
  EXPECT_FALSE(e.sizer()->IsAutoGrowing());
  SendMouse(e.scene(), e.sizer(), QEvent::GraphicsSceneMouseRelease, QPointF(200, 4980));
  EXPECT_FALSE(e.sizer()->Visible());
  // The pointer's last position, 4980, is not applied. The worker keeps the height reached by
  // growing, 4956 + 38 = 4994, and its width of 416.
  EXPECT_EQ(e.w().Size(), QSizeF(416, std::trunc(4994.5 - 38) + 38));
}

TEST(PageSizer, CtrlFlagFollowsCtrlAtEveryKeyUp) {
  Editor e(P::MtDesktop, {0, 0}, {400, 300});
  ShowSizer(e);
  // The rows run one after another on the same sizer, so each starts with the flag the row before
  // left behind. That is what lets a row show that Ctrl stays held, as with A released after Ctrl
  // went down.
  struct Case {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers shift;
    bool ctrl;
  };
  // The states are the platform's own, from before the key went down or up;
  // the event turns them into the state after it.
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, true},
      // Another key let go while Ctrl is held: still held.
      {QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, true},
      // Ctrl itself let go.
      {QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, false},
      // Any other key let go without Ctrl: not held.
      {QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, false},
      {QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, true},
      {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, true},
      {QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, false},
      {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, false},
  };
  for (const Case& c : cases) {
    SendKey(e.scene(), e.sizer(), c.type, c.key, c.shift);
    EXPECT_EQ(e.sizer()->CtrlPress(), c.ctrl) << c.key << " " << int(c.shift);
  }
}

TEST(PageSizer, SizeLabelIs140By50ScreenPixelsInTheViewsMiddle) {
  Editor e(P::MtWeb, {0, 0}, {800, 600});
  // Both sides have a fraction, to show that the label rounds to the nearest whole number, 375 and
  // 668, and does not cut off as the page height does in a drag.
  e.w().SetContentSize(QSizeF(375.4, 667.5), false);
  EXPECT_EQ(e.sizer()->SizeLabelText(), "375 * 668");
  ShowSizer(e);
  const QRectF label = e.sizer()->SizeLabelRect();
  EXPECT_EQ(label.size(), QSizeF(140, 50));
  TFeskPageWorkScrollArea& area = e.h.ScrollArea();
  // The label's rectangle is in the sizer's coordinates and has to be brought into those of the
  // view's client area before the centres can be compared.
  const QPointF middle = e.sizer()->mapToItem(area.ClientItem(), label.center());
  // Half a pixel is allowed, since the centre of the area need not fall on a whole pixel.
  EXPECT_NEAR(middle.x(), area.ClientWidth() / 2, 0.5);
  EXPECT_NEAR(middle.y(), area.ClientHeight() / 2, 0.5);
}

}  // namespace
}  // namespace tavlo
