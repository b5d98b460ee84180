/*
 * Checks the life of a page worker and its links to its surroundings: where it may be created, how
 * it starts and what is left once it is freed. Pages and component editors are owned by the tests
 * and destroyed while the worker still refers to them, to show that it forgets them. Other tests
 * assign the worker's event callbacks and compare what is reported. The last one compares the
 * visible part of the page with the scroll position and the client size.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QWidget>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "document/page_tree.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/errors.h"
#include "page_worker_test_support.h"

namespace tavlo {
namespace {

using test::PageWorkerHarness;
using test::ProjectParamsFor;

TEST(PageWorker, RefusedOutsideAPageScrollArea) {
  QWidget plain;
  TFeskPageWorkContainer container;
  // The container is refused too, even though it holds a scroll area: the owner has to be the
  // scroll area itself. The null owner must end in the same exception, not in a crash.
  for (QObject* owner : {static_cast<QObject*>(&plain), static_cast<QObject*>(&container),
                         static_cast<QObject*>(nullptr)}) {
    try {
      TFeskPageWorker worker(owner, ProjectParamsFor(TFeskPlatform::MtWeb), QSizeF(800, 600));
      ADD_FAILURE() << "made in a " << (owner ? owner->metaObject()->className() : "none");
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TFeskPageWorker must be created in a TScrollArea container.");
    }
  }
  // The failed constructors must not leave any items behind in the scene.
  EXPECT_EQ(container.ScrollArea()->Scene()->items().size(), 1);  // the client item only
}

TEST(PageWorker, StartsHiddenAndIdleInTheScrollAreasClientItem) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb));
  TFeskPageWorker& w = h.Worker();
  EXPECT_EQ(w.GetWorkerStatus(), TPageWorkerStatus::WsNormal);
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.parentItem(), h.ScrollArea().ClientItem());
  EXPECT_EQ(w.ScrollArea(), &h.ScrollArea());
  EXPECT_EQ(w.GetScaleValue(), 1.0f);
  // GetRootGroup returns a more derived type, so it is cast to the type of the active group before
  // the pointers are compared.
  EXPECT_EQ(w.GetActiveGroup(), static_cast<TFeskGroup*>(w.GetRootGroup()));
  EXPECT_EQ(w.GetContentGroup(), w.GetRootGroup());
  EXPECT_EQ(w.GetRootGroup()->parentItem(), w.Content());
  EXPECT_EQ(w.ShellFrame()->parentItem(), &w);
  EXPECT_EQ(w.GetPageDocument(), nullptr);
  EXPECT_EQ(w.ZoomRangeList().size(), 14);
  EXPECT_EQ(w.ZoomRangeList().first(), "6%");
  EXPECT_EQ(w.ZoomRangeList().last(), "400%");
  // Compares addresses: the worker has to use the container's own list of guide lines, not a copy
  // that could drift apart from it.
  EXPECT_EQ(w.GuideLineList(), &h.Container().GuideLineList());
  h.Container().ShowWorker();
  EXPECT_TRUE(w.Visible());
}

TEST(PageWorker, FreedWorkerLeavesTheContainerAndItsScene) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb));
  // Destroys the worker while its container lives on. Both the container and the scroll area have
  // to drop their pointers to it, and its items have to leave the scene.
  h.ResetWorker();
  EXPECT_EQ(h.Container().Worker(), nullptr);
  EXPECT_EQ(h.ScrollArea().Worker(), nullptr);
  EXPECT_EQ(h.ScrollArea().Scene()->items().size(), 1);
  h.ScrollArea().ReAlign(0, 0);  // without an editor only the layout is redone
  EXPECT_FALSE(h.ScrollArea().HoriScrollBar()->isVisible());
}

TEST(PageWorker, UndoManagerChangeReportsUndoWithoutSender) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb));
  QList<std::pair<QObject*, TPageContentChangedType>> events;
  h.Worker().OnContentChanged = [&](QObject* Sender, TPageContentChangedType type) {
    events.append({Sender, type});
  };
  h.Worker().GetUndoManager()->SetPageID(QStringLiteral("p1"));
  h.Worker().GetUndoManager()->Undo();
  h.Worker().GetUndoManager()->Redo();
  // No change was made that could be undone, yet Undo and Redo are each expected to report once.
  ASSERT_EQ(events.size(), 2);
  for (const auto& [sender, type] : events) {
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(type, TPageContentChangedType::CcUndo);
  }
}

TEST(PageWorker, ReleasedPageIsForgotten) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtMobile, QSizeF(375, 667)));
  auto page = std::make_unique<TFeskPage>(nullptr, QStringLiteral("p1"));
  page->CreateNew();
  // The worker and its shell frame each keep a reference to the page, so both are set here and
  // both are checked after the release.
  h.Worker().SetCurrentPage(page.get());
  h.Worker().ShellFrame()->SetCurrentPage(page.get());
  EXPECT_EQ(h.Worker().GetPageDocument(), page->GetPageDocument());
  // The page is destroyed without telling the worker first. From here on the getters have to
  // return null, not a pointer to the freed page.
  page.reset();
  EXPECT_EQ(h.Worker().GetCurrentPage(), nullptr);
  EXPECT_EQ(h.Worker().GetPageDocument(), nullptr);
  EXPECT_EQ(h.Worker().ShellFrame()->CurrentPage(), nullptr);
}

// A component editor drawn on the page, as the freehand editor is.
class DrawnEditor : public TControl, public IComponentEditor {
 public:
  int adjusted = 0;
  void ShowEditor(TFeskComponent*) override {}
  void CloseEditor() override {}
  // Counts the calls, so the test can see whether the worker passed a resize on.
  void AdjustEditorSize() override { ++adjusted; }
};

TEST(PageWorker, ReleasedComponentEditorIsDropped) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb));
  auto editor = std::make_unique<DrawnEditor>();
  h.Worker().SetCurrentComponentEditor(editor.get());
  h.Worker().DoResizeGraffitiEdit();
  EXPECT_EQ(editor->adjusted, 1);
  EXPECT_EQ(h.Worker().GetCurrentComponentEditor(), editor.get());
  // The worker does not own the editor; it has to notice the destruction by itself, or the resize
  // below would reach a freed object.
  editor.reset();
  EXPECT_EQ(h.Worker().GetCurrentComponentEditor(), nullptr);
  h.Worker().DoResizeGraffitiEdit();  // nothing left to resize
}

TEST(PageWorker, ComponentReportsReachTheEventsWhenAssigned) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb));
  TFeskPageWorker& w = h.Worker();
  // Unassigned events are skipped.
  w.DispatchLibraryChange(TLibType::LtIcon);
  w.DisplayPropertiesInInspector(QStringLiteral("Text"), false, true);
  w.EnabledPropertiesInInspector(QStringLiteral("Width"), false);

  QStringList seen;
  // The callbacks write to one shared list, so the final comparison checks their order and number
  // as well as their arguments.
  w.OnLibraryChange = [&](TLibType type) { seen << QStringLiteral("lib:%1").arg(int(type)); };
  w.OnComVisibleChangeFromInspector = [&](QObject* sender, const QString& name, bool visible,
                                          bool atOnce) {
    EXPECT_EQ(sender, &w);
    seen << QStringLiteral("visible:%1:%2:%3").arg(name).arg(visible).arg(atOnce);
  };
  w.OnComEnableChangeFromInspector = [&](QObject* sender, const QString& name, bool enable) {
    EXPECT_EQ(sender, &w);
    seen << QStringLiteral("enable:%1:%2").arg(name).arg(enable);
  };
  w.DispatchLibraryChange(TLibType::LtIcon);
  w.DisplayPropertiesInInspector(QStringLiteral("Text"), false, true);
  w.EnabledPropertiesInInspector(QStringLiteral("Width"), false);
  // The flags are printed as numbers: visible:Text:0:1 means not visible and at once. Three
  // entries for three calls also show that the earlier unassigned calls were not saved up and
  // delivered later.
  EXPECT_EQ(seen, QStringList({QStringLiteral("lib:%1").arg(int(TLibType::LtIcon)),
                               "visible:Text:0:1", "enable:Width:0"}));
}

TEST(PageWorker, ScrollClipVisibilityIsReportedOnPhoneAndPadOnly) {
  struct Case {
    TFeskPlatform platform;
    int reports;
  };
  for (const Case& c : {Case{TFeskPlatform::MtMobile, 1}, Case{TFeskPlatform::MtPad, 1},
                        Case{TFeskPlatform::MtWeb, 0}, Case{TFeskPlatform::MtDesktop, 0}}) {
    PageWorkerHarness h(ProjectParamsFor(c.platform, QSizeF(400, 700)));
    int reports = 0;
    h.Worker().OnChangeClipManagerVisible = [&](QObject*) { ++reports; };
    h.Worker().SetScrollClipWorkerVisible(true);
    // The flag is set on every platform tested; only the report depends on the platform.
    EXPECT_TRUE(h.Worker().ScrollClipWorkerVisible());
    EXPECT_EQ(reports, c.reports) << int(c.platform);
  }
}

TEST(PageWorker, VisibleWorkAreaFollowsScrollAndZoom) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600));
  TFeskPageWorker& w = h.Worker();
  // Larger than the 800 x 600 area in both directions, so both bars appear and the page can be
  // scrolled on both axes.
  w.SetSize(QSizeF(3000, 3000));
  h.ScrollArea().ReAlign(0, 0);
  h.ScrollArea().SetPosValue(QPointF(200, 100));
  const QPointF contentOrigin = w.Content()->scenePos();
  // The visible area is given in content coordinates, so it starts at the negated place of the
  // content in the scene: with the content at (-200, -100) it would start at (200, 100). Its size
  // is the client size, as the zoom is 1 here.
  EXPECT_EQ(w.GetActualVisualWorkContentRect(),
            QRectF(-contentOrigin, QSizeF(h.ScrollArea().ClientWidth(), h.ScrollArea().ClientHeight())));
  EXPECT_EQ(w.ScrollAreaAbsoluteRect(), QRectF(0, 0, 800, 600));
  // Each of the two bars takes 16 pixels: 800 - 16 = 784 and 600 - 16 = 584. The rectangle above
  // includes them.
  EXPECT_EQ(w.ScrollAreaAbsoluteClientRect(), QRectF(0, 0, 784, 584));
}

}  // namespace
}  // namespace tavlo
