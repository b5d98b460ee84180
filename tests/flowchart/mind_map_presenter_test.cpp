// The mind map's presenter and view over a saved project, with the real worker:
// the node actions offered by the view, leaving with and without changes, the
// write-back veil, a write-back that cannot bind, and the picture export.

#include "flowchart/mindmap/mind_map_presenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <limits>

#include "app/file_dialog_answer.h"
#include "app/modal_recorder.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_frame.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "flowchart/mindmap/mind_map_presenter_export.h"
#include "flowchart/mindmap/trash_content.h"
#include "mind_map_presenter_fixture.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

using namespace mindmap;
using A = TMindMapAction;

// Adds a presenter and its view to the opened project and records each closing, so a test can act
// through the presenter, the worker or the real buttons and then look at the document.
class MindMapPresenterTest : public MindMapProjectFixture {
 protected:
  // The presenter goes first, while the manager and the form it was given still exist. The theme
  // and gradient settings are global and would otherwise carry over into the next test.
  void TearDown() override {
    delete presenter.data();
    GetAppOption().MindMap().Theme.clear();
    GetAppOption().MindMap().IsNodeGradient = false;
    MindMapProjectFixture::TearDown();
  }

  // The project must be open before LoadProject, and the view must exist before the project is
  // loaded into it. A test that calls this twice has to delete the old presenter first, since the
  // pointer is simply overwritten.
  void OpenMap(const std::function<void(TFeskDocument*)>& AExtra = {}) {
    Open(MakeProject(QStringLiteral("Map"), AExtra));
    form->show();
    presenter = new TMindMapPresenter(form.get());
    presenter->CreateView(form.get());
    presenter->Show();
    presenter->LoadProject(manager.get());
    presenter->FOnClose = [this](bool AChanged) { closes << AChanged; };
    Frame()->setGeometry(form->rect());
    // Without this wait the delayed selection of C could arrive in the middle of a test and
    // replace the node it had just selected.
    Frame()->show();
    // The last open page, C, is selected a moment after the map is built.
    ASSERT_TRUE(WaitUntil([&] { return Worker()->SelNode() != nullptr; }));
  }

  TFrame_MindMap* Frame() const { return dynamic_cast<TFrame_MindMap*>(presenter->MindMapView()); }
  TDiagramWorker* Worker() const { return presenter->MindMapContent(); }
  // The walk is not stopped at a match, so the null check keeps the first one. Copies share their
  // original's title, and the result is then the first in walking order, or null if no node has
  // the title.
  TNode* MapNode(const QString& ATitle) const {
    TNode* found = nullptr;
    Worker()->EnumItems(Worker()->RootNode(), [&](TNode* ANode) {
      if (found == nullptr && ANode->Title() == ATitle) found = ANode;
    });
    return found;
  }
  // What the node menu offers, as the view updates it before opening.
  QStringList Offered() const {
    // The enabled states are brought up to date first, because they depend on the current
    // selection. Names come back in menu order, and the tests compare that order too.
    Frame()->UpdateActionList();
    QStringList names;
    for (QAction* action : Frame()->GetMindMapPopupMenu()->actions()) {
      if (!action->isSeparator() && action->isEnabled()) names << action->objectName();
    }
    return names;
  }
  QToolButton* Button(const char* AName) const { return Frame()->findChild<QToolButton*>(AName); }

  // Becomes null when the presenter is deleted, so deleting through it a second time does nothing.
  QPointer<TMindMapPresenter> presenter;
  // Gets one entry for each closing reported, true if the map had been changed.
  QList<bool> closes;
};

TEST_F(MindMapPresenterTest, TheMenuOffersWhatTheSelectionAllows) {
  OpenMap();
  const QStringList all = {"Act_NewChild", "Act_NewSibling", "Act_NewChildModul", "Act_NewSiblingModul",
                           "Act_Delete",   "Act_Copy",       "Act_Cut"};
  struct Case {
    const char* selected;
    QStringList offered;
  };
  // With nothing selected no action is open, and the root can only receive children, since it has
  // no siblings and cannot be removed or copied. Paste is missing from the full list because
  // nothing has been copied yet.
  const std::vector<Case> cases = {
      {"", {}},
      {"root", {"Act_NewChild", "Act_NewChildModul"}},
      {"D", all},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.selected);
    const QString name = QString::fromLatin1(test.selected);
    if (name.isEmpty()) {
      Worker()->SelNone();
    } else {
      Worker()->SetSel(name == "root" ? Worker()->RootNode() : MapNode(name));
    }
    EXPECT_EQ(Offered(), test.offered);
    // Renaming is asked of the presenter directly, as the expected menu lists have no entry for
    // it.
    EXPECT_EQ(presenter->CanExecuteAction(A::maRename), name == "D");
  }
}

