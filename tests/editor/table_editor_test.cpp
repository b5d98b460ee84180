// The table's editing overlay on a real page editor, driven by Qt Test input
// on the view, and the undo of every table edit.

#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QMenu>
#include <QTimer>

#include "components/base/component_commands.h"
#include "components/base/fesk_factory.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_undo.h"
#include "core/range.h"
#include "editor/overlays/table_editor.h"
#include "frame_drag_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using table_views::TTableEditor;

// Drives a newly made 3 by 3 table on a page editor with mouse, key and menu input, and in places
// with direct calls, then checks sizes, texts, selection and undo steps. The overlay is hidden
// while the table is selected as a whole, so tests that use it enter cell mode first, and again
// after an edit that may have left that mode. Points on headers and handles are worked out anew
// after an edit, since these move with the table. The undo tests compare the element's XML text,
// so whatever is written there counts as a change.
class TableEditorTest : public FrameDragTest {
 protected:
  static void SetUpTestSuite() {
    FrameDragTest::SetUpTestSuite();
    // CreateNewCom asks for the kind by this name, so it is registered before the first SetUp
    // runs.
    FeskFactory().RegisterKind<TFeskTable>(QStringLiteral("Table"));
  }
  void SetUp() override {
    FrameDragTest::SetUp();
    table = qobject_cast<TFeskTable*>(root->CreateNewCom(QStringLiteral("Table"), QPointF(100, 100), false, QString()));
    // A failure here is fatal in SetUp, so GoogleTest skips the test body and the tests can use
    // the table without a check for null.
    ASSERT_NE(table, nullptr);
    table->SetPosition(QPointF(100, 100));
    // Qt gives keyboard focus within the active window, so the window is activated before a test
    // sends keys.
    Viewport()->window()->activateWindow();
    QApplication::setActiveWindow(Viewport()->window());
  }
  TTableEditor* Overlay() const { return frame->TableEditor(); }
  // A fresh table in place of the last, nothing selected.
  void NewTable() {
    // Selection and frame let go of the old table before it is deleted. Pointers taken earlier to
    // that table, its cells or its overlay items must not be used afterwards.
    root->SelNone(false);
    frame->Refresh();
    root->DeleteCom2(table, false, false, false);
    table = qobject_cast<TFeskTable*>(root->CreateNewCom(QStringLiteral("Table"), QPointF(100, 100), false, QString()));
    ASSERT_NE(table, nullptr);
    table->SetPosition(QPointF(100, 100));
  }
  // The centre of a cell on the page.
  QPointF CellAt(int r, int c) const { return table->Position() + table->Facade()->GetCell(r, c)->GetArea().center(); }
  // A plain offset from the table's corner. Negative values reach what lies outside the table:
  // (-4, 40) is the band at its left, (-28, 45) a row header.
  QPointF PageOf(QPointF tableLocal) const { return table->Position() + tableLocal; }
  void Click(QPointF at, Qt::KeyboardModifiers keys = {}) {
    Move(at, keys);
    Press(at, keys);
    Release(at, keys);
  }
  // As a window system delivers it: press, release, double click, release.
  void DoubleClick(QPointF at) {
    Click(at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(at));
    Release(at);
  }
  // The mouse helpers take page points, so the handle's centre goes from its own coordinates to
  // the scene and from there to the frame's parent item.
  QPointF SeparateCentre(table_views::TSeparateLine* line) {
    return frame->parentItem()->mapFromScene(line->mapToScene(line->LocalRect().center()));
  }
  // Selects the table, then a click on the cell puts it into cell mode.
  void EnterCellMode(int r = 0, int c = 0) {
    Click(CellAt(r, c));
    // On an unselected table the first click only selects it, so a second one is needed. On a
    // table already selected the first click enters cell mode and this one is skipped.
    if (table->IsSelectTable()) Click(CellAt(r, c));
  }
  // A merged cell is given by its top-left slot. Points hold the column in x and the row in y, the
  // reverse of the (r, c) order of CellAt: the cell at row 0, column 1 comes back as QPoint(1, 0).
  QList<QPoint> SelectedSlots() const {
    QList<QPoint> found;
    for (TCellWrapper* cell : table->GetSelectorService()->SelectedCells()) {
      found << cell->GetIndexBounds().topLeft();
    }
    return found;
  }
  void Key(int key, Qt::KeyboardModifiers keys = {}) {
    // QTest sends keys straight to the widget it is given, so the target has to follow the state:
    // the text control while the cell editor is open, the view otherwise.
    QWidget* target = Overlay()->IsInputerPopup() ? static_cast<QWidget*>(Overlay()->EditControl()) : View();
    QTest::keyClick(target, static_cast<Qt::Key>(key), keys);
  }
  // The target is chosen once, before the first character. When the text itself opens the editor,
  // the rest still goes to the view, whose scene passes keys on to its focus item.
  void Type(const QString& text) { QTest::keyClicks(Overlay()->IsInputerPopup() ? static_cast<QWidget*>(Overlay()->EditControl()) : View(), text); }
  QGraphicsView* View() { return harness.ScrollArea().View(); }
  QString Cell(int r, int c) const { return table->Facade()->GetCell(r, c)->Text(); }
  // Opens the overlay's menu by a right press, reads its entries and takes one
  // of them by keys (or closes it).
  QMap<QString, bool> RightPressMenu(QPointF at, const QString& choose = {}) {
    Move(at);
    Press(at, {}, Qt::RightButton);
    QMap<QString, bool> entries;
    QMenu* menu = Overlay()->PopupMenu();
    // The menu need not be visible as soon as the press returns, so this waits. If it does not
    // open, the button is released and the map stays empty, which the callers' default values then
    // answer for.
    if (!WaitUntil([&] { return menu->isVisible(); })) {
      ADD_FAILURE() << "the menu does not open";
      Release(at, {}, Qt::RightButton);
      return entries;
    }
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.insert(action->text(), action->isEnabled());
      if (action->text() == choose) chosen = action;
    }
    // An entry is taken by making it active and pressing Return. When no entry matches, Escape
    // closes the menu without running one, so the same helper serves to look at the entries alone.
    if (chosen != nullptr) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      QTest::keyClick(menu, Qt::Key_Escape);
    }
    EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
    // The right button stays down until the menu has closed; releasing it here lets the next press
    // start from a clean state.
    Release(at, {}, Qt::RightButton);
    return entries;
  }

  TFeskTable* table = nullptr;
};

