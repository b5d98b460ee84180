#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QTest>
#include <QWheelEvent>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_view.h"
#include "components/containers/stack_panel.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "main_window_project_fixture.h"
#include "toolkit/list_box.h"

namespace tavlo::test {
namespace {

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
  TFeskPageWorker* OpenInWindow(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb,
                               int pageHeight = 0) {
    win = &ShownWindow();
    win->activateWindow();
    static int made = 0;
    path = MakeProject(QStringLiteral("containers%1").arg(++made), platform, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), controls);
      TFeskPageDocument* page = document->GetFirstPage()->GetPageDocument();
      // As wide as the project's phone screen.
      if (pageHeight > 0) page->SetPageSize(QSize(360, pageHeight));
    });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    return win->FeskPageWorker();
  }
  TFeskPageWorker* Reopen() {
    EXPECT_TRUE(win->CloseProject(false));
    win->OpenProjectFromFile(path, true);
    return win->FeskPageWorker();
  }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QWidget* Viewport() const { return View()->viewport(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  void DoubleClick(QPoint at) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCursor::setPos(Viewport()->mapToGlobal(at));
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(++turns);  // each turn its own, as the window system stamps them
    QApplication::sendEvent(Viewport(), &wheel);
  }
  bool Offered(const char* name) const {
    return WaitUntil([&] {
      win->RequestActionsUpdate();
      return win->Actions()->Action(name)->isEnabled();
    });
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // A library row of the type in the basic list, dragged and dropped onto the page.
  TFeskComponent* DropFromLibrary(const QString& typeID, QPointF contentPoint) {
    auto* list = win->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
    auto* item = new QListWidgetItem(typeID, list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("ID"), typeID}});
    const int before = static_cast<int>(Root()->Items().size());
    const QPoint inView = View()->mapFromScene(Root()->mapToScene(contentPoint));
    const QPointF global = Viewport()->mapToGlobal(QPointF(inView));
    win->FMBeginDragDrop(list, QPixmap(8, 8), 1, TDragObject{list, list->row(item)}.Data);
    win->DragMouseMove(global);
    win->DragMouseUp(global);
    return Root()->Items().size() > before ? Root()->Items().last() : nullptr;
  }

  TFrm_Main* win = nullptr;
  QString path;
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
  EXPECT_EQ(viewAgain->BorderLayer(), viewAgain->Items().last());
}

TEST_F(ContainerWindowTest, ADoubleClickEntersTheContentWhoseWheelThenScrollsIt) {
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
  Wheel(OnView(view, QPointF(150, 100)), 120);

  const QPoint at = OnView(view, QPointF(150, 100));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{view}) << "a click selects the view";
  DoubleClick(at);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == content; })) << "a double click enters its content";
  ASSERT_NE(worker->ScrollViewController(), nullptr);
  EXPECT_TRUE(worker->ScrollViewController()->Visible());

  // A Button typed into the content makes it taller than the window.
  GetAppOption().IsUseSingleLetterShortcut = true;
  QCursor::setPos(Viewport()->mapToGlobal(OnView(view, QPointF(40, 150))));
  View()->setFocus();
  worker->GetSelFrame()->AsControl()->setFocus();
  Key(Qt::Key_B);
  ASSERT_EQ(content->Items().size(), 1);
  TFeskComponent* button = content->Items().first();
  button->SetPosition(QPointF(10, 400));
  content->doChildComMoved(button);
  ASSERT_GT(content->Height(), view->Height());

  const QSizeF pageNow = worker->ScrollArea()->GetPosValue();
  Wheel(OnView(view, QPointF(150, 100)), -120);
  EXPECT_EQ(content->GetY(), -60);
  EXPECT_EQ(worker->ScrollArea()->GetPosValue(), pageNow) << "the page stays";
  EXPECT_EQ(worker->ScrollViewController()->GetVScrollValue(), 60);

  // Escape twice leaves the view; the wheel is the page's again.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), Root());
  EXPECT_FALSE(worker->ScrollViewController()->Visible());
  EXPECT_FALSE(GetRootUI().GetManager().StopMainMouseWheel());
}

TEST_F(ContainerWindowTest, DraggingAClipMarkerOfATallPhonePageSetsThePagesClipAreaOnRelease) {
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
  const QRectF before = page->GetClipArea();
  TClipScrollControlPoint* top = clip->TopCtrlPoint();
  // The narrow offscreen view is scrolled with the wheel until the marker shows.
  for (int turn = 0; turn < 40 && !Viewport()->rect().adjusted(5, 5, -5, -5).contains(OnView(top, QPointF(10, 90)));
       ++turn) {
    const QPoint at = OnView(top, QPointF(10, 6));
    const bool across = at.x() < 5 || at.x() > Viewport()->width() - 5;
    const bool further = across ? at.x() > Viewport()->width() - 5 : at.y() > Viewport()->height() - 5;
    Wheel(Viewport()->rect().center(), further ? -120 : 120, across ? Qt::ShiftModifier : Qt::NoModifier);
  }
  const QPoint from = OnView(top, QPointF(10, 6));
  const QPoint to = OnView(top, QPointF(10, 6 + 80));
  ASSERT_TRUE(Viewport()->rect().contains(from) && Viewport()->rect().contains(to)) << from.x() << "," << from.y() << " " << to.x() << "," << to.y() << " vp " << Viewport()->width() << "x" << Viewport()->height();
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), Viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Viewport(), &move);
  EXPECT_EQ(page->GetClipArea(), before) << "nothing is stored during the drag";
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(page->GetClipArea().top(), 80);
  EXPECT_EQ(page->GetClipArea().bottom(), 2000);
  EXPECT_TRUE(worker->GetCurrentPage()->IsModified());
}

// A stack panel of five panels as a page stores them, clicked, entered with a
// double click, filled with a letter key and left with Escape.
TEST_F(ContainerWindowTest, AStackPanelIsEnteredByADoubleClickAndFilledOnlyInItsCurrentPanel) {
  QString panels;
  for (int i = 0; i < 5; ++i) {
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
  ASSERT_EQ(current, stack->Items().last());

  const QPoint at = OnView(stack, QPointF(100, 100));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{stack}) << "a click selects the stack panel";
  DoubleClick(at);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == current->ContentPanelCom(); }))
      << "a double click enters the current panel's content";

  GetAppOption().IsUseSingleLetterShortcut = true;
  QCursor::setPos(Viewport()->mapToGlobal(at));
  View()->setFocus();
  worker->GetSelFrame()->AsControl()->setFocus();
  Key(Qt::Key_A);
  ASSERT_EQ(current->ContentPanelCom()->Items().size(), 1);
  EXPECT_EQ(current->ContentPanelCom()->Items().first()->TypeID(), QStringLiteral("Label"));
  for (int i = 0; i < 4; ++i) {
    auto* other = qobject_cast<TFeskScrollView*>(stack->Items()[i]);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->ContentPanelCom()->Items().isEmpty()) << i;
  }
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), Root());
}

}  // namespace
}  // namespace tavlo::test