TEST_F(MindMapPresenterTest, PasteIsOfferedOutsideTheCopiedBranchAndOnceAfterACut) {
  OpenMap();
  Worker()->SetSel(MapNode("F"));
  presenter->ExecuteAction(A::maCopy);
  // F is the copied node itself and A lies inside it; pasting into either would put the branch
  // within itself.
  for (const char* inside : {"F", "A"}) {
    Worker()->SetSel(MapNode(inside));
    EXPECT_FALSE(Offered().contains("Act_PasteChild")) << inside;
  }
  Worker()->SetSel(MapNode("C"));
  EXPECT_TRUE(Offered().contains("Act_PasteChild"));
  // After a copy the clipboard stays filled, so the same branch can be pasted under C and again
  // under D, and each paste makes its own node.
  presenter->ExecuteAction(A::maPasteChild);
  Worker()->SetSel(MapNode("D"));
  presenter->ExecuteAction(A::maPasteChild);
  TNode* c = MapNode("C");
  TNode* d = MapNode("D");
  ASSERT_EQ(c->Items().size(), 1);
  ASSERT_EQ(d->Items().size(), 1);
  EXPECT_NE(c->Items().first(), d->Items().first());
  // The copy brings F's two pages along. It is not a source node, yet it still carries the page ID
  // of the folder it was copied from.
  EXPECT_EQ(c->Items().first()->Items().size(), 2);
  EXPECT_FALSE(c->Items().first()->IsSourceNode());
  EXPECT_EQ(c->Items().first()->PageID(), MapNode("F")->PageID());

  Worker()->SetSel(d);
  presenter->ExecuteAction(A::maCut);
  Worker()->SetSel(MapNode("C"));
  EXPECT_TRUE(Offered().contains("Act_PasteChild"));
  presenter->ExecuteAction(A::maPasteChild);
  // A cut moves the very same node, so the pointer d is still good and only its parent has
  // changed. The paste uses up the clipboard, so no further paste is offered.
  EXPECT_EQ(d->ParentNode(), MapNode("C"));
  EXPECT_FALSE(Offered().contains("Act_PasteChild"));
}

TEST_F(MindMapPresenterTest, LeavingWithoutAChangeLeavesTheProjectUntouched) {
  OpenMap();
  const QString before = Snapshot();
  // The mark is cleared just before closing, so finding it set afterwards could only come from the
  // closing itself.
  Document()->SetIsModified(false);
  QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
  EXPECT_EQ(closes, QList<bool>({false}));
  EXPECT_FALSE(Document()->GetIsModified());
  EXPECT_EQ(Snapshot(), before);
  QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
  EXPECT_EQ(closes.size(), 1) << "a second close does nothing";
}

// The stored theme opens the map; the combo box changes it and leaving
// stores it; the zoom buttons (hidden, handled all the same) step by 0.1.
TEST_F(MindMapPresenterTest, TheSettingsOpenTheMapAndTheToolBarChangesThem) {
  // An unknown name and an empty setting both fall back to the blue theme.
  for (const auto& [stored, theme] : std::vector<std::pair<QString, TWorkerTheme>>{
           {"wtRed", TWorkerTheme::wtRed}, {"Purple", TWorkerTheme::wtBlue}, {"", TWorkerTheme::wtBlue}}) {
    SCOPED_TRACE(stored.toStdString());
    delete presenter.data();
    // The setting is stored before the map is opened, because that is when it is read.
    GetAppOption().MindMap().Theme = stored;
    OpenMap();
    EXPECT_EQ(Worker()->Theme(), theme);
    // The combo box lists the themes in the order of the enum, so an index and a theme value are
    // interchangeable.
    EXPECT_EQ(Frame()->findChild<QComboBox*>("Cmb_Theme")->currentIndex(), static_cast<int>(theme));
  }
  Frame()->findChild<QComboBox*>("Cmb_Theme")->setCurrentIndex(static_cast<int>(TWorkerTheme::wtGreen));
  EXPECT_EQ(Worker()->Theme(), TWorkerTheme::wtGreen);
  // click() triggers the button although it is hidden. One step takes the zoom from 1.0 to 1.1,
  // shown as 110%.
  Button("Btn_ScaleAdd")->click();
  EXPECT_EQ(Frame()->findChild<QLabel*>("Txt_ScaleDisplay")->text(), QStringLiteral("110%"));
  EXPECT_FALSE(Button("Btn_ScaleAdd")->isVisible()) << "the zoom controls stay hidden";
  QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
  EXPECT_EQ(GetAppOption().MindMap().Theme, QStringLiteral("wtGreen"));
}