TEST_F(TableEditorTest, APlainClickOnASelectedTableEntersCellModeAndTheBandReturns) {
  Select({table});
  EXPECT_TRUE(table->IsSelectTable());
  EXPECT_FALSE(Overlay()->isVisible());
  // The overlay already knows its table while still hidden; entering cell mode then only has to
  // show it.
  EXPECT_EQ(Overlay()->Master(), static_cast<ITable*>(table));
  Click(CellAt(1, 1));
  ASSERT_EQ(root->SelItems(), TFeskComList{table});
  EXPECT_FALSE(table->IsSelectTable());
  EXPECT_TRUE(Overlay()->isVisible());
  EXPECT_EQ(SelectedSlots(), (QList<QPoint>{QPoint(1, 1)}));
  // The band: 4 outside the frame. A press there returns to table mode and drags the table.
  const QPointF band = PageOf(QPointF(-4, 40));
  Drag(band, band + QPointF(63, 47));
  EXPECT_TRUE(table->IsSelectTable());
  EXPECT_FALSE(Overlay()->isVisible());
  // The drag goes 63 to the right from x = 100, which gives 163 if taken in full. The bound of 140
  // proves the move without fixing the exact end position.
  EXPECT_GT(table->GetX(), 140) << "the band drags the table";
}

TEST_F(TableEditorTest, HeadersNameColumnsByLettersAndRowsFromOne) {
  // Letters have no zero digit: one letter covers 0 to 25, the 26 x 26 = 676 pairs cover 26 to
  // 701, so 702 starts the names of three letters. The cases stand on both sides of the carries,
  // where an error of one would show.
  const struct {
    int index;
    const char* letters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& c : cases) EXPECT_EQ(table_views::ColumnLetters(c.index), QString::fromLatin1(c.letters)) << c.index;
  EnterCellMode();
  ASSERT_EQ(Overlay()->RowBarItems().size(), 3);
  EXPECT_EQ(Overlay()->RowBarItems()[0]->Label(), QStringLiteral("1"));
  EXPECT_EQ(Overlay()->RowBarItems()[2]->Label(), QStringLiteral("3"));
  EXPECT_EQ(Overlay()->ColBarItems()[2]->Label(), QStringLiteral("C"));
}

TEST_F(TableEditorTest, TheOnlySelectedHeaderShowsAMenuButtonThatOpensTheMenu) {
  EnterCellMode();
  const auto onItem = [&](table_views::TBaseBarItem* item, QPointF local) {
    return frame->parentItem()->mapFromScene(item->mapToScene(local));
  };
  table_views::TBaseBarItem* row2 = Overlay()->RowBarItems()[1];
  table_views::TBaseBarItem* colA = Overlay()->ColBarItems()[0];
  EXPECT_FALSE(row2->IsShowPopupBtn()) << "hidden until selected";
  Click(onItem(row2, row2->LocalRect().center()));
  EXPECT_TRUE(row2->IsShowPopupBtn());
  EXPECT_FALSE(colA->IsShowPopupBtn());
  // Ctrl adds the third row to the selected second one, so neither is the only selected header any
  // more. The plain click on the column further down replaces both.
  Click(onItem(Overlay()->RowBarItems()[2], Overlay()->RowBarItems()[2]->LocalRect().center()), Qt::ControlModifier);
  EXPECT_FALSE(row2->IsShowPopupBtn()) << "two selected rows hide it";
  Click(onItem(colA, colA->LocalRect().center()));
  EXPECT_TRUE(colA->IsShowPopupBtn());
  EXPECT_FALSE(row2->IsShowPopupBtn());

  // Hovered it darkens; a click on it opens the menu and keeps the selection.
  const QPointF button = onItem(colA, colA->PopupBtnRect().center());
  EXPECT_EQ(colA->PopupBtnFill(), 0xFF666666u);
  Move(button);
  EXPECT_EQ(colA->PopupBtnFill(), 0xFF000000u);
  // The button lies inside the header, where a press would otherwise select the column. The
  // selection is kept here to show that a press on the button goes to the menu alone.
  const QList<QPoint> before = SelectedSlots();
  Move(button);
  Press(button);
  QMenu* menu = Overlay()->PopupMenu();
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << "the column menu opens";
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
  Release(button);
  EXPECT_EQ(SelectedSlots(), before);
}

