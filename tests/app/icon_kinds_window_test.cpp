/*
 * Works with icon components in the real main window: one is dropped from the component library
 * and edited in place, and a stored page of them is selected by clicking. Open makes a project,
 * loads it into the window and sets win, which the other helpers read, so it has to be called
 * first. Positions go from an item through the scene to view pixels, and input is sent to the
 * view's viewport as mouse and key events. Results are read back from the root group, the undo
 * position and the window's current library.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/icon_button_kinds.h"
#include "components/basic/icon_kind.h"
#include "core/undo_manager.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/test_environment.h"
#include "toolkit/list_box.h"

namespace tavlo::test {
namespace {

// An icon label placed from the component library into the real window.
class IconKindsWindowTest : public MainWindowProjectFixture {
 protected:
  TFeskPageWorker* Open(const QString& controls = QString()) {
    win = &ShownWindow();
    win->activateWindow();
    // The counter outlives a single test, so projects get the names icons1, icons2 and so on and
    // don't collide.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("icons%1").arg(++made), TFeskPlatform::MtWeb,
                                     [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    return win->FeskPageWorker();
  }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  void DoubleClick(QPoint at) {
    // The sequence is press, release, double click, release; the last release ends the second
    // press, so the view isn't left with a button held.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Starts the drag from a row made for the purpose, whose user data holds the type ID under "ID".
  // The return value is the last item of the root group, but null when the drop added nothing.
  TFeskComponent* DropFromLibrary(const QString& typeID, QPointF contentPoint) {
    auto* list = win->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
    // Passing the list to the constructor appends the row and gives the list its ownership.
    auto* item = new QListWidgetItem(typeID, list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("ID"), typeID}});
    const int before = static_cast<int>(Root()->Items().size());
    win->FMBeginDragDrop(list, QPixmap(8, 8), 1, TDragObject{list, list->row(item)}.Data);
    DropOnCanvas(win, contentPoint);
    return Root()->Items().size() > before ? Root()->Items().last() : nullptr;
  }
  // Tests compare this value before and after an action, so the steps already there don't matter.
  int UndoSteps() const { return win->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }

  TFrm_Main* win = nullptr;
};

TEST_F(IconKindsWindowTest, TheCaptionIsTypedInPlaceAsOneStepAndADoubleClickOnTheIconOpensTheIconLibrary) {
  ASSERT_NE(Open(), nullptr);
  auto* label = dynamic_cast<TFeskIconLabel2*>(DropFromLibrary(QStringLiteral("IconLabel2"), QPointF(40, 40)));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->Caption(), nullptr);
  // The caption's position and size are used below to aim the mouse, so the layout has to be
  // finished.
  ASSERT_TRUE(WaitUntil([&] { return !label->IsResetLayout(); })) << "laid out once shown";
  EXPECT_TRUE(label->Caption()->isVisible());
  const QString before = label->Text();
  const int steps = UndoSteps();

  DoubleClick(OnView(label, QRectF(label->Caption()->Position(), label->Caption()->Size()).center()));
  TFeskTextInputer* inputer = win->FeskPageWorker()->TextInputer();
  ASSERT_TRUE(inputer != nullptr && inputer->isVisible());
  ASSERT_NE(inputer->Edit(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
  // Ctrl+A selects the old caption so that typing replaces it instead of adding to it.
  QTest::keyClick(inputer->Edit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(inputer->Edit(), QStringLiteral("Start"));
  QTest::keyClick(inputer->Edit(), Qt::Key_Return);
  EXPECT_FALSE(inputer->isVisible());
  EXPECT_EQ(label->Text(), QStringLiteral("Start"));
  EXPECT_EQ(UndoSteps(), steps + 1);
  win->FeskPageWorker()->GetUndoManager()->Undo();
  EXPECT_EQ(label->Text(), before);
  // Shows that editing the caption left the library alone, so the change to LtIcon below comes
  // from the icon.
  EXPECT_EQ(win->CurrentLibType(), TLibType::LtCom);

  DoubleClick(OnView(label, QRectF(label->IconChild()->Position(), label->IconChild()->Size()).center()));
  EXPECT_FALSE(inputer->isVisible()) << "the icon is no caption";
  EXPECT_EQ(win->CurrentLibType(), TLibType::LtIcon);
}

// Every kind of the hand-written page, selected by a press on the view, fills the
// property panel without complaint.
TEST_F(IconKindsWindowTest, EachIconKindSelectedInTheViewFillsThePropertyPanel) {
  QFile file(FixturePath(QStringLiteral("components/icon_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString controls = QString::fromUtf8(file.readAll()).trimmed();
  // The opening tag has 6 characters and the closing tag 7, 13 together: a trimmed text of 100
  // characters keeps 87, from index 6 up to 92. Untrimmed space at either end would shift the cut.
  controls = controls.mid(6, controls.size() - 13);  // inside <page> ... </page>
  // Created before Open, so that a message shown while the page loads is recorded as well.
  ModalRecorder modals;
  ASSERT_NE(Open(controls), nullptr);
  // Wide enough that the view shows the whole page.
  win->resize(1800, 1000);
  // The resize takes effect through events, and the click positions depend on the final viewport.
  ASSERT_TRUE(WaitUntil([&] { return View()->viewport()->width() > 700; }));
  ASSERT_EQ(Root()->Items().size(), 12);
  for (TFeskComponent* com : Root()->Items()) {
    SCOPED_TRACE(com->TypeID().toStdString());
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QRectF(QPointF(0, 0), com->Size()).center()));
    // The list holds just this component, so each click must also drop the previous selection.
    EXPECT_EQ(Root()->SelItems(), TFeskComList{com});
  }
  EXPECT_TRUE(modals.shown.isEmpty()) << modals.shown.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavlo::test