// The edits made on the map, then left, saved and opened again.
TEST_F(MindMapPresenterTest, EditsOnTheMapAreWrittenBackSavedAndReopened) {
  OpenMap();
  // The IDs are read before any edit, so that the reopened project can be checked for which nodes
  // kept theirs and which got new ones.
  const QString c = ID("C"), d = ID("D"), t = ID("T"), a = ID("A"), b = ID("B");
  // Stands in for typing into the open title editor. The editor must already be open, which the
  // first check makes sure of.
  const auto title = [&](TNode* ANode, const QString& ATitle) {
    ASSERT_TRUE(ANode->IsEditTitle());
    ANode->Edit()->setText(ATitle);
    ANode->CommitTitle();
  };
  Worker()->SetSel(MapNode("B"));
  presenter->ExecuteAction(A::maRename);
  // B is renamed and then deleted along with F. The trash of the reopened project still lists it
  // as "B", so the new title does not reach a page that ends up in the trash.
  title(MapNode("B"), QStringLiteral("Bee"));
  Worker()->SetSel(MapNode("D"));
  presenter->ExecuteAction(A::maCopy);
  Worker()->SetSel(Worker()->RootNode());
  // Pasting twice under the root adds two copies of D after the original.
  presenter->ExecuteAction(A::maPasteChild);
  presenter->ExecuteAction(A::maPasteChild);
  Worker()->SetSel(MapNode("C"));
  presenter->ExecuteAction(A::maNewChild);
  title(MapNode("C")->Items().first(), QStringLiteral("N1"));
  Worker()->SetSel(MapNode("F"));
  presenter->ExecuteAction(A::maDelete);
  // The root now holds C, D and two copies. MapNode finds the original D first, and moving it
  // gives D, C, copy, copy; the restored T then goes to the end.
  Worker()->MoveNodeBefore(MapNode("D"), MapNode("C"));
  Worker()->RestoreTrashPage(Worker()->RootNode(), static_cast<TFeskPage*>(Node("T")));
  // Deleting F put A and B in the trash list behind T, and restoring T leaves just those two.
  EXPECT_EQ(presenter->TrashContent()->TrashPageList(), QStringList({a, b}));
  QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
  ASSERT_EQ(closes, QList<bool>({true}));
  ASSERT_TRUE(manager->Save()) << factory.alerts.join(u'\n').toStdString();
  // The presenter is removed before Open, which destroys the manager whose project it shows.
  delete presenter.data();
  const QString saved = manager->FileName();
  Open(saved);

  TFeskAbstractNode* main = Document()->GetMainModule();
  ASSERT_EQ(ChildTitles(main), QStringList({"D", "C", "D", "D", "T"}));
  const TFeskNodeList top = main->AllNodeItems();
  // Moving D and restoring T keep their IDs, so other data that refers to these pages by ID still
  // fits.
  EXPECT_EQ(top[0]->ID(), d);
  EXPECT_EQ(top[1]->ID(), c);
  EXPECT_EQ(top[4]->ID(), t);
  EXPECT_EQ(ChildTitles(top[1]), QStringList({"N1"}));
  QSet<QString> ids{a, b, c, d, t};
  // The two copies and the new page N1 need IDs of their own. Each one is added to the set after
  // its check, so they are compared with each other as well as with the old pages.
  for (TFeskAbstractNode* made : {top[2], top[3], top[1]->AllNodeItems().first()}) {
    EXPECT_FALSE(ids.contains(made->ID())) << made->Title().toStdString();
    ids.insert(made->ID());
  }
  // Index 0 is the original D and 2 and 3 are its copies, which must have taken over its stored
  // controls.
  for (int i : {0, 2, 3}) EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[i])), QStringLiteral("d1;d2;"));
  EXPECT_EQ(ControlsText(static_cast<TFeskPage*>(top[1])), QStringLiteral("c1;"));
  EXPECT_EQ(ChildTitles(Document()->GetTrashModule()), QStringList({"A", "B"}));
  // Only the folder's pages go to the trash; the folder itself is gone from both places.
  EXPECT_EQ(Node("F"), nullptr);
}