TEST_F(TableEditorTest, HeadersDrawLightedSelectedAndTheMenuButtonInTheirColours) {
  EnterCellMode();
  // One pixel of an item, rendered from the scene at scale 1.
  const auto pixelOf = [&](table_views::TBaseBarItem* item, QPointF local, const QString& picture) {
    // Source and target have the same size, so a point counted from the item's top-left corner is
    // also the pixel in the image. The scene is rendered, not the item alone, so whatever lies
    // over the header is in the picture too.
    const QRectF source = item->sceneBoundingRect();
    QImage image(source.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->scene()->render(&painter, QRectF(QPointF(), source.size()), source);
    painter.end();
    image.save(OutputFolder() + QStringLiteral("/table_header_%1.png").arg(picture));
    return image.pixel(local.toPoint());
  };
  table_views::TBaseBarItem* row1 = Overlay()->RowBarItems()[0];
  table_views::TBaseBarItem* row2 = Overlay()->RowBarItems()[1];
  // A selected cell lights its row's header.
  EXPECT_EQ(pixelOf(row1, QPointF(3, 3), QStringLiteral("lighted")), 0xFFBEEDF3u);
  Click(frame->parentItem()->mapFromScene(row2->mapToScene(row2->LocalRect().center())));
  ASSERT_TRUE(row2->IsShowPopupBtn());
  // Takes the pointer off the header before reading colours: a hovered button is filled with
  // 0xFF000000 and would not match the 0xFF666666 expected below.
  Move(QPointF(0, 0));
  EXPECT_EQ(pixelOf(row2, QPointF(3, 3), QStringLiteral("selected")), 0xFF41C7D6u);
  const QRectF b = row2->PopupBtnRect();
  EXPECT_EQ(pixelOf(row2, b.bottomRight() - QPointF(2, 2), QStringLiteral("selected")), 0xFF666666u);
  EXPECT_EQ(pixelOf(row2, b.topLeft() + QPointF(1, 1), QStringLiteral("selected")), 0xFF41C7D6u)
      << "the triangle leaves its top-left half";
}

TEST_F(TableEditorTest, TheRowAppendButtonAddsOneByAClickAndSeveralByADrag) {
  EnterCellMode();
  // Asked for again before each use, because the button moves down with every row added. The
  // offset of (8, 8) lands inside it.
  auto button = [&] { return Overlay()->mapToScene(Overlay()->AppendRowBtn()->Position() + QPointF(8, 8)); };
  auto page = [&](QPointF scene) { return frame->parentItem()->mapFromScene(scene); };
  Click(page(button()));
  EXPECT_EQ(table->RowHeights().size(), 4);
  if (table->IsSelectTable()) EnterCellMode();
  const QPointF from = page(button());
  // Held without a release so that the pending count can be read. Pulling 45 down stands for 2
  // rows, and only the release adds them: 4 + 2 = 6.
  DragHeld(from, from + QPointF(0, 45));
  EXPECT_EQ(Overlay()->AppendRowBtn()->AppendCount(), 2);
  Release(from + QPointF(0, 45));
  EXPECT_EQ(table->RowHeights().size(), 6);
  if (table->IsSelectTable()) EnterCellMode();
  const QPointF again = page(button());
  // A drag that ends at a count of zero must not fall back to the click's single row, so the table
  // keeps its 6.
  Drag(again, again + QPointF(40, 0));
  EXPECT_EQ(table->RowHeights().size(), 6) << "sideways adds none";
  if (table->IsSelectTable()) EnterCellMode();
  const QPointF far = page(button());
  DragHeld(far, far + QPointF(0, 1500));
  // The pull of 1500 is far past the limit; the button's offset has to stop at 980 or less while
  // the mouse goes on.
  EXPECT_LE(Overlay()->AppendRowBtn()->Offset(), 980);
  Release(far + QPointF(0, 1500));
}

TEST_F(TableEditorTest, RowHandlesClampAndColumnEdgesKeepOrPushTheWidth) {
  EnterCellMode();
  auto handleCentre = [&](table_views::TSeparateLine* line) {
    return frame->parentItem()->mapFromScene(line->mapToScene(line->LocalRect().center()));
  };
  QPointF h = handleCentre(Overlay()->RowSeparates()[0]);
  Drag(h, h + QPointF(0, -50));
  // Pulling up by 50 would leave less than the lower limit, so the height stops at 20. The pull of
  // 2000 below stops in the same way at the upper limit of 1000.
  EXPECT_EQ(table->RowHeights()[0], 20);
  if (table->IsSelectTable()) EnterCellMode();
  h = handleCentre(Overlay()->RowSeparates()[0]);
  Drag(h, h + QPointF(0, 2000));
  EXPECT_EQ(table->RowHeights()[0], 1000);
  // Makes the first row small again, since a row of 1000 pushes the handles used next far down the
  // page.
  table->ChangeRowHeight(0, 30, THotKey::tsmNormal);
  if (table->IsSelectTable()) EnterCellMode();
  // Between columns 2 and 3 (index 1 and 2).
  h = handleCentre(Overlay()->ColSeparates()[1]);
  Drag(h, h + QPointF(40, 0));
  // The columns start at 180 each. Without a key the handle moves the border between two
  // neighbours: 180 + 40 = 220 and 180 - 40 = 140, so the total stays 540.
  EXPECT_EQ(table->ColumnWidths(), (QList<float>{180, 220, 140}));
  EXPECT_EQ(table->Width(), 540);
  if (table->IsSelectTable()) EnterCellMode();
  h = handleCentre(Overlay()->ColSeparates()[1]);
  // With Ctrl the handle pushes the columns after it; the table then gives every column the width.
  Drag(h, h + QPointF(40, 0), Qt::ControlModifier, Qt::ControlModifier);
  // The dragged column goes from 220 to 260 and the others take the same width, so the table grows
  // to 780 instead of keeping its total.
  EXPECT_EQ(table->ColumnWidths(), (QList<float>{260, 260, 260}));
  // A still release changes nothing.
  if (table->IsSelectTable()) EnterCellMode();
  const QList<float> rows = table->RowHeights();
  h = handleCentre(Overlay()->RowSeparates()[1]);
  Click(h);
  EXPECT_EQ(table->RowHeights(), rows);
  // A double click fits a row to its text; on a column handle it does nothing.
  const QList<float> columns = table->ColumnWidths();
  DoubleClick(handleCentre(Overlay()->ColSeparates()[0]));
  EXPECT_EQ(table->ColumnWidths(), columns);
  // Makes the row taller than its text first; otherwise the fit might have nothing to take away
  // and the check below would prove nothing.
  table->ChangeRowHeight(1, 100, THotKey::tsmNormal);
  if (table->IsSelectTable()) EnterCellMode();
  DoubleClick(handleCentre(Overlay()->RowSeparates()[1]));
  EXPECT_LT(table->RowHeights()[1], 100);
}

TEST_F(TableEditorTest, TheMenuOffersMergeAndSplitByTheSelection) {
  EnterCellMode();
  QMap<QString, bool> menu = RightPressMenu(CellAt(0, 0));
  // The default is the opposite of what is expected, here and below, so an entry that is missing
  // or a menu that did not open fails the check as well.
  EXPECT_FALSE(menu.value(QStringLiteral("Merge cells"), true));
  EXPECT_FALSE(menu.value(QStringLiteral("Split cells"), true));
  Click(CellAt(0, 1), Qt::ControlModifier);
  ASSERT_EQ(SelectedSlots().size(), 2);
  menu = RightPressMenu(CellAt(0, 1));
  EXPECT_EQ(SelectedSlots().size(), 2) << "a right press inside keeps the selection";
  EXPECT_TRUE(menu.value(QStringLiteral("Merge cells"), false));
  RightPressMenu(CellAt(0, 1), QStringLiteral("Merge cells"));
  // After a merge both slots lead to one and the same cell object, so comparing the pointers is
  // enough to prove it.
  EXPECT_EQ(table->Facade()->GetCell(0, 0), table->Facade()->GetCell(0, 1));
  if (table->IsSelectTable()) EnterCellMode();
  Click(CellAt(0, 0));
  menu = RightPressMenu(CellAt(0, 0));
  EXPECT_TRUE(menu.value(QStringLiteral("Split cells"), false));
  menu = RightPressMenu(CellAt(2, 2));
  EXPECT_EQ(SelectedSlots(), (QList<QPoint>{QPoint(2, 2)})) << "a right press outside selects that cell alone";
}

// Slots read (column, row).
TEST_F(TableEditorTest, TypingOpensTheCellEditorAndKeysCommitAndMove) {
  EnterCellMode(0, 1);
  Type(QStringLiteral("x"));
  ASSERT_TRUE(Overlay()->IsInputerPopup());
  EXPECT_EQ(Overlay()->EditControl()->toPlainText(), QStringLiteral("x"));
  EXPECT_EQ(Overlay()->EditControl()->textCursor().position(), 1);
  // Typing opened the editor with the caret behind the text. Right then commits and selects the
  // next cell instead of moving a caret.
  Key(Qt::Key_Right);
  EXPECT_FALSE(Overlay()->IsInputerPopup());
  EXPECT_EQ(Cell(0, 1), QStringLiteral("x"));
  EXPECT_EQ(SelectedSlots(), (QList<QPoint>{QPoint(2, 0)}));
  Type(QStringLiteral("y"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(Overlay()->IsInputerPopup()) << "plain Return is a line break";
  Type(QStringLiteral("z"));
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("y\nz"));
  EXPECT_EQ(SelectedSlots(), (QList<QPoint>{QPoint(2, 1)}));
  Type(QStringLiteral("t"));
  // The selection stands at column 2 of row 1, the last column, so Tab wraps to column 0 of row 2.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Cell(1, 2), QStringLiteral("t"));
  EXPECT_EQ(SelectedSlots(), (QList<QPoint>{QPoint(0, 2)})) << "Tab goes on on the next row";
  Type(QStringLiteral("ab"));
  Key(Qt::Key_Escape);
  // Clicking another cell is the commit that stores the text left by Escape.
  Click(CellAt(1, 0));
  EXPECT_EQ(Cell(2, 0), QStringLiteral("ab")) << "Escape keeps the text for the next commit";
  Click(CellAt(1, 1), Qt::ControlModifier);
  Type(QStringLiteral("q"));
  EXPECT_FALSE(Overlay()->IsInputerPopup()) << "two cells take no typing";
}

TEST_F(TableEditorTest, ArrowsMoveTheCaretAfterAClickIntoTheEditor) {
  EnterCellMode();
  Type(QStringLiteral("abc"));
  // The click goes straight to the text control's viewport, not through the view. After typing
  // alone Right would commit and leave the cell, as the test before shows; after this click it has
  // to stay in the editor.
  QTest::mouseClick(Overlay()->EditControl()->viewport(), Qt::LeftButton, {}, QPoint(2, 5));
  Key(Qt::Key_Right);
  EXPECT_TRUE(Overlay()->IsInputerPopup());
}

// Every edit is one undo step whose undo gives the element before it and whose
// redo the element after it, byte for byte.
TEST_F(TableEditorTest, EveryTableEditIsOneUndoStep) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> edit;
  };
  // Here x is the row and y the column, the reverse of SelectedSlots: {{0, 0}, {1, 0}} is the
  // first column of rows 0 and 1. The old selection is cleared first because tsmCtrl adds to it,
  // and SelectChanged follows once all cells are in.
  const auto selectCells = [&](const QList<QPoint>& rc) {
    table->GetSelectorService()->ClearSelected();
    for (const QPoint& p : rc) {
      table->GetSelectorService()->SelectCell(table->Facade()->GetCell(p.x(), p.y()), THotKey::tsmCtrl);
    }
    table->SelectChanged();
  };
  // Sets a property by its name through the worker, so the undo step comes from that path and not
  // from a call on the table.
  const auto panel = [&](const char* name, const QVariant& value) {
    worker->AssignComPropValue({table}, QString::fromLatin1(name), false, nullptr, nullptr, value);
  };
  const auto none = [] {};
  // Each case splits into a prepare part, whose own undo steps are not counted, and the one edit
  // under test. The lambdas read the table member when they run, so they work on the table that
  // NewTable made for their case.
  const std::vector<Case> cases = {
      {"merge", [&] { EnterCellMode(); Click(CellAt(0, 1), Qt::ControlModifier); },
       [&] { RightPressMenu(CellAt(0, 1), QStringLiteral("Merge cells")); }},
      {"split", [&] { EnterCellMode(); selectCells({{0, 0}, {0, 1}}); table->ComboCell(); selectCells({{0, 0}}); },
       [&] { RightPressMenu(CellAt(0, 0), QStringLiteral("Split cells")); }},
      {"3 rows above", [&] { EnterCellMode(); },
       [&] { RightPressMenu(PageOf(QPointF(-28, 45)), QStringLiteral("Insert 3 rows above")); }},
      {"delete a column", [&] { EnterCellMode(); },
       [&] { RightPressMenu(PageOf(QPointF(270, -18)), QStringLiteral("Delete")); }},
      {"append 2 by drag", [&] { EnterCellMode(); },
       [&] {
         const QPointF from = frame->parentItem()->mapFromScene(Overlay()->mapToScene(Overlay()->AppendRowBtn()->Position() + QPointF(8, 8)));
         Drag(from, from + QPointF(0, 45));
       }},
      {"column handle drag", [&] { EnterCellMode(); },
       [&] {
         auto* line = Overlay()->ColSeparates()[0];
         const QPointF h = frame->parentItem()->mapFromScene(line->mapToScene(line->LocalRect().center()));
         Drag(h, h + QPointF(25, 0));
       }},
      {"row fit by double click",
       [&] {
         // A height of 100 leaves the double click something to shrink; a row that already fits
         // would not change the element.
         table->ChangeRowHeight(0, 100, THotKey::tsmNormal);
         EnterCellMode();
       },
       [&] { DoubleClick(SeparateCentre(Overlay()->RowSeparates()[0])); }},
      {"text commit", [&] { EnterCellMode(); }, [&] { Type(QStringLiteral("new")); Key(Qt::Key_Down); }},
      {"cut", [&] { EnterCellMode(); }, [&] { RightPressMenu(CellAt(0, 0), QStringLiteral("Cut")); }},
      {"block paste",
       [&] {
         EnterCellMode();
         selectCells({{0, 0}, {1, 0}});
         table->ComboCell();
         selectCells({{0, 0}});
         RightPressMenu(CellAt(0, 0), QStringLiteral("Copy"));
         Click(CellAt(0, 2));
       },
       [&] { RightPressMenu(CellAt(0, 2), QStringLiteral("Paste")); }},
      {"cell fill from the panel",
       [&] {
         EnterCellMode();
         // One of the two cells gets its own fill beforehand, so a single undo step has to bring
         // back two different old values and not one for both.
         selectCells({{1, 1}});
         table->SetCellFillColor(0xFF00FF00);
         selectCells({{1, 1}, {2, 2}});
       },
       [&] { panel("CellFillColor", QVariant::fromValue<quint32>(0xFFFF0000)); }},
      {"table style", none, [&] { panel("TableStyle", QVariant::fromValue(TTableStyle::tsInterlace)); }},
      {"a pixel narrower by key", [&] { Select({table}); },
       [&] { worker->SizeComByOnePixel(TPosDirection::DtLeft); }},
      {"merged cell height from the panel",
       [&] {
         EnterCellMode();
         selectCells({{0, 0}, {1, 0}});
         table->ComboCell();
         selectCells({{0, 0}});
       },
       [&] {
         // The variant carries only a pointer, so the range must live until the call has returned;
         // as a local of this lambda it does.
         TRange height(100, 20, 1000, 1);
         panel("CellHeight", QVariant::fromValue(&height));
       }},
  };
  TUndoManager* undo = worker->GetUndoManager();
  // Header is read as the position in the undo list. Without a current page no step has been
  // recorded yet, which counts as 0.
  const auto steps = [&] { return undo->CurrentPage() != nullptr ? undo->CurrentPage()->Header() : 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable();
    c.prepare();
    // Taken after prepare, so steps that the preparation recorded do not count towards the edit.
    const int before = steps();
    const std::string start = ComXmlText(table).toStdString();
    c.edit();
    const std::string after = ComXmlText(table).toStdString();
    // An edit that did nothing would pass the undo comparison below without proving anything, so
    // the case stops here if the element is unchanged.
    ASSERT_NE(after, start);
    EXPECT_EQ(steps(), before + 1);
    undo->Undo();
    EXPECT_EQ(ComXmlText(table).toStdString(), start);
    undo->Redo();
    EXPECT_EQ(ComXmlText(table).toStdString(), after);
  }
}

