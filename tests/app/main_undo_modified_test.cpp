#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "main_window_project_fixture.h"

namespace tavlo::app {
namespace {

using test::ModalAnswerer;
using test::SetControls;
using test::ShapeControl;

// The real window over a project whose pages each hold one shape "s": the
// modified marker follows the edits the keys make and take back.
class MainUndoModifiedTest : public test::MainWindowProjectFixture {
 protected:
  // P2 lies under P1 when ANested.
  void OpenProject(bool ANested = false) {
    form = &ShownWindow();
    form->activateWindow();
    static int made = 0;
    const QString path =
        MakeProject(QStringLiteral("undo%1").arg(++made), TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
          for (TFeskPage* page : document->GetAllPages()) SetControls(page, ShapeControl(QStringLiteral("s"), 0, 40, 40));
          if (ANested) PageOf(document, "P2")->MoveToParent(PageOf(document, "P1"));
        });
    RegisterProjectTreeDisplay();
    form->OpenProjectFromFile(path, true);
    ASSERT_NE(form->FeskPageWorker(), nullptr);
    ASSERT_NE(Tree(), nullptr);
    ASSERT_FALSE(Marked());
  }
  TProjectManager* Manager() const { return form->ProjectManager(); }
  TFeskProjectTree* Tree() const { return dynamic_cast<TFeskProjectTree*>(Manager()->Display()); }
  static TFeskPage* PageOf(TFeskDocument* document, const char* title) {
    for (TFeskPage* page : document->GetAllPages())
      if (page->Title() == QLatin1String(title)) return page;
    return nullptr;
  }
  TFeskPage* Page(const char* title) const { return PageOf(Manager()->GetDocument(), title); }
  // The project's marker in the page tree, checked against what a save or close reads.
  bool Marked() const {
    TFeskTreeViewItem* item = Tree()->FindTreeViewItem(Manager()->GetDocument()->GetMainModule());
    EXPECT_NE(item, nullptr);
    const bool marked = item != nullptr && item->IsModified();
    EXPECT_EQ(marked, Manager()->CanSave());
    return marked;
  }
  bool PageMarked(const char* title) const { return Tree()->FindTreeViewItem(Page(title))->IsModified(); }
  void ShowPage(const char* title) {
    TFeskTreeViewItem* row = Tree()->FindTreeViewItem(Page(title));
    ASSERT_NE(row, nullptr);
    Tree()->scrollToItem(row);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(row).center());
    ASSERT_TRUE(test::WaitUntil([&] { return form->FeskPageWorker()->GetCurrentPage() == Page(title); }));
  }
  // Selects the page's shape with a press on it and gives the keys to the view.
  void PickShape() {
    TFeskPageWorker* worker = form->FeskPageWorker();
    TFeskComponent* shape = worker->GetRootGroup()->GetComByID(QStringLiteral("s"), true);
    ASSERT_NE(shape, nullptr);
    QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(shape->mapToScene(QPointF(30, 20))));
    ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{shape});
  }
  // The key once the window's update pass offers the action.
  void Key(const char* action, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QAction* act = form->Actions()->Action(action);
    ASSERT_TRUE(test::WaitUntil([&] {
      form->RequestActionsUpdate();
      return act->isEnabled();
    })) << action;
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form;
    QTest::keyClick(target, key, modifiers);
  }
  void Move() { Key("Act_MoveComRight", Qt::Key_Right); }
  void Undo() { Key("Act_Undo", Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key("Act_Redo", Qt::Key_Y, Qt::ControlModifier); }
  // Ctrl+W closes at once: a question would be cancelled and keep the project.
  void CloseWithoutQuestion() {
    ModalAnswerer answerer(modal::mrCancel);
    Key("Act_ProjectClose", Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::WaitUntil([&] { return Manager() == nullptr; }));
  }

  TFrm_Main* form = nullptr;
};

TEST_F(MainUndoModifiedTest, UndoBackToTheOpenedOrSavedStateClearsTheMarkerAndRedoSetsItAgain) {
  OpenProject();
  const char* shown = "P1";
  ShowPage(shown);
  PickShape();
  Move();
  Move();
  EXPECT_TRUE(Marked());
  EXPECT_TRUE(PageMarked(shown));
  Undo();
  EXPECT_TRUE(Marked());
  Undo();
  EXPECT_FALSE(Marked());
  EXPECT_FALSE(PageMarked(shown));
  Redo();
  EXPECT_TRUE(Marked());
  Key("Act_ProjectSave", Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Marked());
  Move();
  EXPECT_TRUE(Marked());
  Undo();
  EXPECT_FALSE(Marked());
  Undo();  // behind the save
  EXPECT_TRUE(Marked());
  Redo();
  EXPECT_FALSE(Marked());
  CloseWithoutQuestion();
}

TEST_F(MainUndoModifiedTest, ChangesOnTwoPagesClearTheMarkerOnlyOnceBothAreUndone) {
  OpenProject();
  ShowPage("P1");
  PickShape();
  Move();
  ShowPage("P2");
  PickShape();
  Move();
  Undo();
  EXPECT_FALSE(PageMarked("P2"));
  EXPECT_TRUE(Marked());
  ShowPage("P1");
  Undo();
  EXPECT_FALSE(PageMarked("P1"));
  EXPECT_FALSE(Marked());
  CloseWithoutQuestion();
}

// A change of the page tree is no undo step: taking back the edits of the
// pages it touched keeps the project marked.
TEST_F(MainUndoModifiedTest, AMovedPageKeepsTheMarkerThroughTheUndoOfEveryEdit) {
  OpenProject(true);
  Page("P2")->MoveToParent(Page("P3"));
  ASSERT_TRUE(Marked());
  for (const char* title : {"P1", "P2", "P3"}) {
    ShowPage(title);
    PickShape();
    Move();
    Undo();
    EXPECT_TRUE(PageMarked(title)) << title;
  }
  EXPECT_TRUE(Marked());
}

}  // namespace
}  // namespace tavlo::app