// A new sibling folder opens its editor at once, a sibling page four 100 ms
// ticks later, and only while it is still the selected node.
TEST_F(MindMapPresenterTest, ANewSiblingPageOpensItsEditorAfterFourTicksWhileSelected) {
  OpenMap();
  Worker()->SetSel(MapNode("D"));
  presenter->ExecuteAction(A::maNewSiblingModul);
  TNode* folder = Worker()->SelNode();
  ASSERT_NE(folder, MapNode("D"));
  EXPECT_TRUE(folder->IsEditTitle());
  // The folder's editor is closed so that it cannot interfere with the page case that follows.
  folder->CancelEdit();

  Worker()->SetSel(MapNode("D"));
  QElapsedTimer clock;
  // The clock starts before the action, so the measured time covers the whole delay. Four ticks
  // make about 400 ms, and the limit of 350 leaves room for timer tolerance.
  clock.start();
  presenter->ExecuteAction(A::maNewSibling);
  TNode* page = Worker()->SelNode();
  ASSERT_EQ(page, Worker()->RootNode()->Items().last()) << "appended last, not after D";
  EXPECT_FALSE(page->IsEditTitle());
  ASSERT_TRUE(WaitUntil([&] { return page->IsEditTitle(); }));
  EXPECT_GE(clock.elapsed(), 350);
  // The timer must stop once it has opened the editor, or it would go on ticking for nothing.
  EXPECT_FALSE(Worker()->NewSiblingNodeTimer()->isActive());
  page->CancelEdit();

  Worker()->SetSel(MapNode("D"));
  presenter->ExecuteAction(A::maNewSibling);
  TNode* second = Worker()->SelNode();
  // The selection moves to C before the four ticks are over. The timer still runs out and stops,
  // but no editor opens on the page that was left.
  Worker()->SetSel(MapNode("C"));
  ASSERT_TRUE(WaitUntil([&] { return !Worker()->NewSiblingNodeTimer()->isActive(); }));
  EXPECT_FALSE(second->IsEditTitle()) << "the selection moved on";
}

// The veil shows while the tree is written back, for large maps only.
TEST_F(MindMapPresenterTest, TheVeilShowsForALargeMapOnly) {
  // The two sizes lie on either side of 200 pages, the limit used in the check below.
  for (int pages : {20, 300}) {
    SCOPED_TRACE(pages);
    delete presenter.data();
    closes.clear();
    OpenMap([pages](TFeskDocument* ADocument) {
      for (int i = 0; i < pages; ++i) ADocument->AddPage(ADocument->GetMainModule(), QStringLiteral("P%1").arg(i));
    });
    Worker()->SetSel(Worker()->RootNode());
    // Closing an unchanged map writes nothing back, so one edit is needed for the veil to have a
    // reason to appear.
    presenter->ExecuteAction(A::maNewChildModul);
    QString seen = QStringLiteral("none");
    // mouseClick returns only after closing has run, so the look at the windows has to be queued
    // beforehand. It sees the veil if events are processed while the tree is being written back.
    QTimer::singleShot(0, [&] {
      for (auto* veil : QApplication::allWidgets()) {
        auto* window = qobject_cast<TFullScreenAlertWindow*>(veil);
        if (window != nullptr && window->isVisible()) seen = window->InfoTitle()->text();
      }
    });
    QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
    EXPECT_EQ(closes, QList<bool>({true}));
    EXPECT_EQ(seen, pages > 200 ? QStringLiteral("Generating project...") : QStringLiteral("none"));
    EXPECT_TRUE(Document()->GetIsModified());
    // The folder added on the map has arrived in the document under its default title, as the last
    // child.
    EXPECT_EQ(ChildTitles(Document()->GetMainModule()).last(), QStringLiteral("Folder"));
  }
}

// A page removed behind the map's back: the error is shown, the project is as
// it was and the map stays open with its edits.
TEST_F(MindMapPresenterTest, AWriteBackThatCannotBindKeepsTheMapOpenAndTheProjectAsItWas) {
  OpenMap();
  Worker()->SetSel(MapNode("C"));
  presenter->ExecuteAction(A::maNewChildModul);
  TFeskAbstractNode* d = Node("D");
  // The map still has a node for D, but the document no longer has the page it stands for. The
  // pointer d must not be used after this.
  d->ParentNode()->RemoveNode(d, true);
  // Taken after the removal, so the comparison covers what the failed write-back does and not the
  // removal itself.
  const QString before = Snapshot();
  // The recorder has to exist before the click, so that the error window is caught and does not
  // wait for a person.
  ModalRecorder alerts;
  QTest::mouseClick(Button("Btn_Close"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !alerts.shown.isEmpty(); }));
  EXPECT_TRUE(alerts.shown.first().contains("UnKnown Error.")) << alerts.shown.first().toStdString();
  // No closing is reported, because the map stays open.
  EXPECT_TRUE(closes.isEmpty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Frame()->isVisible());
  // The map must accept input again after the failure, and the folder added before it must still
  // be there, so that no work is lost.
  EXPECT_TRUE(Worker()->IsEnable());
  EXPECT_NE(MapNode("Folder"), nullptr);
}