TEST_F(TableEditorTest, AFrameResizeOfATableIsUndoneToItsExactColumns) {
  // With Ctrl all three columns become 540. Columns 1 and 2 are then selected together, so the 30
  // given to column 1 goes to both, which leaves 540, 30, 30.
  table->ChangeColWidth(0, 540, THotKey::tsmCtrl);
  table->GetSelectorService()->SelectCol(table->Facade()->GetColData(1), THotKey::tsmNormal);
  table->GetSelectorService()->SelectCol(table->Facade()->GetColData(2), THotKey::tsmCtrl);
  table->ChangeColWidth(1, 30, THotKey::tsmNormal);
  table->GetSelectorService()->ClearSelected();
  ASSERT_EQ(table->ColumnWidths(), (QList<float>{540, 30, 30}));
  ASSERT_EQ(table->ColumnWidths().size(), 3);
  const std::string start = ComXmlText(table).toStdString();
  const QList<float> columns = table->ColumnWidths();
  Select({table});
  const QPointF right = PageOf(QPointF(table->Width(), table->Height() / 2));
  // Pulls the right edge from 600 to 100. In plain proportion a column of 30 would shrink to 5, so
  // scaling back up cannot be relied on for the old widths: undo has to restore them exactly.
  Drag(right, PageOf(QPointF(100, table->Height() / 2)));
  ASSERT_NE(table->ColumnWidths(), columns);
  const std::string after = ComXmlText(table).toStdString();
  worker->GetUndoManager()->Undo();
  EXPECT_EQ(table->ColumnWidths(), columns);
  EXPECT_EQ(ComXmlText(table).toStdString(), start);
  worker->GetUndoManager()->Redo();
  EXPECT_EQ(ComXmlText(table).toStdString(), after);
}

