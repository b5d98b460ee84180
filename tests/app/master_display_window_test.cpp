/*
 * Drives the masters tab of the real main window with synthetic mouse and keyboard input, then
 * checks the tiles, the open page and the document behind them. A test passes Open a lambda that
 * fills a new project with masters before the window loads it, and then works through the panel's
 * own widgets. Open has to come first, because it sets the win and panel pointers that the other
 * fixture helpers dereference without a check. Layout, focus, menus and searches can settle on a
 * later turn of the event loop, so tests wait for a condition before reading such results.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/master_display.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/deferred_call.h"
#include "foundation/language_manager.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/test_environment.h"
#include "toolkit/list_box.h"
#include "toolkit/search_edit.h"
#include "toolkit/search_list_view.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// A master holding one 100 x 60 shape.
TFeskMasterPage* AddShapeMaster(TFeskDocument* document, const QString& title) {
  // The master must exist before its XML is built, because masterID is the ID that AddMaster gave
  // it.
  TFeskMasterPage* master = document->AddMaster(title);
  // Passing both values to a single arg call fills %1 and %2 in one pass, so a percent sign inside
  // the shape's XML is not taken for a placeholder.
  master->GetMasterDocument()->LoadFromXml(
      QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" masterID="%1" w="300" h="80">)"
                     R"(<groupChildrenDescriptors>%2</groupChildrenDescriptors></control>)")
          .arg(master->ID(), ShapeControl(QStringLiteral("m1"), 0, 0, 0)));
  return master;
}

// XML for a page control that names its master by ID and carries no children. The 300 x 80 size
// repeats that of the group in AddShapeMaster. The controlID is the same on every call, so a page
// should get at most one of these.
QString InstanceOf(const QString& masterID) {
  return QStringLiteral(R"(<control controlID="inst" controlTypeID="Master" masterID="%1" x="20" y="30" )"
                        R"(w="300" h="80" zOrder="0"/>)")
      .arg(masterID);
}

// The first page with the title wins, and null means there is none. Callers here use the result
// unchecked, so the title has to be one that the project fixture creates.
TFeskPage* MasterFixturePage(TFeskDocument* document, const QString& title) {
  for (TFeskPage* page : document->GetAllPages())
    if (page->Title() == title) return page;
  return nullptr;
}

// Waits until every timer started before now has had its turn.
void DrainEarlierTimers() {
  // Covers timers that are due no later than this one's 60; one with a longer delay can still be
  // pending when the wait ends.
  bool done = false;
  CallByTimeOut(60, [&done] { done = true; });
  EXPECT_TRUE(WaitUntil([&] { return done; }));
}

// The real window with the masters tab shown over a project of its own.
class MasterPanelWindowTest : public MainWindowProjectFixture {
 protected:
  // Builds a project through shape, opens it in a new shown window and brings up the masters tab.
  // Returns null when there is no project manager or its masters panel is of another type, so
  // tests wrap the call in ASSERT_NE before they touch panel.
  TFrame_MasterDisplay* Open(const std::function<void(TFeskDocument*)>& shape) {
    win = &ShownWindow();
    // Widgets report keyboard focus only in the active window, and several tests wait for
    // hasFocus.
    win->activateWindow();
    // Counts on across the tests of one run, giving masters1, masters2 and so on, so that no two
    // of them share a project name.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("masters%1").arg(++made), TFeskPlatform::MtWeb, shape);
    RegisterProjectTreeDisplay();
    RegisterMasterDisplay();
    win->OpenProjectFromFile(path, true);
    win->SetLeftPanelHidden(false);
    win->SwitchLibrary(TLibType::LtMaster);
    panel = win->ProjectManager() != nullptr ? dynamic_cast<TFrame_MasterDisplay*>(win->ProjectManager()->Masters())
                                             : nullptr;
    if (panel != nullptr) {
      // Showing and activating both finish through events, and a click or key sent earlier could
      // be lost. This is EXPECT because ASSERT returns without a value, which a function with a
      // result does not allow.
      EXPECT_TRUE(WaitUntil([&] { return panel->List()->isVisible() && win->isActiveWindow(); }));
    }
    return panel;
  }
  TFeskDocument* Document() const { return win->ProjectManager()->GetDocument(); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Reads the labels on the tiles in row order, so a comparison covers both what the user sees and
  // the sort order.
  QStringList Titles() const {
    QStringList titles;
    for (int row = 0; row < panel->List()->count(); ++row) titles << panel->Tile(row)->TextControl()->text();
    return titles;
  }
  // The point is in viewport coordinates, so mouse events that use it go to the list's viewport
  // and not to the list.
  QPoint TileCentre(int row) const { return panel->List()->visualItemRect(panel->List()->item(row)).center(); }
  // The titles of the masters the open page holds instances of.
  QStringList Instances() const {
    QStringList titles;
    for (TFeskComponent* com : Root()->Items()) {
      if (com->TypeID() != QLatin1String("Master")) continue;
      // An instance whose master cannot be found yields "?", so a dangling reference fails the
      // comparison instead of dropping out of the list.
      TFeskMasterPage* master = Document()->FindMasterByID(com->property("MasterID").toString());
      titles << (master != nullptr ? master->Title() : QStringLiteral("?"));
    }
    return titles;
  }

  // Borrowed from the rig, whose window member owns the form; it dangles once EndUnits or another
  // NewWindow resets that member.
  TFrm_Main* win = nullptr;
  TFrame_MasterDisplay* panel = nullptr;
};

TEST_F(MasterPanelWindowTest, TheTabShowsTheLiveMastersAndFollowsAddsAndDeletes) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              AddShapeMaster(document, QStringLiteral("Header"));
              AddShapeMaster(document, QStringLiteral("Footer"));
              // Each page gets a shape, so whichever one the window opens has something for SelAll
              // to select.
              for (TFeskPage* page : document->GetAllPages()) SetControls(page, ShapeControl(QStringLiteral("s1"), 0, 10, 10));
            }),
            nullptr);
  EXPECT_TRUE(win->Control(QStringLiteral("Pnl_Master"))->isAncestorOf(panel));
  EXPECT_EQ(panel->List()->property("TagString").toString(), QStringLiteral("AutoDrag"));
  QStringList shown = Titles();
  // Sorted because this test is about which masters appear; the sort menu's test covers their
  // order.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Footer"), QStringLiteral("Header")}));

  // A master made in the editor joins the list.
  ASSERT_FALSE(Root()->Items().isEmpty());
  Root()->SelAll();
  QAction* make = win->Actions()->Action("Act_Master");
  ASSERT_NE(make, nullptr);
  // Triggering a disabled action does nothing, so the test must first see it enabled. The update
  // is requested again on each poll until the new selection has reached the action.
  ASSERT_TRUE(WaitUntil([&] {
    win->RequestActionsUpdate();
    return make->isEnabled();
  }));
  make->trigger();
  ASSERT_TRUE(WaitUntil([&] { return panel->List()->count() == 3; }));

  // Deleted masters (team projects keep them) are left out.
  TFeskMasterPage* footer = nullptr;
  for (TFeskMasterPage* master : Document()->GetMasterModule()->ToArray())
    if (master->Title() == QLatin1String("Footer")) footer = master;
  ASSERT_NE(footer, nullptr);
  footer->SetIsDeleted(true);
  // The flag was set directly on the master, so the list is refreshed by hand. Of the three tiles,
  // Header and the new master remain.
  panel->RefreshMasters();
  EXPECT_EQ(panel->List()->count(), 2);
  EXPECT_FALSE(Titles().contains(QStringLiteral("Footer")));
}

TEST_F(MasterPanelWindowTest, TheColumnsFollowTheListWidth) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              for (const char* title : {"A", "B", "C"}) AddShapeMaster(document, QString::fromLatin1(title));
            }),
            nullptr);
  // The widths sit on either side of the steps at 120 and 240. All four cases fit width / 120 + 1
  // in whole numbers: 239 gives 1 + 1 = 2, and 240 gives 2 + 1 = 3.
  const struct {
    int width;
    int columns;
  } cases[] = {{239, 2}, {240, 3}, {119, 1}, {120, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    panel->resize(c.width, 500);
    ASSERT_TRUE(WaitUntil([&] { return panel->List()->width() == c.width; }));
    EXPECT_EQ(panel->ColumnCount(), c.columns);
    // A list view may put off its layout after a resize, so it is forced here before item
    // rectangles are read.
    panel->List()->doItemsLayout();
    // The third tile starts a new row exactly when only two fit.
    const bool wrapped = panel->List()->visualItemRect(panel->List()->item(2)).top() >
                         panel->List()->visualItemRect(panel->List()->item(0)).top();
    // With one or two columns the tile at index 2 lies below the one at index 0; with three they
    // share a row.
    EXPECT_EQ(wrapped, c.columns < 3);
  }
}

TEST_F(MasterPanelWindowTest, ATileDraggedOntoThePageBecomesAnInstanceThere) {
  const QString id = QStringLiteral("Header");
  ASSERT_NE(Open([&](TFeskDocument* document) { AddShapeMaster(document, id); }), nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  TLSListBox* list = panel->List();
  const QPoint from = TileCentre(0);
  StartListDrag(list, from);
  ASSERT_TRUE(worker->TopLayer() != nullptr && worker->TopLayer()->isVisible()) << "a press shows the drop surface";
  ASSERT_TRUE(list->IsDrag());
  const QPointF target(60, 80);
  DropOnCanvas(win, target);

  ASSERT_EQ(Instances(), QStringList{id});
  // The page starts without controls, so the front item is the dropped instance. Its position is
  // the drop point unchanged.
  EXPECT_EQ(Root()->Items().front()->Position(), target);
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";
}

TEST_F(MasterPanelWindowTest, ADoubleClickPlacesOneInstanceAtTheViewCornerAsOneStep) {
  const QString id = QStringLiteral("Header");
  ASSERT_NE(Open([&](TFeskDocument* document) { AddShapeMaster(document, id); }), nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  // The first click of a double click selects the tile.
  QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
  QTest::mouseDClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
  // The click and the double click together must leave a single instance, so one entry is expected
  // and not two.
  ASSERT_EQ(Instances(), QStringList{id});
  EXPECT_EQ(Root()->Items().front()->Position(), QPointF(24, 24));
  EXPECT_FALSE(worker->TopLayer() != nullptr && worker->TopLayer()->isVisible()) << "the page takes clicks again";
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";

  // A double click on empty list space places nothing.
  QTest::mouseDClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(panel->List()->viewport()->width() - 3, panel->List()->viewport()->height() - 3));
  // The point 3 pixels in from the bottom right corner lies beyond the only tile. The undo above
  // left the page empty, so an instance placed by mistake would show here.
  EXPECT_TRUE(Root()->Items().isEmpty());
}

TEST_F(MasterPanelWindowTest, RenamingTakesOnlyAChangedValidTitle) {
  ASSERT_NE(Open([](TFeskDocument* document) { AddShapeMaster(document, QStringLiteral("Header")); }), nullptr);
  TLSListBox* list = panel->List();
  TFeskMasterPage* master = panel->Tile(0)->MasterPage();
  // The cases run in order on one master, so each of the first three must leave Header in place
  // for the next. The last one also shows trimming: two leading spaces and one trailing space are
  // dropped to give Banner.
  const struct {
    const char* name;
    QString typed;  // empty: the title left as it is
    Qt::Key key;
    QString title;
  } cases[] = {
      {"Enter unchanged", QString(), Qt::Key_Return, QStringLiteral("Header")},
      {"Escape after typing", QStringLiteral("Other"), Qt::Key_Escape, QStringLiteral("Header")},
      {"invalid name", QStringLiteral("Bad:Name"), Qt::Key_Return, QStringLiteral("Header")},
      {"valid name, padded", QStringLiteral("  Banner "), Qt::Key_Return, QStringLiteral("Banner")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TItemRender* tile = panel->Tile(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
    ASSERT_TRUE(list->item(0)->isSelected());
    QTest::keyClick(list, Qt::Key_F2);
    QLineEdit* edit = tile->EditControl();
    ASSERT_TRUE(WaitUntil([&] { return edit->isVisible() && edit->hasFocus(); }));
    EXPECT_FALSE(tile->TextControl()->isVisible());
    // The editor opens with the whole title selected, so a user's first key replaces it.
    EXPECT_EQ(edit->selectedText(), master->Title());
    if (!c.typed.isEmpty()) {
      edit->clear();
      QTest::keyClicks(edit, c.typed);
    }
    QTest::keyClick(edit, c.key);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(tile->TextControl()->isVisible());
    // A rename may finish on a timer. Without this wait, the cases that expect no change could
    // pass before a wrong rename had happened.
    DrainEarlierTimers();
    EXPECT_EQ(master->Title(), c.title);
    EXPECT_EQ(panel->Tile(0)->TextControl()->text(), c.title);
  }

  // Leaving the editor renames too, through the item menu's Rename.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
  // Unlike exec, popup returns at once, which lets the test trigger the item itself.
  panel->ItemsMenu()->popup(list->viewport()->mapToGlobal(TileCentre(0)));
  ASSERT_TRUE(panel->RenameItem()->isEnabled());
  panel->RenameItem()->trigger();
  // Triggering the action from code leaves the menu open, so it is hidden before the editor's
  // focus is awaited.
  panel->ItemsMenu()->hide();
  QLineEdit* edit = panel->Tile(0)->EditControl();
  ASSERT_TRUE(WaitUntil([&] { return edit->isVisible() && edit->hasFocus(); }));
  edit->setText(QStringLiteral("Strip"));
  // Moving the focus to the search box takes it from the editor, which commits the text without
  // Enter.
  panel->SearchEdit()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return master->Title() == QLatin1String("Strip"); }));
}

TEST_F(MasterPanelWindowTest, AMasterInUseStaysAndTheAlertListsEveryUserIncludingTheTrash) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              TFeskMasterPage* master = AddShapeMaster(document, QStringLiteral("Header"));
              for (const char* title : {"P1", "P2"}) {
                TFeskPage* page = MasterFixturePage(document, QString::fromLatin1(title));
                SetControls(page, InstanceOf(master->ID()));
                // The use is recorded by hand beside the instance, since the test reads the
                // master's users from its reference list.
                master->AddPageReference(page->ID(), 1);
              }
              // Trashed only after its reference is recorded, so the master keeps one user among
              // the pages and one in the trash.
              MasterFixturePage(document, QStringLiteral("P2"))->MoveToTrash();
            }),
            nullptr);
  TFeskMasterPage* master = panel->Tile(0)->MasterPage();
  ASSERT_EQ(master->ToPageReferenceArray().size(), 2);
  QStringList paths;
  for (const QString& id : master->ToPageReferenceArray()) {
    TFeskAbstractNode* page = Document()->FindPageByID(id);
    if (page == nullptr) page = Document()->GetTrashModule()->FindNodeByID(id);
    ASSERT_NE(page, nullptr);
    paths << page->GetTreePath(QStringLiteral("/"));
  }
  // Every dialog is answered with Yes, so a delete that merely asked for confirmation would go
  // through and fail the last two checks.
  ModalRecorder answers(modal::mrYes);
  QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
  QTest::keyClick(panel->List(), Qt::Key_Delete);
  ASSERT_EQ(answers.shown.size(), 1);
  EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("This master is used by the following page(s):")));
  for (const QString& path : paths) EXPECT_TRUE(answers.shown[0].contains(path)) << path.toStdString();
  // The loop compares the alert with GetTreePath's own output; this literal also pins down the
  // form of the path.
  EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("/F/P1")));
  EXPECT_EQ(Document()->FindMasterByID(master->ID()), master);
  EXPECT_EQ(panel->List()->count(), 1);
}

TEST_F(MasterPanelWindowTest, DeletingAnUnusedMasterAsksFirst) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              AddShapeMaster(document, QStringLiteral("Header"));
              AddShapeMaster(document, QStringLiteral("Footer"));
            }),
            nullptr);
  // The recorder lives for one call, so shown holds just the dialogs of that delete.
  const auto deleteFirst = [&](int answer) {
    ModalRecorder answers(answer);
    QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier, TileCentre(0));
    // Read before the key press, because a Yes can free the master and remove its tile.
    const QString title = panel->Tile(0)->MasterPage()->Title();
    QTest::keyClick(panel->List(), Qt::Key_Delete);
    EXPECT_EQ(answers.shown.size(), 1);
    // value(0) gives an empty string when no dialog came up, so the check fails without reading
    // past the end of the list.
    EXPECT_TRUE(answers.shown.value(0).contains(QStringLiteral("Are you sure you want to delete the selected item(s)?")));
    return title;
  };
  const QString kept = deleteFirst(modal::mrNo);
  EXPECT_EQ(panel->List()->count(), 2);
  EXPECT_EQ(Document()->GetMasterModule()->ToArray().size(), 2);

  const QString gone = deleteFirst(modal::mrYes);
  // The No left both masters in their order, so the second call met the same first tile.
  EXPECT_EQ(gone, kept);
  ASSERT_EQ(panel->List()->count(), 1);
  EXPECT_NE(Titles().value(0), gone);
  EXPECT_EQ(Document()->GetMasterModule()->ToArray().size(), 1) << "a personal project frees it";

  // A team project keeps the master, marked deleted, for the server to learn of it.
  Document()->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  TFeskMasterPage* last = panel->Tile(0)->MasterPage();
  deleteFirst(modal::mrYes);
  EXPECT_EQ(panel->List()->count(), 0);
  // The pointer can still be used after the delete only because a team project keeps the object.
  ASSERT_EQ(Document()->GetMasterModule()->ToArray(), QList<TFeskMasterPage*>{last});
  EXPECT_TRUE(last->IsDeleted());
  EXPECT_TRUE(last->IsModified());
  Document()->ProjectParam().ProjectType = TFeskProjectType::ptPersonalProject;
}

TEST_F(MasterPanelWindowTest, TheSortMenuChecksTheCurrentOrder) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              // Mixed case and out of order on purpose: a sort by character code would give C, a,
              // b, while the test expects a, b, C.
              for (const char* title : {"b", "a", "C"}) AddShapeMaster(document, QString::fromLatin1(title));
            }),
            nullptr);
  QMenu* menu = panel->OptionsMenu();
  EXPECT_FALSE(panel->SortButton()->Bitmap().isNull()) << "the sort button shows a picture";
  const auto openMenu = [&] {
    QTest::mouseClick(panel->SortButton(), Qt::LeftButton, Qt::NoModifier, panel->SortButton()->rect().center());
    EXPECT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  };
  openMenu();
  // The icon acts as the check mark, so just the item of the current order has one. A new project
  // starts in name order.
  EXPECT_FALSE(panel->SortByNameItem()->icon().isNull());
  EXPECT_TRUE(panel->SortByDateItem()->icon().isNull());
  // The click lands on the item's own rectangle in the menu, so the menu closes as it does for a
  // user.
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(panel->SortByDateItem()).center());
  ASSERT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
  EXPECT_EQ(Document()->GetMasterModule()->SortType(), TAssetSortType::stSortByDate);
  openMenu();
  EXPECT_TRUE(panel->SortByNameItem()->icon().isNull());
  EXPECT_FALSE(panel->SortByDateItem()->icon().isNull());
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(panel->SortByNameItem()).center());
  ASSERT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
}

TEST_F(MasterPanelWindowTest, TheItemMenuOpensOnARightClickAndIsDisabledWithoutATile) {
  ASSERT_NE(Open([](TFeskDocument* document) { AddShapeMaster(document, QStringLiteral("Header")); }), nullptr);
  TLSListBox* list = panel->List();
  QMenu* menu = panel->ItemsMenu();
  const auto rightClick = [&](QPoint at) {
    // The click goes to the native window because Qt creates the context menu event there; a click
    // sent straight to the viewport would bring only mouse events. That is why the point is mapped
    // to window coordinates.
    QTest::mouseClick(win->windowHandle(), Qt::RightButton, Qt::NoModifier, list->viewport()->mapTo(win, at));
    EXPECT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    // Read while the menu is still open. The menu is then hidden so that it cannot catch the next
    // click.
    const bool enabled = panel->RenameItem()->isEnabled() && panel->DeleteItem()->isEnabled();
    menu->hide();
    return enabled;
  };
  EXPECT_TRUE(rightClick(TileCentre(0)));
  EXPECT_TRUE(list->item(0)->isSelected());
  // The corner lies beyond the only tile. A false result means that at least one of the two items
  // is disabled.
  EXPECT_FALSE(rightClick(QPoint(list->viewport()->width() - 3, list->viewport()->height() - 3)));
}

TEST_F(MasterPanelWindowTest, TheZoomPanelFollowsThePointerAcrossTiles) {
  ASSERT_NE(Open([](TFeskDocument* document) {
              AddShapeMaster(document, QStringLiteral("Alpha"));
              AddShapeMaster(document, QStringLiteral("Beta"));
            }),
            nullptr);
  QWidget* viewport = panel->List()->viewport();
  TMasterZoomer* zoomer = panel->Zoomer();
  ASSERT_NE(zoomer, nullptr);
  EXPECT_FALSE(zoomer->isVisible());
  // Sends the move straight to the viewport with no button held, so the real pointer plays no
  // part. sendEvent returns after the event is handled, which is why the zoomer is checked without
  // a wait.
  const auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  moveTo(TileCentre(0));
  ASSERT_TRUE(zoomer->isVisible());
  EXPECT_EQ(zoomer->Title()->text(), panel->Tile(0)->MasterPage()->Title());
  EXPECT_EQ(zoomer->size(), QSize(164, 164));
  // Going directly from one tile to the next changes the title while the panel stays up.
  moveTo(TileCentre(1));
  EXPECT_EQ(zoomer->Title()->text(), panel->Tile(1)->MasterPage()->Title());
  EXPECT_TRUE(zoomer->isVisible());
  moveTo(QPoint(viewport->width() - 3, viewport->height() - 3));
  EXPECT_FALSE(zoomer->isVisible());
}

TEST_F(MasterPanelWindowTest, AChineseTitleIsFoundByItsPinyinAndTheChoicePlacesIt) {
  const QString id = QString::fromUtf8("页头");
  ASSERT_NE(Open([&](TFeskDocument* document) {
              AddShapeMaster(document, QStringLiteral("Footer"));
              AddShapeMaster(document, id);
            }),
            nullptr);
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  // The language is shared by the whole process. A destructor restores it even when a failed
  // ASSERT leaves the test early, so later tests find their English texts.
  struct TBackToEnglish {
    ~TBackToEnglish() { GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")); }
  } restore;
  TLsSearchEdit* search = panel->SearchEdit();
  search->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
  // The two characters read ye and tou in pinyin, so their initials are y and t. Footer has no y
  // and must not match, which leaves one row.
  QTest::keyClicks(search, QStringLiteral("yt"));
  // The search runs some time after the last key, so the wait needs both the pending search to end
  // and the popup to open.
  ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  ASSERT_EQ(search->ListView()->ShowCount(), 1);
  TSearchListViewItem* row = search->ListView()->GetItem(0);
  ASSERT_TRUE(WaitUntil([&] { return row->isVisible(); }));
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
  EXPECT_EQ(Instances(), QStringList{id});
}

}  // namespace
}  // namespace tavlo::test