// Deleting a folder hands its source pages to the trash list at once.
TEST_F(MindMapPresenterTest, DeletingAFolderListsItsPagesInTheTrash) {
  OpenMap();
  EXPECT_EQ(presenter->TrashContent()->TrashPageList(), QStringList({ID("T")}));
  Worker()->SetSel(MapNode("F"));
  presenter->ExecuteAction(A::maDelete);
  // Pages are appended in the folder's order, behind what the list already held. F itself is not
  // listed.
  EXPECT_EQ(presenter->TrashContent()->TrashPageList(), QStringList({ID("T"), ID("A"), ID("B")}));
  EXPECT_EQ(presenter->TrashContent()->count(), 3);
  // Handing in a page that is already listed succeeds without adding it again, whereas an empty
  // list is refused.
  EXPECT_TRUE(presenter->TrashContent()->RecycleNode({ID("A")}));
  EXPECT_EQ(presenter->TrashContent()->count(), 3) << "listed once";
  EXPECT_FALSE(presenter->TrashContent()->RecycleNode({}));
}

// ATile limits the side of one rendered piece, so a very large value gives the whole picture in a
// single pass.
QImage Render(TDiagramWorker* AWorker, int ATile) { return RenderMindMapImage(*AWorker, ATile); }

// Wider than a tile at zoom 3: the tiles put together equal one render, and the
// file holds that picture.
TEST_F(MindMapPresenterTest, AWideMapIsExportedFromTilesEqualToOneRender) {
  // The long title makes one node so wide that, at zoom 3, the picture needs more than one tile.
  OpenMap([](TFeskDocument* ADocument) {
    ADocument->AddPage(ADocument->GetMainModule(), QString(160, QLatin1Char('W')));
  });
  presenter->SetContentScale(3);
  // No selection outline, whose colour follows the focus the file dialog takes.
  Worker()->SelNone();
  const QImage tiled = Render(Worker(), kMindMapExportTileSize);
  // Makes sure that the picture really is split; otherwise the comparison below would prove
  // nothing.
  ASSERT_GT(tiled.width(), kMindMapExportTileSize);
  const QImage whole = Render(Worker(), std::numeric_limits<int>::max());
  // The comparison is pixel by pixel, so a gap, an overlap or a shift at a tile's edge would fail
  // it.
  EXPECT_EQ(tiled, whole);
  const QString file = folder + QStringLiteral("/map.png");
  // The answer to the file dialog is prepared before the click that opens it.
  FileDialogAnswer answer(file);
  ModalRecorder alerts;
  QTest::mouseClick(Button("Btn_ExportBitmap"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !alerts.shown.isEmpty(); }));
  EXPECT_TRUE(alerts.shown.first().contains("Export completed.")) << alerts.shown.first().toStdString();
  // Images of different formats never compare equal, so the loaded file is first brought to the
  // format of the render.
  const QImage written = QImage(file).convertToFormat(whole.format());
  EXPECT_EQ(written.size(), whole.size());
  EXPECT_EQ(written, whole);
}