TEST_F(TableEditorTest, RefusedAndUnchangedEditsRecordNothing) {
  EnterCellMode();
  TUndoManager* undo = worker->GetUndoManager();
  // Both checks at the end are needed: the first says that these edits added nothing, the second
  // that making the table in SetUp had left nothing to undo either.
  const bool could = undo->GetCanUndo();
  table->ComboCell();  // one cell: refused
  // The first cell of a new table already holds this text, so the commit by Down finds no
  // difference to record.
  Type(QStringLiteral("Column 1"));
  Key(Qt::Key_Down);  // the same text
  auto* line = Overlay()->ColSeparates()[0];
  const QPointF h = frame->parentItem()->mapFromScene(line->mapToScene(line->LocalRect().center()));
  Click(h);  // a still drag
  EXPECT_EQ(undo->GetCanUndo(), could);
  EXPECT_FALSE(could);
}

// A record told the wrong slots would give an undo step that restores a
// wrong table: it records nothing and clears the history instead.
TEST_F(TableEditorTest, AnEditOffTheSlotsItNamedClearsTheHistoryInsteadOfRecording) {
  TUndoManager* undo = worker->GetUndoManager();
  undo->SetEnable(true);
  // Puts one real step into the history, so that the checks at the end can tell a cleared history
  // from one that was empty all along.
  table->ChangeRowHeight(0, 60, THotKey::tsmNormal);
  ASSERT_TRUE(undo->GetCanUndo());
  table->GetSelectorService()->ClearSelected();
  for (int c : {0, 1}) table->GetSelectorService()->SelectCell(table->Facade()->GetCell(1, c), THotKey::tsmCtrl);
  {
    // Names the slot at column 0, row 0 alone, while the merge below changes two cells of row 1.
    // The recorder finishes when its block ends, so the inner braces are needed: the history is
    // checked only after that.
    TTableEditRecorder record(table, QList<QRect>{QRect(0, 0, 1, 1)});
    table->ComboCell();
  }
  EXPECT_EQ(table->Facade()->GetCell(1, 0), table->Facade()->GetCell(1, 1)) << "the edit itself stands";
  EXPECT_FALSE(undo->GetCanUndo());
  EXPECT_FALSE(undo->GetCanRedo());
}

