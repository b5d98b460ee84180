/*
 * Drives the trash panel of the real main window with synthesised mouse input and compares three
 * things: what the panel's list shows, what the document's trash holds and what the application
 * options store. A test sets the options it depends on first, then calls Open, which builds and
 * loads a project, and then ShowTrash, which expects two entries. The options come from
 * GetAppOption rather than from the fixture, and the panel writes its height back to them when it
 * is hidden or freed. Where a result may arrive through the event loop, the tests wait for a
 * condition instead of reading it at once.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/dialogs/project_paste_dialog.h"
#include "app/main_form.h"
#include "app/panels/project_panel.h"
#include "app/panels/project_tree.h"
#include "app/panels/trash_display.h"
#include "document/fesk_document.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// Returns the first page with this title, or null when none has it. Open dereferences the result
// directly, so the project built by MakeProject must contain P1 and P2.
TFeskPage* TrashFixturePage(TFeskDocument* document, const QString& title) {
  for (TFeskPage* page : document->GetAllPages())
    if (page->Title() == title) return page;
  return nullptr;
}

// The real window over a project whose trash holds P1 and P2.
class TrashPanelWindowTest : public MainWindowProjectFixture {
 protected:
  // Leaves trash null when no project manager exists after loading or when its trash display is of
  // another type. Tests therefore assert on the result before they touch the panel. A height meant
  // as the starting height must be in the options before this call.
  TFrame_TrashDisplay* Open() {
    win = &ShownWindow();
    win->activateWindow();
    // The counter is static, so it outlives the fixture object that gtest makes for each test.
    // Projects opened in one run are named trash1, trash2 and so on and do not collide.
    static int made = 0;
    const QString path =
        MakeProject(QStringLiteral("trash%1").arg(++made), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
          for (const char* title : {"P1", "P2"}) TrashFixturePage(document, QString::fromLatin1(title))->MoveToTrash();
        });
    // Both displays are registered before the project is opened, because the cast below looks for
    // the trash display that the opened project's manager holds.
    RegisterProjectTreeDisplay();
    RegisterTrashDisplay();
    win->OpenProjectFromFile(path, true);
    win->SetLeftPanelHidden(false);
    trash = win->ProjectManager() != nullptr ? dynamic_cast<TFrame_TrashDisplay*>(win->ProjectManager()->TrashDisplay())
                                             : nullptr;
    return trash;
  }
  TFeskDocument* Document() const { return win->ProjectManager()->GetDocument(); }
  TFeskPage* PageOfMain(const QString& title) const { return TrashFixturePage(Document(), title); }
  TLSSpeedButton* ShowButton() const { return win->MainProjectPanel()->Button(QStringLiteral("Btn_ShowPageTrash")); }
  // The wait asks for exactly two entries, so this helper fits only while P1 and P2 are both still
  // in the trash. A failed assertion here leaves the helper, not the calling test, which then runs
  // on.
  void ShowTrash() {
    QTest::mouseClick(ShowButton(), Qt::LeftButton, Qt::NoModifier, ShowButton()->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return trash->isVisible() && trash->List()->count() == 2; }));
  }
  // Reads the titles from the list widget, while TrashTitles reads them from the document.
  // Checking both tells a page that really left the trash from a list that was merely refreshed,
  // or not refreshed yet.
  QStringList Listed() const {
    QStringList titles;
    for (int row = 0; row < trash->List()->count(); ++row) titles << trash->List()->item(row)->text();
    return titles;
  }
  QStringList TrashTitles() const {
    QStringList titles;
    for (TFeskAbstractNode* node : Document()->GetTrashModule()->AllNodeItems()) titles << node->Title();
    return titles;
  }
  QPoint EntryCentre(int row) const { return trash->List()->visualItemRect(trash->List()->item(row)).center(); }
  // The click goes to the native window instead of the list, so Qt picks the receiving widget
  // itself. That is why the point, given in viewport coordinates, is mapped to the window first.
  void RightClickList(QPoint at) {
    QWidget* viewport = trash->List()->viewport();
    QTest::mouseClick(win->windowHandle(), Qt::RightButton, Qt::NoModifier, viewport->mapTo(win, at));
    ASSERT_TRUE(WaitUntil([&] { return trash->PopupMenu()->isVisible(); }));
  }

  TFrm_Main* win = nullptr;
  TFrame_TrashDisplay* trash = nullptr;
};

TEST_F(TrashPanelWindowTest, TheRecycleBinButtonShowsThePagesAndTheCloseButtonHidesThem) {
  GetAppOption().Project().PageTrashHeight = 200;
  ASSERT_NE(Open(), nullptr);
  // A tree area taller than the panel, which then lies at its bottom.
  win->resize(1200, 1000);
  EXPECT_FALSE(trash->isVisible());
  ShowTrash();
  QWidget* host = trash->parentWidget();
  // The panel spans the host's width and ends at its lower edge: in a host 700 high, a height of
  // 200 puts its top at 500.
  EXPECT_EQ(trash->geometry(), QRect(0, host->height() - 200, host->width(), 200)) << "at the bottom of the tree";
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
  // A page without a thumbnail is listed with a white one, which it keeps.
  for (const char* title : {"P1", "P2"}) {
    TFeskAbstractNode* node = nullptr;
    for (TFeskAbstractNode* n : Document()->GetTrashModule()->AllNodeItems())
      if (n->Title() == QLatin1String(title)) node = n;
    ASSERT_NE(node, nullptr);
    // The cast relies on the trash of this project holding nothing but the two pages Open moved
    // there.
    const QImage* thumb = static_cast<TFeskPage*>(node)->GetThumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->pixelColor(thumb->width() / 2, thumb->height() / 2), QColor(Qt::white));
  }

  QTest::mouseClick(trash->CloseButton(), Qt::LeftButton, Qt::NoModifier, trash->CloseButton()->rect().center());
  EXPECT_FALSE(trash->isVisible());
  EXPECT_FALSE(ShowButton()->IsChecked());
}

TEST_F(TrashPanelWindowTest, TheSplitterKeepsTheHeightBetween150And500AndTheHeightIsStored) {
  GetAppOption().Project().PageTrashHeight = 200;
  ASSERT_NE(Open(), nullptr);
  win->resize(1200, 900);
  ShowTrash();
  TTrashSplitter* bar = trash->Splitter();
  const QPoint grip = bar->rect().center();
  // Drags the bar by a number of pixels, upwards when positive. Positions are carried as global
  // ones, because the bar travels with the panel and a fixed local point would mean a different
  // place after the first move.
  const auto dragBy = [&](int up) {
    // The bar moves with the panel's top: the press is where it is now.
    const QPoint globalGrip = bar->mapToGlobal(grip);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    // Two moves show that the height is measured from the press and not added up per move: for 100
    // the steps are 50 and 100, and the result is 100 more, not 150.
    for (const int step : {up / 2, up}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(grip), QPointF(globalGrip - QPoint(0, step)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(globalGrip - QPoint(0, up)));
  };
  const struct {
    int up;
    // The rows are chained, each starting at the height the one before left. A move that would
    // pass a bound is ignored, not clamped: from 490, both steps of the 60 drag ask for 520 and
    // 550, above 500, so 490 stays. Likewise 150 - 1 = 149 is refused, and 150 + 10 gives 160.
    int height;
  } cases[] = {{100, 300}, {150, 450}, {40, 490}, {60, 490}, {-340, 150}, {-1, 150}, {10, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.up);
    const double start = trash->TrashHeight();
    dragBy(c.up);
    EXPECT_EQ(trash->TrashHeight(), c.height) << "from " << start;
    // What is shown stays inside the tree area.
    EXPECT_EQ(trash->height(), std::min(c.height, trash->parentWidget()->height()));
    EXPECT_EQ(trash->geometry().bottom(), trash->parentWidget()->height() - 1) << "it grows from the bottom edge";
  }
  trash->SetTrashHeight(233.6);
  EXPECT_EQ(trash->height(), std::min(234, trash->parentWidget()->height()));
  QTest::mouseClick(ShowButton(), Qt::LeftButton, Qt::NoModifier, ShowButton()->rect().center());
  EXPECT_FALSE(trash->isVisible());
  EXPECT_EQ(GetAppOption().Project().PageTrashHeight, 234) << "hiding rounds";
  // The fraction is set again so that the second way of storing starts from the same 233.6. Hiding
  // stored 234, while closing the project stores 233. The panel is freed by that close, so only
  // the option is read afterwards.
  trash->SetTrashHeight(233.6);
  win->CloseProject(false);
  EXPECT_EQ(GetAppOption().Project().PageTrashHeight, 233) << "freeing truncates";
}

TEST_F(TrashPanelWindowTest, TheColumnsFollowTheListWidth) {
  ASSERT_NE(Open(), nullptr);
  ShowTrash();
  // The change from four columns to three falls between the widths 350 and 360. The list is
  // resized directly, so the splitter and the window size play no part.
  for (const auto& [width, columns] : {std::pair{360, 4}, std::pair{350, 3}, std::pair{120, 2}}) {
    SCOPED_TRACE(width);
    trash->List()->resize(width, 200);
    ASSERT_TRUE(WaitUntil([&] { return trash->List()->width() == width; }));
    EXPECT_EQ(trash->ColumnCount(), columns);
  }
}

TEST_F(TrashPanelWindowTest, TheMenuDeletesOnePageOrAllAndIsDisabledWhenEmpty) {
  ASSERT_NE(Open(), nullptr);
  ShowTrash();
  {
    // The recorder must exist before the click that raises the question. Its block ends before the
    // next one starts, so each recorder counts its own questions from zero.
    ModalRecorder answers(modal::mrYes);
    RightClickList(EntryCentre(0));
    EXPECT_TRUE(trash->DeleteItem()->isEnabled());
    EXPECT_TRUE(trash->MoveToItem()->isEnabled());
    EXPECT_TRUE(trash->DeleteAllItem()->isEnabled());
    QMenu* menu = trash->PopupMenu();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(trash->DeleteItem()).center());
    ASSERT_TRUE(WaitUntil([&] { return answers.shown.size() == 1; }));
    EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("Are you sure you want to delete the selected item(s)?")));
  }
  EXPECT_EQ(TrashTitles(), QStringList{QStringLiteral("P2")});
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("P2")});

  {
    ModalRecorder answers(modal::mrNo);
    // The menu is opened through popup() with the selection cleared, not by a right click on an
    // entry. Deleting a single page is then disabled, while emptying the bin stays possible
    // because P2 is still there.
    trash->List()->clearSelection();
    trash->PopupMenu()->popup(trash->List()->viewport()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([&] { return trash->PopupMenu()->isVisible(); }));
    EXPECT_FALSE(trash->DeleteItem()->isEnabled()) << "no entry under the pointer";
    EXPECT_TRUE(trash->DeleteAllItem()->isEnabled());
    trash->PopupMenu()->hide();
    // Triggering the action runs its handler before the call returns, so the number of questions
    // is checked without a wait.
    trash->DeleteAllItem()->trigger();
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("Recycle Bin")));
  }
  EXPECT_EQ(TrashTitles(), QStringList{QStringLiteral("P2")}) << "No keeps them";
  {
    ModalRecorder answers(modal::mrYes);
    trash->DeleteAllItem()->trigger();
  }
  EXPECT_TRUE(TrashTitles().isEmpty());
  EXPECT_EQ(trash->List()->count(), 0);
  // The menu is opened once more because the enabled state is checked for a menu shown after the
  // last page has gone.
  trash->PopupMenu()->popup(trash->List()->viewport()->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(WaitUntil([&] { return trash->PopupMenu()->isVisible(); }));
  EXPECT_FALSE(trash->DeleteAllItem()->isEnabled()) << "nothing to empty";
  trash->PopupMenu()->hide();
}

TEST_F(TrashPanelWindowTest, APageDraggedOntoTheTreeComesBackAndOnlyItLeavesTheTrash) {
  // A low panel in a tall window leaves the tree rows uncovered. The drop needs the row of P3 to
  // be visible, which is asserted further down.
  GetAppOption().Project().PageTrashHeight = 150;
  ASSERT_NE(Open(), nullptr);
  win->resize(1200, 1000);
  ShowTrash();
  auto* tree = dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display());
  ASSERT_NE(tree, nullptr);
  const int dragged = Listed().indexOf(QStringLiteral("P2"));
  // The ID is kept as text before the drag, since the page in the trash is gone by the time it is
  // compared. The page that returns is a copy with an ID of its own.
  const QString draggedID = trash->PageOfItem(trash->List()->item(dragged))->ID();
  QWidget* viewport = trash->List()->viewport();
  const QPoint from = EntryCentre(dragged);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  // The event is built by hand so that it carries the held left button, without which the move
  // would not count as part of a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(10, 10)), viewport->mapToGlobal(QPointF(from + QPoint(10, 10))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  TFeskTreeViewItem* onto = tree->FindTreeViewItem(TrashFixturePage(Document(), QStringLiteral("P3")));
  ASSERT_NE(onto, nullptr);
  const QRect row = tree->visualItemRect(onto);
  // The point lies near the lower edge of P3's row. From here on the drag is driven through the
  // main form with global positions, because source and target are different widgets.
  const QPointF global = tree->viewport()->mapToGlobal(QPointF(row.left() + 4, row.bottom() - 2));
  ASSERT_FALSE(trash->rect().contains(trash->mapFromGlobal(global).toPoint())) << "the row is not under the trash";
  win->DragMouseMove(global);
  win->DragMouseMove(global + QPointF(1, 0));
  win->DragMouseUp(global + QPointF(1, 0));
  ASSERT_NE(PageOfMain(QStringLiteral("P2")), nullptr) << "a copy is back in the tree";
  // Another entry is selected before the dropped one leaves the trash.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, EntryCentre(1 - dragged));
  ASSERT_TRUE(WaitUntil([&] { return TrashTitles() == QStringList{QStringLiteral("P1")}; }))
      << TrashTitles().join(u',').toStdString();
  TFeskPage* back = PageOfMain(QStringLiteral("P2"));
  EXPECT_NE(back->ID(), draggedID);
  EXPECT_TRUE(WaitUntil([&] { return win->FeskPageWorker()->GetCurrentPage() == back; })) << "and open";
  EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("P1")}; }));
}

TEST_F(TrashPanelWindowTest, MoveToFromTheMenuPutsThePageIntoTheChosenFolder) {
  // Clears the target remembered in the shared options, so that an earlier move cannot preselect a
  // folder in the dialog.
  GetAppOption().Project().LastMoveToPageID.clear();
  ASSERT_NE(Open(), nullptr);
  win->resize(1200, 1000);
  ShowTrash();
  const int moved = Listed().indexOf(QStringLiteral("P2"));
  ASSERT_GE(moved, 0);
  // The target dialog: a click on folder F in its tree, then OK.
  bool answered = false;
  // The dialog is modal, so it is answered from a timer that goes on firing while the dialog is
  // open. The timer has to be running before the menu click that brings the dialog up.
  QTimer chooser;
  chooser.setInterval(10);
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrmProjectPaste*>(QApplication::activeModalWidget());
    if (dialog == nullptr || answered) return;
    // Set before the clicks, so that a further tick arriving while they are handled does not
    // answer the dialog a second time.
    answered = true;
    TFeskTreeView* targets = dialog->TreeView();
    TFeskTreeViewItem* folder = targets->FindTreeViewItem(Document()->GetMainModule()->AllNodeItems().value(0));
    ASSERT_NE(folder, nullptr);
    QTest::mouseClick(targets->viewport(), Qt::LeftButton, Qt::NoModifier, targets->visualItemRect(folder).center());
    QPushButton* ok = dialog->ButtonOK();
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
  });
  chooser.start();
  RightClickList(EntryCentre(moved));
  QMenu* menu = trash->PopupMenu();
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(trash->MoveToItem()).center());
  ASSERT_TRUE(WaitUntil([&] { return answered && TrashTitles() == QStringList{QStringLiteral("P1")}; }))
      << TrashTitles().join(u',').toStdString();
  TFeskAbstractNode* folder = Document()->GetMainModule()->AllNodeItems().value(0);
  ASSERT_EQ(folder->Title(), QStringLiteral("F"));
  ASSERT_EQ(folder->AllNodeItems().size(), 1);
  EXPECT_EQ(folder->AllNodeItems()[0]->Title(), QStringLiteral("P2"));
  auto* tree = dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display());
  EXPECT_NE(tree->FindTreeViewItem(folder->AllNodeItems()[0]), nullptr) << "the tree shows it";
  EXPECT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("P1")}; }));
}

TEST_F(TrashPanelWindowTest, InAShortTreeAreaTheTitleBarStaysInViewAndTheHeightIsKept) {
  GetAppOption().Project().PageTrashHeight = 300;
  ASSERT_NE(Open(), nullptr);
  ShowTrash();
  QWidget* host = trash->parentWidget();
  ASSERT_LT(host->height(), 300) << "the window's 1200 x 700 leaves a short area";
  EXPECT_EQ(trash->geometry(), QRect(0, 0, host->width(), host->height()));
  // The wanted height and the shown height are separate: the panel is cut to the host, yet 300 is
  // kept for when there is more room.
  EXPECT_EQ(trash->TrashHeight(), 300.0);
  const QRect close(trash->CloseButton()->mapTo(host, QPoint(0, 0)), trash->CloseButton()->size());
  EXPECT_TRUE(host->rect().contains(close)) << "the close button is in view";

  // Dragging the bar up starts from the panel's own height.
  TTrashSplitter* bar = trash->Splitter();
  const QPoint grip = bar->rect().center();
  const QPoint globalGrip = bar->mapToGlobal(grip);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip), QPointF(globalGrip - QPoint(0, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  // The release is back at the press point and the height still ends at 350, so the moves decide
  // it, not the release. The sum is 300 + 50. Starting from the shown height, which is below 300,
  // would have given less than 350.
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, grip);
  EXPECT_EQ(trash->TrashHeight(), 350.0);
  EXPECT_EQ(trash->height(), host->height());

  QTest::mouseClick(trash->CloseButton(), Qt::LeftButton, Qt::NoModifier, trash->CloseButton()->rect().center());
  EXPECT_FALSE(trash->isVisible());
  EXPECT_EQ(GetAppOption().Project().PageTrashHeight, 350);
}

}  // namespace
}  // namespace tavlo::test