// A map smaller than its view: the file holds the nodes with a margin, not the
// view's empty space, and no outline of the selected node.
TEST_F(MindMapPresenterTest, TheExportedPictureIsTheMapWithoutTheSelection) {
  OpenMap();
  // A node must be selected, or the missing outline further down would say nothing.
  ASSERT_NE(Worker()->SelNode(), nullptr);
  QRectF nodes;
  Worker()->EnumItems(Worker()->RootNode(), [&](TNode* ANode) { nodes |= ANode->sceneBoundingRect(); });
  const int margin = 24;
  // The nodes' common rectangle gets 24 on every side, 48 more in each direction, and is then
  // widened to whole pixels.
  const QSize expected = nodes.adjusted(-margin, -margin, margin, margin).toAlignedRect().size();
  // The map has to be narrower than its view, so that an export of the whole view would give a
  // different size.
  ASSERT_LT(expected.width(), Worker()->viewport()->width());
  const QString file = folder + QStringLiteral("/small.png");
  FileDialogAnswer answer(file);
  ModalRecorder alerts;
  QTest::mouseClick(Button("Btn_ExportBitmap"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !alerts.shown.isEmpty(); }));
  const QImage written(file);
  written.save(OutputFolder() + QStringLiteral("/mind_map_export.png"));
  EXPECT_EQ(written.size(), expected);
  // Every node's outline colour is the selection's, whatever the focus.
  int outline = 0;
  // Counts the pixels that have the outline colour; a single one means that the selection was
  // drawn into the file.
  for (int y = 0; y < written.height(); ++y)
    for (int x = 0; x < written.width(); ++x) outline += written.pixel(x, y) == 0xFFA0A0A0u;
  EXPECT_EQ(outline, 0);
  EXPECT_NE(Worker()->SelNode(), nullptr) << "the selection stays on the map";
  // Leaving the outline out of the picture must not cost the user the selection on the map.
  EXPECT_TRUE(Worker()->SelNode()->Selected());
}

TEST_F(MindMapPresenterTest, APictureTooLargeForOneSurfaceFailsAndWritesNothing) {
  // The 3000-letter title makes the picture very wide and the 80 pages make it tall, and zoom 3
  // multiplies both.
  OpenMap([](TFeskDocument* ADocument) {
    ADocument->AddPage(ADocument->GetMainModule(), QString(3000, QLatin1Char('W')));
    for (int i = 0; i < 80; ++i) ADocument->AddPage(ADocument->GetMainModule(), QStringLiteral("P%1").arg(i));
  });
  presenter->SetContentScale(3);
  const QString file = folder + QStringLiteral("/huge.png");
  FileDialogAnswer answer(file);
  ModalRecorder alerts;
  QTest::mouseClick(Button("Btn_ExportBitmap"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !alerts.shown.isEmpty(); }));
  EXPECT_TRUE(alerts.shown.first().contains("Export failed.")) << alerts.shown.first().toStdString();
  // A failed export must not leave an empty or partial file behind.
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(Frame()->isVisible());
}

// The export's dialog, 624 x 412 with its frame, goes where it hides the least
// of the map's nodes, the usual centred place first.
TEST(MindMapDialogPlaceTest, TheDialogGoesWhereItHidesTheLeastOfTheMap) {
  const QSize frame(624, 412);
  const QRect wide(0, 0, 1920, 1080);
  const QRect screen(0, 0, 1280, 1024);
  // The gap to the map is 8. In the first row the map ends at x = 1160, so the dialog starts at
  // 1168; its middle row is 539, and 539 - 206 gives 333. On the left, 700 - 8 - 624 gives 68, and
  // below, 268 + 197 + 8 gives 473.
  const struct {
    const char* what;
    QRect map, bounds;
    // In the last row the place above the map would start at 220 - 8 - 412 = -200 and is pushed to
    // 0. There the dialog covers 192 of the map's 200 rows, while the centred place covers all of
    // them. With no map, (-50, 900) is moved inside to (0, 1024 - 412 = 612).
    QPoint centred, expected;
  } cases[] = {
      {"room on the right: beside it, level with the map's middle", QRect(760, 440, 400, 200), wide,
       QPoint(648, 334), QPoint(1168, 333)},
      {"no room on the right, room on the left", QRect(700, 300, 500, 200), screen, QPoint(328, 306),
       QPoint(68, 193)},
      {"room below only", QRect(397, 268, 402, 197), screen, QPoint(288, 144), QPoint(285, 473)},
      {"the map away from the centre: the usual place", QRect(20, 60, 200, 100), screen, QPoint(328, 306),
       QPoint(328, 306)},
      {"the map fills the screen: the usual place", screen, screen, QPoint(328, 306), QPoint(328, 306)},
      {"no map: the usual place, inside the screen", QRect(), screen, QPoint(-50, 900), QPoint(0, 612)},
      {"no place misses the map: the one hiding least", QRect(200, 220, 400, 200), QRect(0, 0, 800, 600),
       QPoint(88, 114), QPoint(87, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint place = MindMapDialogPlace(c.map, frame, c.bounds, c.centred);
    EXPECT_EQ(place, c.expected);
    // Whatever place is chosen, the whole dialog with its frame must lie within the bounds.
    EXPECT_TRUE(c.bounds.contains(QRect(place, frame)));
  }
}

}  // namespace
}  // namespace tavlo::test