// Seeded random edits, undos and redos on one table: after every action the
// element is, byte for byte, the one a whole copy taken after each edit gives.
TEST_F(TableEditorTest, RandomEditsUndoAndRedoToTheirWholeCopies) {
  TFeskTable* t = table;
  // Hides the fixture's helper of the same name inside this test: that one returns a cell's text,
  // this one the cell itself.
  const auto Cell = [](TFeskTable* at, int r, int c) { return at->Facade()->GetCell(r, c); };
  const auto SelectCells = [&](TFeskTable* at, const QList<QPoint>& rowCols) {
    at->GetSelectorService()->ClearSelected();
    for (const QPoint& rc : rowCols) at->GetSelectorService()->SelectCell(Cell(at, rc.x(), rc.y()), THotKey::tsmCtrl);
  };
  const auto SelectRows = [](TFeskTable* at, const QList<int>& rows) {
    at->GetSelectorService()->ClearSelected();
    for (int r : rows) at->GetSelectorService()->SelectRow(at->Facade()->GetRowData(r), THotKey::tsmCtrl);
  };
  const auto SelectCols = [](TFeskTable* at, const QList<int>& cols) {
    at->GetSelectorService()->ClearSelected();
    for (int c : cols) at->GetSelectorService()->SelectCol(at->Facade()->GetColData(c), THotKey::tsmCtrl);
  };
  TUndoManager* undo = worker->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  undo->SetEnable(true);
  for (const quint32 seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    // The seeds go on with the same table, whatever shape the last one left. Clearing the history
    // makes the text in copies[0] the oldest state that undo can reach, so list and history start
    // level.
    undo->Clear();
    QRandomGenerator random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random.bounded(n)); };
    // The list mirrors the undo history: copies[at] is the table as it is now, entries before it
    // are reached by undo and entries after it by redo.
    QStringList copies{ComXmlText(t)};
    int at = 0;
    for (int step = 0; step < 120; ++step) {
      const int rows = t->GetTableMode()->FRowCount;
      const int cols = t->GetTableMode()->FColCount;
      const int r = pick(rows);
      const int c = pick(cols);
      const int action = pick(18);
      // Undo and redo run only where the list has a state to go to. Otherwise the number falls
      // through to an edit: a 0 with nothing to undo inserts rows, a 1 with nothing to redo
      // inserts a column.
      if (action == 0 && at > 0) {
        undo->Undo();
        --at;
      } else if (action == 1 && at + 1 < copies.size()) {
        undo->Redo();
        ++at;
      } else {
        const int before = undo->CurrentPage() != nullptr ? undo->CurrentPage()->Header() : 0;
        // Eighteen numbers fold onto nine edits, so 6 and 15 both reach the default branch.
        switch (action % 9) {
          // One line or, at times, one more that need not be next to it.
          case 0: SelectRows(t, pick(3) ? QList<int>{r} : QList<int>{r, pick(rows)}); t->InsertRow(r, pick(2) ? TTableInsertMode::timAppend : TTableInsertMode::timPrepend, 1 + pick(2)); break;
          case 1: SelectCols(t, pick(3) ? QList<int>{c} : QList<int>{c, pick(cols)}); t->InsertCol(c, pick(2) ? TTableInsertMode::timAppend : TTableInsertMode::timPrepend, 1); break;
          case 2:
            if (pick(2)) {
              SelectRows(t, pick(3) ? QList<int>{r} : QList<int>{r, pick(rows)}); t->DeleteRow(r);
            } else {
              SelectCols(t, pick(3) ? QList<int>{c} : QList<int>{c, pick(cols)}); t->DeleteCol(c);
            }
            break;
          case 3:
            // Picks two opposite corners, and the next two lines add the others. The minimum keeps
            // the block inside the table: at the last row r + 1 falls back to r and the block is
            // one row high, and in the last slot of all it is a single cell.
            SelectCells(t, {{r, c}, {std::min(r + 1, rows - 1), std::min(c + 1, cols - 1)}});
            t->GetSelectorService()->SelectCell(Cell(t, std::min(r + 1, rows - 1), c), THotKey::tsmCtrl);
            t->GetSelectorService()->SelectCell(Cell(t, r, std::min(c + 1, cols - 1)), THotKey::tsmCtrl);
            t->ComboCell();
            break;
          case 4: SelectCells(t, {{r, c}}); t->SplitCell(); break;
          case 5: t->ChangeRowHeight(r, static_cast<float>(20 + pick(60)), THotKey::tsmNormal); break;
          case 7: {
            // Between two columns, over the selected columns, over all.
            const int way = pick(3);
            if (way == 1) {
              SelectCols(t, c + 1 < cols ? QList<int>{c, c + 1} : QList<int>{c});
            } else {
              t->GetSelectorService()->ClearSelected();
            }
            auto width = static_cast<float>(20 + pick(150));
            // As the overlay does: the next column keeps at least 20.
            const QList<float> widths = t->ColumnWidths();
            // With neighbours of 30 and 40 the width is held to 30 + 40 - 20 = 50. The limit
            // applies to this way alone, since the others do not take the width from one
            // neighbour.
            if (way == 0 && c + 1 < cols) width = std::min(width, widths[c] + widths[c + 1] - 20);
            t->ChangeColWidth(c, width, way == 2 ? THotKey::tsmCtrl : THotKey::tsmNormal);
            break;
          }
          case 8:
            if (pick(2)) {
              SelectRows(t, r + 1 < rows ? QList<int>{r, r + 1} : QList<int>{r});
              t->AdjustRowByText(r);
            } else {
              t->AutoRowHeight();
            }
            break;
          default: {
            if (pick(2)) {
              // From the panel, on a cell, a row or a column, as in cell mode.
              t->SetIsSelectTable(false);
              const int on = pick(3);
              if (on == 0) SelectCells(t, {{r, c}});
              if (on == 1) SelectRows(t, {r});
              if (on == 2) SelectCols(t, {c});
              if (pick(2)) {
                worker->AssignComPropValue({t}, QStringLiteral("CellFillColor"), false, nullptr, nullptr,
                                           QVariant::fromValue<quint32>(0xFF000000u + random.bounded(0xFFFFFFu)));
              } else {
                worker->AssignComPropValue({t}, QStringLiteral("TextSize"), false, nullptr, nullptr, 8 + pick(30));
              }
            } else {
              SelectCells(t, {{r, c}});
              // As a commit of typed text records it: that cell alone.
              TTableEditRecorder record(t, QList<QRect>{Cell(t, r, c)->GetIndexBounds()});
              // The text is set on the cell directly, without the overlay, so the row fit and the
              // change notice are called by hand. All three run while the recorder is alive, which
              // makes them one step. The step number keeps texts of different steps apart, and the
              // repeats vary their length.
              Cell(t, r, c)->SetText(QStringLiteral("word%1 ").arg(step).repeated(1 + pick(8)));
              t->AutoRowHeight();
              t->PropertyChanged(table_keys::Text);
            }
          }
        }
        const QString now = ComXmlText(t);
        const int after = undo->CurrentPage() != nullptr ? undo->CurrentPage()->Header() : 0;
        // Some picks change nothing, such as a merge of one cell. Then neither the list nor the
        // index may move, and the states ahead stay valid for a later redo.
        if (now == copies[at]) {
          EXPECT_EQ(after, before) << "an unchanged table records nothing";
          continue;
        }
        ASSERT_EQ(after, before + 1) << "step " << step;
        // A new edit ends the redo branch, so states after the current one are dropped first. With
        // 5 copies and at = 2, at becomes 3, copies 0 to 2 stay and the new text takes index 3.
        copies.resize(++at);
        copies.append(now);
      }
      ASSERT_EQ(ComXmlText(t).toStdString(), copies[at].toStdString()) << "step " << step << " action " << action;
    }
    // Walks the whole history back to the first copy and then forward to the last, so steps that
    // the random undos did not reach are checked in both directions too.
    while (at > 0) {
      undo->Undo();
      ASSERT_EQ(ComXmlText(t).toStdString(), copies[--at].toStdString());
    }
    while (at + 1 < copies.size()) {
      undo->Redo();
      ASSERT_EQ(ComXmlText(t).toStdString(), copies[++at].toStdString());
    }
  }
}

}  // namespace
}  // namespace tavlo::test
